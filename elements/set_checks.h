// What the readers of published sets check beyond the format: a byte-order mark, and
// the ranges of the values the orbit model can use.
#pragma once

#include <string_view>

namespace elements {

// A byte-order mark at the start of a text (UTF-8).
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
// The text without a byte-order mark at its start.
std::string_view WithoutBom(std::string_view text);
// The first character of a text that is not a blank, tab or line end, past a
// byte-order mark among them ('[' for JSON, '<' for a page); '\0' when there is none.
char FirstContentChar(std::string_view text);

// The epoch day: 1.0 is 1 January 0h UTC, and a leap year's last day ends before 367.
constexpr double kFirstEpochDay = 1.0;
constexpr double kEndEpochDay = 367.0;
// The years a two-digit epoch year stands for.
constexpr int kFirstEpochYear = 1957;
constexpr int kLastEpochYear = 2056;
// The largest revolution number taken (the record keeps its last three digits).
constexpr double kMaxRevolution = 999999999.0;

}  // namespace elements
