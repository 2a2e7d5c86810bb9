// The end of a program's log as the menu shows it: the output broken into screen lines
// (tabs and control bytes as blanks, long lines broken at blanks) as it arrives, of
// which only the last rows are kept, so that a log of millions of lines costs no more
// than one screen.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orbhome {

class LogTail {
 public:
  // A log shown in `rows` rows of `width` characters.
  LogTail(std::size_t rows, std::size_t width) : rows_(rows), width_(width), ring_(rows) {}

  // Output as it comes, in pieces of any size.
  void Add(std::string_view bytes);
  // The output has ended: a last line without its line end counts too.
  void Finish();

  // The rows to show: all lines when they fit, else the last rows - 1 after a row
  // "(N lines before these)".
  std::vector<std::string> Rows() const;
  // The last `n` lines so far.
  std::vector<std::string> Last(std::size_t n) const;

  // A line longer than this is broken here, before it is broken to the screen.
  static constexpr std::size_t kLongestLine = 64 * 1024;

 private:
  void AddLine(std::string_view line);
  void Keep(std::string_view screenLine);
  const std::string& Kept(std::size_t k) const { return ring_[(first_ + k) % rows_]; }

  std::size_t rows_, width_;
  // The last `rows_` screen lines, oldest first from `first_`: strings reused, so that a
  // long log is not one allocation a line.
  std::vector<std::string> ring_;
  std::size_t first_ = 0, kept_ = 0;
  std::size_t before_ = 0;  // screen lines no longer kept
  std::string partial_;     // a line whose end has not come yet
  std::string line_;        // the line being broken to the screen
};

}  // namespace orbhome
