#include "text/item_identity.h"

#include "text/string_helpers.h"

namespace {

constexpr std::string_view kKindEnd = "】";

// Where the text after the last "." that follows a digit in head begins; 0 when there is none.
size_t afterLastNumber(std::string_view head) {
  for (size_t dot = head.size(); (dot = head.rfind('.', dot - 1)) != std::string_view::npos;) {
    if (dot > 0 && isAsciiDigit(head[dot - 1])) return dot + 1;
    if (dot == 0) break;
  }
  return 0;
}

// Where the text after digits and a "." at the very start begins; 0 when it does not start so.
size_t afterLeadingNumber(std::string_view item) {
  size_t digits = 0;
  while (digits < item.size() && isAsciiDigit(item[digits])) ++digits;
  return digits > 0 && digits < item.size() && item[digits] == '.' ? digits + 1 : 0;
}

}  // namespace

std::string_view itemIdentity(std::string_view item) {
  const size_t separator = item.rfind(kItemSeparator);
  if (separator != std::string_view::npos) item = item.substr(0, separator + kItemSeparator.size());
  const size_t kindEnd = findText(item, kKindEnd);
  if (kindEnd == std::string_view::npos) return item.substr(afterLeadingNumber(item));
  return item.substr(afterLastNumber(item.substr(0, kindEnd)));
}
