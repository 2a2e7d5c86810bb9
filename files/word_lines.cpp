/*
 * Splits a text into the words of its lines, dropping what follows a '#'.
 */
#include "files/word_lines.h"

#include <sstream>

namespace files {

std::vector<WordLine> WordLines(std::string_view text) {
  std::vector<WordLine> lines;
  std::istringstream in{std::string(text)};
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (const std::size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    WordLine l{number, {}};
    for (std::string word; words >> word;) l.words.push_back(word);
    // Skipped lines still count, so number stays the line's place in the text.
    if (!l.words.empty()) lines.push_back(std::move(l));
  }
  return lines;
}

}  // namespace files
