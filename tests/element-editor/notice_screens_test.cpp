// The editor's notice screens whole, run in this process: the lines of the message
// printed from row 1 (a line longer than the screen goes on on the next row), the key
// prompt on the line after them, nothing else on the screen, all in the normal colours.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "element-editor/editor.h"
#include "screen/keys.h"
#include "screen/pc.h"
#include "tests/element-editor/records.h"
#include "tests/support/run_program.h"

namespace editor_test {
namespace {

namespace fs = std::filesystem;

// Types the keys one at a time when the program asks; runs `beforeLastKey` just before
// the last one; ends the program (status 3) at the wait after the last key.
class ScriptedKeys : public screen::Frontend {
 public:
  ScriptedKeys(const std::string& keys, std::function<void()> beforeLastKey)
      : keys_(keys.begin(), keys.end()), beforeLastKey_(std::move(beforeLastKey)) {}
  void Feed(screen::Pc& pc, Poll why) override {
    if (why != Poll::Wait && why != Poll::KeyTest) return;
    if (keys_.empty()) {
      if (why == Poll::Wait) throw screen::ProgramEnd{3, "", "keys used up"};
      return;
    }
    if (keys_.size() == 1 && beforeLastKey_) beforeLastKey_();
    pc.Type(keys_.front() == '\n' ? screen::kEnter : static_cast<unsigned char>(keys_.front()));
    keys_.pop_front();
  }
  void Changed(const screen::Pc&) override {}
  void Beep() override {}
  void Pause(int) override {}

 private:
  std::deque<char> keys_;
  std::function<void()> beforeLastKey_;
};

// ThreeSatellites with slot 2's Inclination set to the largest MBF single, 1.7014E38:
// it reads, but is beyond what the editor writes.
std::string WithUnwritableValue() {
  std::string start = ThreeSatellites();
  start.replace(62 + 20, 4, std::string("\xFF\xFF\x7F\xFF", 4));
  return start;
}

const std::string kChangeUO9 = "CUO9\nY\n" + kKeepNumbers + "Y";  // kept as it is, then saved

struct NoticeCase {
  const char* what;
  bool fileIsFolder;   // ELEMENTS.DAT is a folder instead of `start`
  std::string start;
  std::string keys;    // up to the notice's key wait
  bool otherWriter;    // another program writes the file before the last key
  std::vector<std::string> lines;  // the message as printed; "@" stands for the file's path
};

void PrintTo(const NoticeCase& c, std::ostream* os) { *os << c.what; }

// The rows a line takes when printed with a line end from column 1, as a text dump
// shows them (trailing blanks cut).
void AddRows(std::vector<std::string>& rows, const std::string& line) {
  std::size_t at = 0;
  do {
    std::string row = line.substr(at, screen::kColumns);
    row.erase(row.find_last_not_of(' ') + 1);
    rows.push_back(row);
    at += screen::kColumns;
  } while (at < line.size());
}

std::string WithPath(std::string line, const std::string& path) {
  if (std::size_t at = line.find('@'); at != std::string::npos) line.replace(at, 1, path);
  return line;
}

class ElementEditorNotice : public ::testing::TestWithParam<NoticeCase> {};

TEST_P(ElementEditorNotice, MessageThenPromptAloneOnTheScreen) {
  const NoticeCase& c = GetParam();
  const fs::path folder = test_support::FreshFolder(std::string("element-editor-notice-") + c.what);
  const std::string path = (folder / "ELEMENTS.DAT").string();
  if (c.fileIsFolder)
    fs::create_directory(path);
  else
    test_support::WriteFile(path, c.start);
  auto otherWriter = [&] { test_support::WriteFile(path, Bytes({kAO10, kRS5})); };
  ScriptedKeys keys(c.keys, c.otherWriter ? std::function<void()>(otherWriter) : nullptr);
  // A PC working in the test's folder: the editor opens ELEMENTS.DAT there.
  screen::Settings settings;
  settings.dataFolder = folder;
  screen::Pc pc(screen::Clock(), settings);
  pc.SetFrontend(&keys);
  screen::ProgramEnd end;
  try {
    element_editor::ElementEditor(pc).Run();
  } catch (const screen::ProgramEnd& e) {
    end = e;
  }
  pc.SetFrontend(nullptr);
  EXPECT_EQ(end.status, 3) << "not ended at a key wait";

  std::vector<std::string> rows;
  for (const std::string& line : c.lines) AddRows(rows, WithPath(line, path));
  rows.push_back("Depress any key to continue.");
  std::string expected;
  for (int row = 1; row <= screen::kRows; ++row)
    expected += (row <= static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(row - 1)] : "") + "\n";
  EXPECT_EQ(pc.TextDump(), expected);
  EXPECT_EQ(pc.CursorRow(), static_cast<int>(rows.size()) + 1);
  EXPECT_EQ(pc.CursorColumn(), 1);
  for (int row = 1; row <= screen::kRows; ++row)
    for (int column = 1; column <= screen::kColumns; ++column) {
      const screen::Cell& cell = pc.CellAt(row, column);
      ASSERT_TRUE(cell.fg == 7 && cell.bg == 0) << "row " << row << ", column " << column;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ElementEditorNotice,
    ::testing::Values(
        NoticeCase{"file_is_a_folder", true, "", "", false,
                   {"@ cannot be read: it is a folder, not a file"}},
        NoticeCase{"file_full", false, TwentySatellites(), "A", false,
                   {"Maximum of 20 satellites already in file."}},
        NoticeCase{"value_not_writable", false, WithUnwritableValue(), kChangeUO9, false,
                   {"@ is not written: Inclination 1.701412E+38 does not fit (magnitude below 1.70E38)"}},
        NoticeCase{"changed_by_another_program", false, ThreeSatellites(), kChangeUO9, true,
                   {"@ was changed by another program since it was read.",
                    "Your change is not saved. The file is read again; make the change once more."}}),
    [](const auto& tested) { return std::string(tested.param.what); });

}  // namespace
}  // namespace editor_test
