// Console text arrives in pieces - a prompt, a block of lines, a line end - and a piece may
// end in the first byte of a two-byte GBK character whose second byte opens the next piece.
// A console that converts the text must see whole characters, so that byte waits.
#pragma once

#include <string>
#include <string_view>

class ConsolePieces {
 public:
  // The text to convert now for a piece in the middle of a line: the byte held from before,
  // then the piece without a lead byte at its very end, which is held in turn.
  std::string write(std::string_view piece);

  // The text to convert for the piece that ends a line: the byte held from before and the
  // whole piece; nothing is held, and a lead byte at its end is the half character it is.
  std::string endLine(std::string_view piece);

 private:
  std::string held_;
};
