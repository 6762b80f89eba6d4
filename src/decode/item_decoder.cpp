/*
 * Runs the author, EPS and year steps in that order on one item and stops at the first that fails.
 * The author step reads the item without spaces; the other two read its normalized form, so the
 * offset passed between them fits only that text.
 */
#include "decode/item_decoder.h"

#include <string_view>

#include "decode/decoder_messages.h"
#include "decode/eps_extraction.h"
#include "decode/eps_normalization.h"
#include "decode/source_extraction.h"
#include "decode/year_extraction.h"
#include "text/string_helpers.h"

namespace {

constexpr int kMessageAbbreviation = 2;

std::string failure(std::string_view reason, std::string_view workedOn) {
  std::string message;
  message.reserve(reason.size() + workedOn.size() + 1);
  message.append(reason).append(workedOn).append("\n");
  return message;
}

}  // namespace

std::string decodeGEXX(ReportRecord& record, const std::string& item) {
  const std::string withoutSpaces = removeSpaces(item);
  bool notResearch = false;
  if (!getAuthor(record, withoutSpaces, notResearch)) {
    if (notResearch) return std::string(kNotResearchMessage);
    return failure(kAuthorFailedMessage, abbreviateText(withoutSpaces, kMessageAbbreviation));
  }

  const std::string normalized = normalizeEpsText(withoutSpaces);
  // Set by getEps and read by getYear, so the two calls cannot change places. It can be negative:
  // a sentence at offset 0 gives -4.
  int yearWindowAt = 0;
  // The whole rewritten text, however long: it shows which wording the EPS step missed.
  if (!getEps(record, normalized, yearWindowAt)) return failure(kEpsFailedMessage, normalized);
  if (!getYear(record, normalized, yearWindowAt)) {
    return failure(kYearFailedMessage, abbreviateText(normalized, kMessageAbbreviation));
  }
  return std::string();
}
