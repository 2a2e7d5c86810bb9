// A file size limit (ulimit -f) smaller than what a program writes: the write fails
// and the program says "cannot be written: File too large", instead of being killed by
// SIGXFSZ; the old file stays.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "files/element_file.h"
#include "files/map_image.h"
#include "files/station_file.h"
#include "tests/data-safety/spawn.h"
#include "tests/support/run_program.h"
#include "tests/support/sample_station.h"

namespace {

namespace fs = std::filesystem;

std::string Record(const std::string& name) {
  files::ElementRecord r{name, 26, 328.55633844, 101.9864f, 343.4523f, 0.0012238f, 184.2864f, 327.4930f,
                         12.53700728, -2.0E-7, 610, 145.9775f};
  auto raw = files::EncodeElementRecord(r);
  return std::string(raw->begin(), raw->end());
}

TEST(FileSizeLimit, EveryWriterSaysFileTooLargeAndKeepsTheOldFile) {
  const std::string sets = (fs::path(SUITE_SOURCE_DIR) / "data" / "amateur-sample.tle").string();
  const std::string map = files::MapImageBytes(files::MapBuffer{});
  const std::string coast = test_support::ReadFile(fs::path(SUITE_SOURCE_DIR) / "data" / "LATLONG.DAT");
  struct Case {
    const char* what;
    std::string binary;
    std::vector<std::string> args;  // with {keys} for the key script's path
    std::string keys;
    std::map<std::string, std::string> files;
    std::string written;  // the file that must stay as it was
    long limit;           // below what is written, above what the program says
    std::string said;     // on its output or its screen
    int status;
  } cases[] = {
      {"element-import", IMPORT_BINARY, {"--sat", "ISS", sets}, "", {{"ELEMENTS.DAT", Record("S1") + Record("S2")}},
       "ELEMENTS.DAT", 150, "ELEMENTS.DAT: cannot be written: File too large", 1},
      {"map-image", MAP_IMAGE_BINARY, {"MAP.DAT", "map.png"}, "", {{"MAP.DAT", map}, {"map.png", "old"}}, "map.png",
       100, "map-image: map.png: cannot be written: File too large", 1},
      // The record and 8000 bytes after it are written; the screen dump fits. The run
      // ends at the message's key wait.
      {"element-editor", EDITOR_BINARY, {}, "DS1\nY", {{"ELEMENTS.DAT", Record("S1") + std::string(8000, '\0') + "T"}},
       "ELEMENTS.DAT", 4096, "ELEMENTS.DAT: cannot be written: File too large", 3},
      {"station-setup", STATION_SETUP_BINARY, {}, "y10\n20\n5\nAB\n0\n2\nx",
       {{"MAP.DAT", map}, {"QTH.DAT", files::StationFileText(test_support::GreenwichStation())}, {"LATLONG.DAT", coast}},
       "MAP.DAT", 4096, "MAP.DAT: cannot be written: File too large", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = test_support::FreshFolder(std::string("file-size-limit/") + c.what);
    for (const auto& [name, bytes] : c.files) test_support::WriteFile(dir / name, bytes);
    std::vector<std::string> args = c.args;
    if (!c.keys.empty()) {
      test_support::WriteFile(dir / ".keys", c.keys);
      args = {"--keys", (dir / ".keys").string(), "--screen-dump", (dir / ".screen").string()};
    }
    data_safety::SpawnOptions options;
    options.fileSizeLimit = c.limit;
    const int status = data_safety::WaitExit(data_safety::Spawn(c.binary, args, dir, dir / ".out", options));
    EXPECT_NE(status, 128 + SIGXFSZ) << "killed by SIGXFSZ";
    EXPECT_EQ(status, c.status) << test_support::ReadFile(dir / ".out");
    // The screen breaks long lines: join its rows before looking.
    std::string screen = test_support::ReadFile(dir / ".screen");
    std::string joined;
    for (char ch : screen) joined += ch == '\n' ? ' ' : ch;
    std::string said = test_support::ReadFile(dir / ".out") + joined;
    std::string collapsed;
    for (char ch : said)
      if (!(ch == ' ' && !collapsed.empty() && collapsed.back() == ' ')) collapsed += ch;
    EXPECT_NE(collapsed.find(c.said), std::string::npos) << collapsed;
    EXPECT_EQ(test_support::ReadFile(dir / c.written), c.files.at(c.written));
    fs::remove_all(dir);
  }
}

}  // namespace
