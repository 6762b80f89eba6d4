/*
 * Tells the step from the message a result begins with, and gives each step its fixed name.
 */
#include "decode/decode_outcome.h"

#include "decode/decoder_messages.h"

DecodeStep decodeStepOf(std::string_view result) {
  if (result.size() < 2) return DecodeStep::kAccepted;
  // Only the start is compared, because the text the step worked on follows the reason.
  if (result.starts_with(kAuthorFailedMessage)) return DecodeStep::kGetAuthor;
  if (result.starts_with(kEpsFailedMessage)) return DecodeStep::kGetEps;
  if (result.starts_with(kYearFailedMessage)) return DecodeStep::kGetYear;
  // Any other text of two bytes or more lands here, without a comparison with kNotResearchMessage.
  return DecodeStep::kNotResearch;
}

std::string_view decodeStepName(DecodeStep step) {
  switch (step) {
    case DecodeStep::kAccepted:
      return "accepted";
    case DecodeStep::kGetAuthor:
      return "getAuthor";
    case DecodeStep::kNotResearch:
      return "not_research";
    case DecodeStep::kGetEps:
      return "getEps";
    case DecodeStep::kGetYear:
      return "getYear";
  }
  return "accepted";
}
