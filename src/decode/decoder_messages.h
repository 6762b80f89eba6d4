// The decoder's texts for an item it rejects: a line of its own for a source that is not a
// research house, else the reason of the step that failed, which the text it worked on and a
// line end follow.
#pragma once

#include <string_view>

inline constexpr std::string_view kNotResearchMessage = "非研报类出处跳过!";
inline constexpr std::string_view kAuthorFailedMessage = "decodeGEXX因getAuthor不能取数跳出:\n";
inline constexpr std::string_view kEpsFailedMessage = "decodeGEXX因getEps不能取数跳出:\n";
inline constexpr std::string_view kYearFailedMessage = "decodeGEXX因getYear不能取年份跳出:\n";
