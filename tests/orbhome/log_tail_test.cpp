// The end of a log as entry 6 shows it, whatever pieces the output comes in.
#include "orbhome/log_tail.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using orbhome::LogTail;

std::vector<std::string> RowsOf(const std::string& output, std::size_t piece, std::size_t rows = 4) {
  LogTail log(rows, 20);
  for (std::size_t at = 0; at < output.size(); at += piece) log.Add(output.substr(at, piece));
  log.Finish();
  return log.Rows();
}

TEST(LogTail, TheEndOfTheLogInAnyPieces) {
  struct Case {
    const char* what;
    std::string output;
    std::vector<std::string> rows;
  } cases[] = {
      {"a short log", "one\ntwo\n", {"one", "two"}},
      {"a last line without its end", "one\ntwo", {"one", "two"}},
      {"empty lines count", "one\n\n\ntwo\n", {"one", "", "", "two"}},
      {"control bytes are blanks", "a\tb\rc\x1b[0m\n", {"a b c [0m"}},
      {"long lines are broken at blanks", "aaaa bbbb cccc dddd eeee\n", {"aaaa bbbb cccc dddd", "eeee"}},
      {"more than fits", "1\n2\n3\n4\n5\n6\n", {"(3 lines before these)", "4", "5", "6"}},
      {"the broken lines count one by one", "x\naaaa bbbb cccc dddd eeee\ny\nz\n",
       {"(2 lines before these)", "eeee", "y", "z"}},
  };
  for (const Case& c : cases) {
    for (std::size_t piece : {1u, 2u, 3u, 7u, 1000u}) {
      SCOPED_TRACE(std::string(c.what) + ", pieces of " + std::to_string(piece));
      EXPECT_EQ(RowsOf(c.output, piece), c.rows);
    }
  }
}

// A line without an end is broken at kLongestLine, so that no output grows the log
// beyond it; what follows goes on as the next line.
TEST(LogTail, ALineWithoutEndIsBrokenAtTheLongest) {
  LogTail log(3, 79);
  log.Add(std::string(LogTail::kLongestLine, 'x'));
  log.Add("yz\nlast");
  log.Finish();
  const std::vector<std::string> last = log.Last(2);
  ASSERT_EQ(last.size(), 2u);
  EXPECT_EQ(last[0], "yz");
  EXPECT_EQ(last[1], "last");
  // The x's are as many screen lines as they fill; they are all before the last two rows.
  const std::size_t xLines = (LogTail::kLongestLine + 78) / 79;
  std::string before = "(";
  before += std::to_string(xLines);
  before += " lines before these)";
  EXPECT_EQ(log.Rows().front(), before);
}

}  // namespace
