// The window title that shows how far a run has got: the program's name, the place of the
// code at hand in the list, the list's length and the code.
//   runTitle(1234, 5257, "600000") == "epsharvest 1234/5257 600000"
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

std::string runTitle(size_t place, size_t codes, std::string_view code);
