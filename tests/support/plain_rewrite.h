// The normalisation's rewrite table read plainly, for tests and the fuzzer: every row searches
// the whole text, none is passed over for lacking the pieces it needs, and the asides go as
// regexReplace removes the matches of their pattern.
#pragma once

#include <string>
#include <string_view>

#include "decode/eps_normalization.h"

// The text after the row has run over it in full: every occurrence or match replaced.
void applyRowInFull(const RewriteRow& row, std::string& text);

// The text after every row of epsRewriteRows() has run over it in full, in order: what
// normalizeEpsText must give.
std::string rewriteEveryRowInFull(std::string_view text);
