// The text files of words a line (RADIO.TXT, HORIZON.TXT): the words of each line,
// separated by blanks or tabs, '#' beginning a comment, lines without a word passed over.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace files {

struct WordLine {
  int number = 0;  // from 1
  std::vector<std::string> words;
};

std::vector<WordLine> WordLines(std::string_view text);

}  // namespace files
