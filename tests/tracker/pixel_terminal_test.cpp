// The tracker in a terminal that answers as kitty, a sixel terminal or one with
// neither would: the test is the terminal (a pseudo-terminal whose other side it holds),
// answers the front-end's question, types the keys to the map, and decodes the picture
// the front-end sends against the PBM dump of the same screen. And the pass screen's
// sky view, a picture that then waits for a key, in the same terminals.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "screen/overlay_colors.h"
#include "screen/window_picture.h"
#include "tests/screen/pixel_decode.h"
#include "tests/support/run_program.h"
#include "tests/tracker/station_folder.h"

namespace {

using Clock = std::chrono::steady_clock;

class FakeTerminal {
 public:
  FakeTerminal(const std::filesystem::path& folder, const std::string& replies, const std::string& graphics,
               unsigned short pixelWidth, unsigned short pixelHeight,
               const std::vector<std::string>& command = {TRACKER_BINARY, "--screen-dump", "dump.txt"})
      : replies_(replies) {
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    size.ws_xpixel = pixelWidth;
    size.ws_ypixel = pixelHeight;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      if (chdir(folder.c_str()) != 0) _exit(120);
      setenv("TERM", "xterm-256color", 1);
      setenv("LANG", "C.UTF-8", 1);
      unsetenv("LC_ALL");
      setenv("ORBIT_MENU", "none", 1);
      setenv("ORBIT_CLOCK", tracker_test::kClock, 1);
      unsetenv("ORBIT_FRONTEND");
      if (graphics.empty())
        unsetenv("ORBIT_GRAPHICS");
      else
        setenv("ORBIT_GRAPHICS", graphics.c_str(), 1);
      std::vector<char*> argv;
      for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(121);
    }
  }
  ~FakeTerminal() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }

  // Reads what the program writes for `ms`, answering its question once; true when
  // `until` (if given) has been seen.
  bool Read(int ms, const std::string& until = "") {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      if (!until.empty() && output_.find(until, mark_) != std::string::npos) {
        mark_ = output_.find(until, mark_) + until.size();
        return true;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
      if (left <= 0) return until.empty();
      pollfd fd{master_, POLLIN, 0};
      if (poll(&fd, 1, static_cast<int>(left)) <= 0) continue;
      char buffer[65536];
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) return false;
      output_.append(buffer, static_cast<std::size_t>(n));
      if (!answered_ && output_.find("\x1b[c") != std::string::npos) {
        answered_ = true;
        if (!replies_.empty()) Type(replies_);
      }
    }
  }
  void Type(const std::string& bytes) { ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
  int Wait() {
    int status = 0;
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < end) {
      if (!Read(50)) usleep(50'000);  // the terminal's side is closed: the program is ending
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
    }
    return -1;
  }
  const std::string& output() const { return output_; }

 private:
  std::string replies_;
  int master_ = -1;
  pid_t pid_ = -1;
  bool exited_ = false;
  bool answered_ = false;
  std::string output_;
  std::size_t mark_ = 0;
};

// The last whole picture of a kind in the output: from its first chunk to the end of
// its last one.
std::string LastPicture(const std::string& output, const std::string& begin, const std::string& lastChunk) {
  const std::size_t at = output.rfind(begin);
  if (at == std::string::npos) return {};
  const std::size_t last = output.find(lastChunk, at);
  if (last == std::string::npos) return {};
  const std::size_t end = output.find("\x1b\\", last);
  return end == std::string::npos ? std::string{} : output.substr(at, end + 2 - at);
}

// The pixels of the plain PBM dump, 640x200.
std::vector<int> PbmPixels(const std::string& pbm) {
  std::vector<int> bits;
  std::size_t at = pbm.find('\n', pbm.find("640 200"));
  for (std::size_t i = at; i < pbm.size(); ++i)
    if (pbm[i] == '0' || pbm[i] == '1') bits.push_back(pbm[i] - '0');
  return bits;
}

// Sixel colour registers are in percent: each channel back to the nearest of the CGA's
// 00h, 55h, AAh and FFh.
std::uint32_t NearestCga(std::uint32_t rgb) {
  std::uint32_t out = 0;
  for (int shift : {16, 8, 0}) {
    const std::uint32_t v = rgb >> shift & 0xFF;
    out |= (v + 0x55 / 2) / 0x55 * 0x55 << shift;
  }
  return out;
}

// A terminal that shows pixels and what it answers to the front-end's questions.
struct PixelTerminalKind {
  const char* label;
  std::string replies;
  bool kitty;
};
const PixelTerminalKind kPixelTerminals[] = {{"kitty", "\x1b_Gi=31;OK\x1b\\\x1b[?62;22c", true},
                                             {"sixel", "\x1b[?62;4;22c", false}};

// The last picture the front-end sent: its size and how many pixels have each colour
// (a sixel register's colour brought back to the CGA's).
struct PictureColours {
  int width = 0, height = 0;
  std::map<std::uint32_t, int> count;
};
PictureColours ColoursOfLastPicture(const std::string& output, bool kitty) {
  PictureColours p;
  if (kitty) {
    const pixel_test::KittyDecoded d = pixel_test::DecodeKitty(LastPicture(output, "\x1b_Ga=T", "m=0;"));
    p.width = d.width, p.height = d.height;
    for (std::size_t i = 0; i + 2 < d.rgb.size(); i += 3)
      ++p.count[static_cast<std::uint32_t>(d.rgb[i]) << 16 | static_cast<std::uint32_t>(d.rgb[i + 1]) << 8 |
                d.rgb[i + 2]];
  } else {
    const pixel_test::Decoded d = pixel_test::DecodeSixel(LastPicture(output, "\x1bP0;1;0q", "\x1bP0;1;0q"));
    p.width = d.width, p.height = d.height;
    for (const auto& [at, reg] : d.pixels) ++p.count[NearestCga(d.registers.at(reg))];
  }
  return p;
}

enum class Shown { Kitty, Sixel, Braille };

struct Case {
  const char* label;
  std::string replies;      // what the terminal answers ("" : nothing)
  std::string graphics;     // ORBIT_GRAPHICS
  unsigned short pixelWidth, pixelHeight;  // the window in pixels (0: not told)
  Shown shown;
  int width, height;        // of the picture
};

const Case kCases[] = {
    {"kitty", "\x1b_Gi=31;OK\x1b\\\x1b[?62;22c", "", 800, 400, Shown::Kitty, 640, 200},
    {"sixel, cells of 10x16", "\x1b[?62;4;22c", "", 800, 400, Shown::Sixel, 800, 400},
    {"sixel, cell size not told", "\x1b[?62;4;22c", "", 0, 0, Shown::Sixel, 640, 400},
    {"neither", "\x1b[?1;2c", "", 800, 400, Shown::Braille, 0, 0},
    {"no answer at all", "", "", 800, 400, Shown::Braille, 0, 0},
    {"kitty, braille forced", "\x1b_Gi=31;OK\x1b\\\x1b[?62;22c", "braille", 800, 400, Shown::Braille, 0, 0},
    {"neither, sixel forced", "\x1b[?1;2c", "sixel", 800, 400, Shown::Sixel, 800, 400},
};

class PixelTerminal : public ::testing::TestWithParam<int> {};

TEST_P(PixelTerminal, TheTrackersMapAsTheTerminalAnswers) {
  const Case& c = kCases[GetParam()];
  SCOPED_TRACE(c.label);
  auto folder = test_support::FreshFolder(std::string("pixel-terminal-") + std::to_string(GetParam()));
  tracker_test::WriteStation(folder);
  tracker_test::WriteElements(folder, {});  // no satellite: the map stands still
  FakeTerminal terminal(folder, c.replies, c.graphics, c.pixelWidth, c.pixelHeight);
  // The start-up screens are graphics, so in pixel modes their text is pixels too: the
  // keys are typed after a pause each (the date and time dialog, then the table).
  terminal.Read(1500);
  terminal.Type("\r");
  terminal.Read(500);
  terminal.Type("\r");
  ASSERT_TRUE(terminal.Read(3000, "REALTIME SATELLITE TRACKING"));  // the table is text
  terminal.Type("\x0e");  // Ctrl-N: F9, the map
  terminal.Read(1500);
  terminal.Type("l");  // the overlay off: the PC's own picture, as without an overlay
  terminal.Read(1000);
  terminal.Type("\x1b");
  ASSERT_EQ(terminal.Wait(), 0) << terminal.output().substr(terminal.output().size() > 3000 ? terminal.output().size() - 3000 : 0);
  const std::string& out = terminal.output();
  const std::vector<int> pbm = PbmPixels(test_support::ReadFile(folder / "dump.txt.pbm"));
  ASSERT_EQ(pbm.size(), 640u * 200u);
  const bool anyKitty = out.find("\x1b_Ga=T") != std::string::npos;
  const bool anySixel = out.find("\x1bP0;1;0q") != std::string::npos;
  const bool anyBraille = out.find("\xe2\xa0") != std::string::npos || out.find("\xe2\xa1") != std::string::npos ||
                          out.find("\xe2\xa2") != std::string::npos || out.find("\xe2\xa3") != std::string::npos;
  EXPECT_EQ(anyKitty, c.shown == Shown::Kitty);
  EXPECT_EQ(anySixel, c.shown == Shown::Sixel);
  EXPECT_EQ(anyBraille, c.shown == Shown::Braille);
  if (c.shown == Shown::Braille) return;

  // The picture: every pixel as the PBM has it, the station circle's in the marker
  // colour (bright yellow), the map's in green.
  int wrong = 0, marker = 0, width = 0, height = 0;
  auto check = [&](int x, int y, std::uint32_t rgb) {
    const int px = x * 640 / width, py = y * 200 / height;
    const bool set = pbm[static_cast<std::size_t>(py * 640 + px)] != 0;
    if (rgb == 0xFFFF55) ++marker;
    if (set != (rgb != 0) || (rgb != 0 && rgb != 0x00AA00 && rgb != 0xFFFF55)) ++wrong;
  };
  if (c.shown == Shown::Kitty) {
    const std::string picture = LastPicture(out, "\x1b_Ga=T", "m=0;");
    ASSERT_FALSE(picture.empty());
    const pixel_test::KittyDecoded d = pixel_test::DecodeKitty(picture);
    EXPECT_EQ(d.keys.at("c"), "80");
    EXPECT_EQ(d.keys.at("r"), "25");
    width = d.width, height = d.height;
    ASSERT_EQ(width, c.width);
    ASSERT_EQ(height, c.height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const std::uint8_t* p = &d.rgb[static_cast<std::size_t>((y * width + x) * 3)];
        check(x, y, static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2]);
      }
  } else {
    const std::string picture = LastPicture(out, "\x1bP0;1;0q", "\x1bP0;1;0q");
    ASSERT_FALSE(picture.empty());
    const pixel_test::Decoded d = pixel_test::DecodeSixel(picture);
    width = d.width, height = d.height;
    ASSERT_EQ(width, c.width);
    ASSERT_EQ(height, c.height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        auto it = d.pixels.find({x, y});
        ASSERT_NE(it, d.pixels.end());
        // The registers in percent, back to the CGA's bytes.
        check(x, y, NearestCga(d.registers.at(it->second)));
      }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(marker, 0);
  EXPECT_LE(marker, 15 * (width / 640) * (height / 200 + 1) * 2);
}

INSTANTIATE_TEST_SUITE_P(Terminals, PixelTerminal, ::testing::Range(0, static_cast<int>(std::size(kCases))));

// With the overlay (on at start): the picture at about the cells' pixels, in the map's
// colour, the station circle and its call sign in a colour of their own, the night side
// (at noon at Greenwich, the other half of the world) in its dark blue.
TEST(PixelTerminal, TheOverlayIsDrawnIntoThePicture) {
  for (const PixelTerminalKind& c : kPixelTerminals) {
    SCOPED_TRACE(c.label);
    auto folder = test_support::FreshFolder(std::string("pixel-overlay-") + c.label);
    tracker_test::WriteStation(folder);
    tracker_test::WriteElements(folder, {});
    FakeTerminal terminal(folder, c.replies, "", 800, 400);
    terminal.Read(1500);
    terminal.Type("\r");
    terminal.Read(500);
    terminal.Type("\r");
    ASSERT_TRUE(terminal.Read(3000, "REALTIME SATELLITE TRACKING"));
    terminal.Type("\x0e");
    terminal.Read(2000);
    terminal.Type("\x1b");
    ASSERT_EQ(terminal.Wait(), 0);
    PictureColours picture = ColoursOfLastPicture(terminal.output(), c.kitty);
    std::map<std::uint32_t, int>& colours = picture.count;
    const int width = picture.width, height = picture.height;
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 400);
    const std::uint32_t night = c.kitty ? 0x0C1A40 : NearestCga(0x0C1A40);
    EXPECT_GT(colours[0x00AA00], 1000);        // the map
    EXPECT_GT(colours[0xFF5555], 50);          // the station circle and G0ABC
    EXPECT_GT(colours[night], width * height / 8);
    EXPECT_EQ(colours.count(0xFFFF55), 0u);    // no marker of the old colour
  }
}

// The pass screen's sky view in kitty and sixel terminals: a graphics screen that is
// drawn and then waits for a key. The picture sent last, while it waits, is the whole
// view: its plot's rings and track and its table, not the first blank screen of it.
TEST(PixelTerminal, ThePassScreensSkyViewIsSentWhole) {
  for (const PixelTerminalKind& c : kPixelTerminals) {
    SCOPED_TRACE(c.label);
    auto folder = test_support::FreshFolder(std::string("pixel-pass-view-") + c.label);
    tracker_test::WriteStation(folder);
    tracker_test::WriteElements(folder, {tracker_test::Oscar7(), tracker_test::Rising()});
    FakeTerminal terminal(folder, c.replies, "", 800, 400, {PASSES_BINARY, "--screen"});
    ASSERT_TRUE(terminal.Read(3000, "PASSES FOR G0ABC"));  // the list is text
    // Enter a while after the list was drawn, as a ham presses it: the view's first,
    // blank screen goes out at once and the rest must follow it.
    terminal.Read(500);
    terminal.Type("\r");  // the sky view of the first pass
    terminal.Read(2000);
    PictureColours picture = ColoursOfLastPicture(terminal.output(), c.kitty);
    std::map<std::uint32_t, int>& colours = picture.count;
    terminal.Type("\x1b");  // back to the list
    terminal.Read(500);
    terminal.Type("\x1b");  // and to the menu
    EXPECT_EQ(terminal.Wait(), 0);
    // The table in the screen's bright white, the rings and the track in the overlay's
    // colours for a screen of that colour.
    const screen::OverlayColors overlay = screen::ColorsForMap(15);
    EXPECT_GT(colours[screen::window::CgaRgb(15)], 500) << "no table";
    EXPECT_GT(colours[screen::window::CgaRgb(overlay.plot)], 500) << "no rings";
    EXPECT_GT(colours[screen::window::CgaRgb(overlay.Satellite(0))], 50) << "no track";
  }
}

}  // namespace
