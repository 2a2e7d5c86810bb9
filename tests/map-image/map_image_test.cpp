// map-image: a MAP.DAT with known pixels becomes a 640x400 PNG with those pixels (each
// picture row twice), read back here with libpng.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <png.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "files/map_image.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;

struct Decoded {
  bool ok = false;
  int width = 0, height = 0;
  // Pixel x of a row starts at element 3 * x, so each row holds 3 * width bytes.
  std::vector<std::vector<png_byte>> rgb;  // rows of R, G, B
};

// Returns with ok still false when libpng cannot open or decode the file, so a caller must check
// ok before using the size or the rows.
Decoded ReadPng(const fs::path& path) {
  Decoded out;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
  // Set between the two libpng calls: the first fills in the file's own format, and this asks for
  // RGB whatever that was. PNG_IMAGE_SIZE depends on it, giving 640 * 400 * 3 = 768000 bytes here.
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means rows packed without padding, which the slicing by width * 3 below
  // relies on.
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return out;
  out.ok = true;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  for (int y = 0; y < out.height; ++y)
    out.rgb.emplace_back(pixels.begin() + y * out.width * 3, pixels.begin() + (y + 1) * out.width * 3);
  return out;
}

struct Ran {
  int status = -1;
  std::string err;
};

// Runs the tool in a child process with folder as its working directory, so plain names in args
// are looked up there. The redirections are opened after the chdir, so folder and outFile have to
// be absolute. The status is the tool's exit code, or -1 when it did not exit normally.
Ran RunTool(const std::vector<std::string>& args, const fs::path& folder, const fs::path& outFile = {}) {
  const fs::path errFile = folder / ".stderr";
  pid_t pid = fork();
  if (pid == 0) {
    // _exit ends the child without running the test program's exit handlers or flushing its copied
    // output buffers.
    if (chdir(folder.c_str()) != 0) _exit(126);
    if (std::freopen(errFile.c_str(), "w", stderr) == nullptr) _exit(126);
    if (!outFile.empty() && std::freopen(outFile.c_str(), "w", stdout) == nullptr) _exit(126);
    std::vector<std::string> all = {MAP_IMAGE_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into the strings of all, so all must not change between here and execv.
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(MAP_IMAGE_BINARY, argv.data());
    _exit(127);
  }
  int ws = 0;
  // The wait comes before reading errFile, so the messages are complete.
  waitpid(pid, &ws, 0);
  return {WIFEXITED(ws) ? WEXITSTATUS(ws) : -1, test_support::ReadFile(errFile)};
}

// (0, 0) is bit 7 of byte 0, (639, 199) bit 0 of byte 3F3Fh, (8, 1) bit 7 of byte 2001h.
const std::vector<std::pair<int, int>> kPixels = {{0, 0}, {639, 199}, {8, 1}, {320, 93}, {7, 100}};

// Sets exactly the pixels of kPixels; change both together. Even rows start at 80 * (y / 2), odd
// rows 2000h further on, and bit 7 is the leftmost of eight pixels. For (320, 93) that is row 46
// of the odd half, byte 320 / 8 = 40.
std::string MapDat() {
  files::MapBuffer buffer{};
  buffer[0] = 0x80;
  buffer[0x3F3F] = 0x01;
  buffer[0x2001] = 0x80;
  buffer[80 * 46 + 0x2000 + 40] = 0x80;  // (320, 93)
  buffer[80 * 50 + 0] = 0x01;            // (7, 100)
  return files::MapImageBytes(buffer);
}

// Each test works in a folder named after itself, so files of one test cannot satisfy or upset
// another.
class MapImageTool : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = test_support::FreshFolder(std::string("map-image-") +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  fs::path folder_;
};

TEST_F(MapImageTool, SetPixelsInTheColourOnBlack) {
  test_support::WriteFile(folder_ / "MAP.DAT", MapDat());
  struct Case {
    std::vector<std::string> option;
    png_byte r, g, b;
  };
  // The first case gives no option and so fixes the default colour. Later cases write map.png
  // again, so replacing an existing PNG is covered too.
  for (const Case& c : {Case{{}, 0x00, 0xAA, 0x00}, Case{{"--color", "14"}, 0xFF, 0xFF, 0x55},
                        Case{{"--color", "1"}, 0x00, 0x00, 0xAA}}) {
    std::vector<std::string> args = c.option;
    args.insert(args.end(), {"MAP.DAT", "map.png"});
    const Ran ran = RunTool(args, folder_);
    ASSERT_EQ(ran.status, 0) << ran.err;
    const Decoded png = ReadPng(folder_ / "map.png");
    ASSERT_TRUE(png.ok);
    ASSERT_EQ(png.width, 640);
    ASSERT_EQ(png.height, 400);
    std::set<std::pair<int, int>> expected;
    // Picture row y fills PNG rows 2y and 2y + 1: (320, 93) is expected at rows 186 and 187.
    for (auto [x, y] : kPixels) {
      expected.insert({x, 2 * y});
      expected.insert({x, 2 * y + 1});
    }
    int lit = 0;
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 640; ++x) {
        const png_byte* p = &png.rgb[static_cast<std::size_t>(y)][static_cast<std::size_t>(3 * x)];
        const bool on = expected.count({x, y}) != 0;
        if (on) {
          ++lit;
          EXPECT_EQ(p[0], c.r) << x << "," << y;
          EXPECT_EQ(p[1], c.g) << x << "," << y;
          EXPECT_EQ(p[2], c.b) << x << "," << y;
        } else if (p[0] != 0 || p[1] != 0 || p[2] != 0) {
          ADD_FAILURE() << "pixel " << x << "," << y << " should be black";
        }
      }
    // Five pixels on two rows each make 10; fewer would mean an expected position lay outside the
    // picture and was never compared.
    EXPECT_EQ(lit, 2 * static_cast<int>(kPixels.size()));
  }
}

TEST_F(MapImageTool, UnreadableMapIsNamedAndNothingWritten) {
  test_support::WriteFile(folder_ / "SHORT.DAT", MapDat().substr(0, 16390));
  // This file keeps its full length, so only the changed first byte can be the reason for its
  // refusal.
  std::string wrongHeader = MapDat();
  wrongHeader[0] = '\x00';
  test_support::WriteFile(folder_ / "BAD.DAT", wrongHeader);
  for (const char* name : {"NONE.DAT", "SHORT.DAT", "BAD.DAT"}) {
    const Ran ran = RunTool({name, "map.png"}, folder_);
    EXPECT_EQ(ran.status, 1) << name;
    EXPECT_NE(ran.err.find(name), std::string::npos) << ran.err;
    EXPECT_FALSE(fs::exists(folder_ / "map.png")) << name;
  }
}

// The PNG is never written over the map itself (by its name or through a link), nor
// over what is not a regular file; each stays as it was.
TEST_F(MapImageTool, AnOutputThatIsTheInputOrNoFileIsRefused) {
  const std::string map = MapDat();
  test_support::WriteFile(folder_ / "MAP.DAT", map);
  fs::create_symlink("MAP.DAT", folder_ / "LINK.DAT");
  // Opening a FIFO for writing waits for a reader, and there is none here: the tool has to look at
  // the kind of file before opening it, or this test hangs.
  ASSERT_EQ(mkfifo((folder_ / "fifo.png").c_str(), 0644), 0);
  fs::create_symlink("/dev/null", folder_ / "null.png");
  fs::create_directory(folder_ / "folder.png");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"MAP.DAT", "MAP.DAT"}, "map-image: MAP.DAT is the map file MAP.DAT itself; give another name for the PNG\n"},
      {{"LINK.DAT", "MAP.DAT"}, "map-image: MAP.DAT is the map file LINK.DAT itself; give another name for the PNG\n"},
      {{"MAP.DAT", "./LINK.DAT"}, "map-image: ./LINK.DAT is the map file MAP.DAT itself; give another name for the PNG\n"},
      {{"MAP.DAT", "fifo.png"}, "map-image: fifo.png: cannot be replaced: it is a FIFO (named pipe), not a regular file\n"},
      {{"MAP.DAT", "null.png"}, "map-image: null.png: cannot be replaced: it is a device, not a regular file\n"},
      {{"MAP.DAT", "folder.png"}, "map-image: folder.png: cannot be replaced: it is a folder, not a file\n"},
  };
  // The status is 1 for files that cannot be used, as against 2 for wrong arguments. The whole
  // message is compared, with both names as they were typed.
  for (const Case& c : cases) {
    const Ran ran = RunTool(c.args, folder_);
    EXPECT_EQ(ran.status, 1) << c.args[1];
    EXPECT_EQ(ran.err, c.message);
  }
  EXPECT_EQ(test_support::ReadFile(folder_ / "MAP.DAT"), map);
  // is_symlink looks at the link itself, so a link replaced by a regular file would fail here.
  EXPECT_TRUE(fs::is_symlink(folder_ / "LINK.DAT"));
  EXPECT_TRUE(fs::is_fifo(folder_ / "fifo.png"));
  EXPECT_TRUE(fs::is_symlink(folder_ / "null.png"));
  EXPECT_TRUE(fs::is_directory(folder_ / "folder.png"));
}

// '-' writes the same PNG to standard output, and no file.
TEST_F(MapImageTool, ADashWritesToStandardOutput) {
  test_support::WriteFile(folder_ / "MAP.DAT", MapDat());
  ASSERT_EQ(RunTool({"--color", "4", "MAP.DAT", "file.png"}, folder_).status, 0);
  // The captured output lies beside the test's folder, not in it, and is removed at the end.
  const fs::path out = folder_.parent_path() / (folder_.filename().string() + ".stdout");
  const Ran ran = RunTool({"--color", "4", "MAP.DAT", "-"}, folder_, out);
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ran.err, "");
  const std::string png = test_support::ReadFile(out);
  // The first byte of a PNG is not a letter, so the comparison starts at the second.
  EXPECT_EQ(png.substr(1, 3), "PNG");
  // Compared as a bool so that a failure does not print two binary files.
  EXPECT_TRUE(png == test_support::ReadFile(folder_ / "file.png")) << "not the PNG of the file";
  EXPECT_FALSE(fs::exists(folder_ / "-"));
  fs::remove(out);
}

TEST_F(MapImageTool, WrongArgumentsAreRefused) {
  test_support::WriteFile(folder_ / "MAP.DAT", MapDat());
  // The map is readable, so each refusal comes from the arguments alone. 0 and 16 are refused as
  // colours, while 1 and 14 are taken above.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"MAP.DAT"}, {"--color", "0", "MAP.DAT", "map.png"},
        {"--color", "16", "MAP.DAT", "map.png"}, {"--color", "2.5", "MAP.DAT", "map.png"},
        {"--colour", "2", "MAP.DAT", "map.png"}}) {
    const Ran ran = RunTool(args, folder_);
    EXPECT_EQ(ran.status, 2) << args[0];
    EXPECT_NE(ran.err.find("usage: map-image"), std::string::npos);
    EXPECT_FALSE(fs::exists(folder_ / "map.png"));
  }
}

}  // namespace
