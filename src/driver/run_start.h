// What a run says and readies before its first code, on standard error: the lines of the code
// list that do not look like stock codes, and the folder of the page files when it has to be
// made.
#pragma once

#include <string>
#include <vector>

#include "text/code_list.h"

// How many such lines are shown one by one; the rest are counted in one line.
inline constexpr size_t kUnlikeLinesShown = 20;

// One line for each ("代码表第 N 行不像股票代码: " and the line), up to kUnlikeLinesShown.
void noteUnlikeCodeLines(const std::vector<UnlikeCodeLine>& lines);

// Makes the folder of the page files (the folder part of the prefix, with the folders above
// it) when it is missing, and says so ("已新建页面文件夹: " and the folder). One that cannot
// be made is left to the downloads, which report every page they cannot write.
void makePagesFolder(const std::string& pageFilePrefix);
