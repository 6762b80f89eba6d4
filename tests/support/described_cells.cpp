/*
 * Formats a cell according to its kind, and a list of cells one by one in the same order.
 */
#include "support/described_cells.h"

#include <cstdio>

std::string describe(const Cell& cell) {
  char shown[64];
  switch (cell.kind) {
    case CellKind::kEmpty:
      return "empty";
    case CellKind::kText:
      return "text " + cell.text;
    case CellKind::kNumber:
      std::snprintf(shown, sizeof shown, "number %.*f", cell.decimals, cell.number);
      return shown;
    case CellKind::kPercent:
      // The cell holds a fraction: 0.225 with one decimal is multiplied to 22.5 and shown as
      // "percent 22.5%".
      std::snprintf(shown, sizeof shown, "percent %.*f%%", cell.decimals, cell.number * 100);
      return shown;
    case CellKind::kDate:
      std::snprintf(shown, sizeof shown, "date %04d-%02d-%02d", cell.date.year, cell.date.month,
                    cell.date.day);
      return shown;
  }
  // Reached only when kind holds a value that no case names.
  return "?";
}

std::vector<std::string> describe(const std::vector<Cell>& cells) {
  std::vector<std::string> described;
  described.reserve(cells.size());
  for (const Cell& cell : cells) described.push_back(describe(cell));
  return described;
}
