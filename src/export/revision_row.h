// One revision of a house's estimate: an estimate of a code's fiscal year that follows an
// earlier one of the same house, as the history of the runs gives it.
#pragma once

#include <string>

enum class RevisionDirection { kUp, kDown, kSame };

struct RevisionRow {
  std::string code;  // GBK, as the records hold them
  std::string house;
  int fiscalYear = 0;
  std::string dateIso;      // YYYY-MM-DD of the later estimate
  std::string prevDateIso;  // and of the earlier one
  // The two figures as the notes write them, plain decimals: "0.30", "-0.16".
  std::string prevFigure;
  std::string figure;
  RevisionDirection direction = RevisionDirection::kSame;
};
