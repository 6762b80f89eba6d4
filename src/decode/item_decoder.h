// The note decoder: one note item in, a filled record or the reason for rejecting it out.
#pragma once

#include <string>

#include "decode/report_record.h"

// Decodes one note item into record: date, research house and comment from its header, then
// the EPS figures and the first forecast year from its rewritten text. Returns "" when the
// item is accepted, else the message to print: a single line for a source that is not a
// research house, otherwise the failed step's reason, the text it worked on and "\n".
// Fields written before a step failed stay in record; the caller discards it.
//   decodeGEXX(record, "...【2017-09-30】【出处】甲乙证券丙丁科技(600000)...") == ""
std::string decodeGEXX(ReportRecord& record, const std::string& item);
