/*
 * Carries at most one byte between pieces: endLine empties held_, and write then puts back a cut
 * lead byte.
 */
#include "text/console_pieces.h"

#include "text/gbk_conversion.h"

std::string ConsolePieces::write(std::string_view piece) {
  std::string text = endLine(piece);
  if (endsInCutCharacter(text)) {
    held_ = text.back();
    text.pop_back();
  }
  return text;
}

std::string ConsolePieces::endLine(std::string_view piece) {
  std::string text;
  text.swap(held_);
  text += piece;
  return text;
}
