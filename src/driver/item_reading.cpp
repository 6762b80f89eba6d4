/*
 * Decodes one item and splits the decoder's message in two: the name of the step reached, and the
 * text itself unless the item was accepted.
 */
#include "driver/item_reading.h"

#include "decode/decode_outcome.h"
#include "decode/item_decoder.h"

ItemReading readItem(const std::string& item) {
  ItemReading reading;
  std::string message = decodeGEXX(reading.record, item);
  const DecodeStep step = decodeStepOf(message);
  reading.outcome = decodeStepName(step);
  if (step != DecodeStep::kAccepted) reading.message = std::move(message);
  return reading;
}
