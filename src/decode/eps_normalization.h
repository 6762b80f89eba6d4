// Rewrites a note item into the few wordings the EPS and year readers understand: year
// ranges as 2017-2019年, "EPS" in place of its synonyms, the figures of one statement as
// 0.5/0.7/0.9元. Statements of a single figure lose their "EPS".
#pragma once

#include <string>
#include <string_view>

// The item text after the fixed rewrite table has run over it in full, row by row. Cannot
// fail and writes nothing.
//   normalizeEpsText("预计2017年至2019年EPS为0.5元、0.7元和0.9元")
//       == "预计2017-2019年EPS为0.5/0.7/0.9元"
std::string normalizeEpsText(std::string_view text);
