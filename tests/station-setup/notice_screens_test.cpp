// station-setup's messages on the graphics screen, whole: each run answers the dialog,
// ends at the last key wait, and its text screen must hold exactly the rows given.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>

#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;

// The example station, centre 0, colour 2; the script stops at the last key wait.
const std::string kAnswers = "y38.5\n90.25\n150\nHOME\n0\n2\n";

const std::string kTinyCoast = "0,0\r\n0,0\r\n";

// The coastline file with a field of `count` x that is not a number.
std::string CoastWithLongField(std::size_t count) { return "10," + std::string(count, 'x') + "\n"; }

std::string Xs(std::size_t count) { return std::string(count, 'x'); }

struct ScreenCase {
  const char* name;
  std::optional<std::string> coast;  // LATLONG.DAT; none: missing
  const char* folderInstead;         // a file made a folder so that it cannot be written
  std::map<int, std::string> rows;   // every row not given is empty
};

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

std::map<int, std::string> RowsFromTen(std::initializer_list<std::string> lines) {
  std::map<int, std::string> rows;
  int row = 10;
  for (const std::string& line : lines) rows[row++] = "         " + line;
  return rows;
}

// The long field is cut at the right edge: 71 characters from column 10.
std::map<int, std::string> HugeFieldRows() {
  std::map<int, std::string> rows = RowsFromTen({"The input file LATLONG.DAT cannot be used:", "LATLONG.DAT line 1:",
                                                 "\"" + Xs(70)});
  for (int row = 13; row <= 25; ++row) rows[row] = "         " + Xs(71);  // no room for the prompt
  return rows;
}

class StationSetupScreen : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(StationSetupScreen, ExactlyTheseRows) {
  const ScreenCase& c = GetParam();
  const fs::path folder = test_support::FreshFolder(std::string("station-setup-screen-") + c.name);
  if (c.coast) test_support::WriteFile(folder / "LATLONG.DAT", *c.coast);
  if (c.folderInstead != nullptr) fs::create_directory(folder / c.folderInstead);
  const test_support::Run run = test_support::RunHeadless(STATION_SETUP_BINARY, folder, kAnswers);
  EXPECT_EQ(run.status, 3) << "not ended at the key wait\n" << run.stderrText;
  EXPECT_FALSE(run.picture.empty()) << "not in graphics mode";
  for (int row = 1; row <= 25; ++row) {
    const auto given = c.rows.find(row);
    EXPECT_EQ(test_support::ScreenRow(run.screen, row), given == c.rows.end() ? "" : given->second) << "row " << row;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Messages, StationSetupScreen,
    ::testing::Values(
        ScreenCase{"CoastMissing", std::nullopt, nullptr,
                   RowsFromTen({"The input file LATLONG.DAT is missing. You cannot proceed",
                                "without it. Depress any key to return to the menu."})},
        ScreenCase{"CoastNotANumber", "10,20\r\n30,4O\r\n", nullptr,
                   RowsFromTen({"The input file LATLONG.DAT cannot be used:",
                                "LATLONG.DAT line 2: \"4O\" is not a number",
                                "Depress any key to return to the menu."})},
        ScreenCase{"CoastMessageWrapped", CoastWithLongField(150), nullptr,
                   RowsFromTen({"The input file LATLONG.DAT cannot be used:", "LATLONG.DAT line 1:",
                                "\"" + Xs(70), Xs(71), Xs(9) + "\" is not a number",
                                "Depress any key to return to the menu."})},
        ScreenCase{"CoastMessageToTheBottom", CoastWithLongField(1200), nullptr, HugeFieldRows()},
        ScreenCase{"MapNotWritten", kTinyCoast, "MAP.DAT",
                   {{22, "The map could not be written: MAP.DAT: cannot be replaced: it is a folder, not a"},
                    {23, "file; the old MAP.DAT and QTH.DAT are unchanged. Depress any key to return to"},
                    {24, "the menu."}}},
        ScreenCase{"StationNotWritten", kTinyCoast, "QTH.DAT",
                   {{21, "The station file could not be written: QTH.DAT: cannot be replaced: it is a"},
                    {22, "folder, not a file; MAP.DAT was put back as it was, so the old MAP.DAT and"},
                    {23, "QTH.DAT are unchanged. Depress any key to return to the menu."}}},
        ScreenCase{"Saved", kTinyCoast, nullptr,
                   {{23, "STATION PARAMETER UPDATE COMPLETED AND SAVED"}, {24, "DEPRESS ANY KEY TO CONTINUE"}}}),
    [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
