// What a JSON text must pass before the JSON parser sees it: a bounded depth of arrays
// and objects (the parser's values are nested as deep as the text, and a text of
// 100,000 brackets would use up the stack), and numbers that fit a double. A number
// too large for one (1E400) is turned into a string, so that the record's field says
// what is wrong with it instead of the whole text being refused.
#pragma once

#include <string>

namespace elements {

// OMM JSON is an array of flat objects: two levels. The limit leaves room for wrappers.
constexpr int kMaxJsonDepth = 64;

struct JsonGuard {
  bool ok = true;
  int line = 0;        // where the depth was passed (from 1), when not ok
  std::string text;    // when ok: the text, with numbers too large quoted
};

JsonGuard GuardJson(const std::string& text);

}  // namespace elements
