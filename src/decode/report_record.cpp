/*
 * Joins the seven fields with six commas, the 6 in the reserve; an empty field keeps its comma, so
 * later columns do not shift.
 */
#include "decode/report_record.h"

std::string ReportRecord::toCsvLine() const {
  std::string line;
  line.reserve(date.size() + author.size() + comment.size() + year.size() + eps1.size() +
               eps2.size() + eps3.size() + 6);
  line.append(date).append(",").append(author).append(",").append(comment).append(",");
  line.append(year).append(",").append(eps1).append(",").append(eps2).append(",").append(eps3);
  return line;
}
