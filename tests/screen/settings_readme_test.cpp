// The README's table of settings and the table the programs read them by name the same
// settings, in the same order, each read by the same programs.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "screen/settings.h"
#include "screen/settings_table.h"
#include "tests/support/run_program.h"

namespace {

// One table row as plain text: the name without its backticks, and the comma-separated programs
// still unsplit.
struct ReadmeRow {
  std::string name;
  std::string readBy;
};

// Strips spaces at both ends but no tabs; text of nothing but spaces gives an empty string.
std::string Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// The first two cells of each row of the table under the header "| setting | read by |".
std::vector<ReadmeRow> ReadmeRows(const std::string& readme) {
  std::istringstream lines(readme);
  std::vector<ReadmeRow> rows;
  bool inTable = false;
  for (std::string line; std::getline(lines, line);) {
    if (!inTable) {
      // The search starts at the header, so other tables further up are passed over. If the header
      // is missing, no row is collected and the size check in the test fails.
      inTable = line.rfind("| setting | read by | meaning |", 0) == 0;
      if (inTable) std::getline(lines, line);  // |---|---|---|
      continue;
    }
    // The first line that is not a table row ends the table, so later tables are not read.
    if (line.empty() || line[0] != '|') break;
    const std::size_t second = line.find('|', 1), third = line.find('|', second + 1);
    if (third == std::string::npos) break;
    std::string name = Trimmed(std::string_view(line).substr(1, second - 1));
    if (name.size() > 2 && name.front() == '`' && name.back() == '`') name = name.substr(1, name.size() - 2);
    rows.push_back({name, Trimmed(std::string_view(line).substr(second + 1, third - second - 1))});
  }
  return rows;
}

// Turns a cell such as "a, b" into a set, so the order of the names in the README does not matter.
// A single unknown name makes the whole result nullopt, which keeps a misspelling from passing as
// a shorter list.
std::optional<screen::Programs> ProgramsNamed(const std::string& list) {
  screen::Programs programs;
  std::istringstream names(list);
  for (std::string name; std::getline(names, name, ',');) {
    name = Trimmed(name);
    bool known = false;
    for (screen::Program p : screen::kEveryProgram) {
      if (screen::ProgramName(p) == name) {
        programs = programs | screen::Programs{p};
        known = true;
      }
    }
    if (!known) return std::nullopt;
  }
  return programs;
}

// The way back from a set to text, needed for the failure message.
std::string Names(screen::Programs programs) {
  std::string text;
  for (screen::Program p : screen::kEveryProgram)
    if (programs.Has(p)) text += (text.empty() ? "" : ", ") + std::string(screen::ProgramName(p));
  return text;
}

TEST(SettingsReadme, TheReadmeTableIsTheTableInTheCode) {
  const std::vector<ReadmeRow> readme = ReadmeRows(test_support::ReadFile(std::string(SUITE_SOURCE_DIR) + "/README.md"));
  const auto rows = screen::SettingRows();
  // Must stop the test on a mismatch, since the loop indexes both tables with the same i.
  ASSERT_EQ(readme.size(), rows.size()) << "README.md's table of settings has " << readme.size() << " rows";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(readme[i].name, rows[i].name) << "row " << i + 1;
    const std::optional<screen::Programs> readBy = ProgramsNamed(readme[i].readBy);
    // An ASSERT, because the next check dereferences readBy.
    ASSERT_TRUE(readBy) << rows[i].name << ": \"" << readme[i].readBy << "\" names a program that is not one";
    EXPECT_EQ(*readBy, rows[i].users) << rows[i].name << ": the README says " << readme[i].readBy
                                      << "; the code: " << Names(rows[i].users);
  }
}

}  // namespace
