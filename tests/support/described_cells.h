// Workbook cells written out so that a table of cases reads as what each cell is: "empty",
// "text 甲乙证券", "number 0.50" (as many decimals as the cell shows), "percent 22.5%",
// "date 2017-09-30".
#pragma once

#include <string>
#include <vector>

#include "export/workbook.h"

std::string describe(const Cell& cell);
std::vector<std::string> describe(const std::vector<Cell>& cells);
