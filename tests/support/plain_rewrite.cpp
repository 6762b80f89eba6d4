/*
 * Runs each row of the rewrite table over the whole text in table order, so later rows work on
 * what earlier ones produced.
 */
#include "support/plain_rewrite.h"

#include "text/pattern.h"
#include "text/string_helpers.h"

void applyRowInFull(const RewriteRow& row, std::string& text) {
  if (row.kind == RewriteKind::kPlain) {
    replaceAll(text, row.find, row.replace);
  } else {
    text = regexReplace(text, row.find, row.replace);
  }
}

std::string rewriteEveryRowInFull(std::string_view text) {
  std::string rewritten(text);
  for (const RewriteRow& row : epsRewriteRows()) applyRowInFull(row, rewritten);
  return rewritten;
}
