// The terminal front-end: the PC's screen drawn with ncurses, the terminal's keys
// decoded to the PC's key codes.
//
// Graphics are drawn at the window's size (terminal_picture.h); the text screen stays
// 80x25 at the top left.
//
// Drawing is decoupled from the PC's changes: Changed only marks the screen dirty, and
// the screen is drawn at most kFlushMs apart, always before a wait for a key, and when
// the blinking cells turn on or off.
//
// Pacing: a wait for a key blocks on the terminal's input (it wakes only for a key, a
// change of the window's size or a blink of the screen), so a program that waits uses
// no processor. A real-time loop (one that reads the clock between its key tests, as the
// tracker does) is paced at its key tests: one that finds no key waits on the input with
// a timeout, so a key still ends the wait at once. The timeout is short after a test
// that saw a screen not seen yet in the clock's second, and doubles while the screens
// only repeat, but never reaches past the clock's next second (when the shown time and
// everything computed from it turn over), the next blink or, while the program asks
// for beeps, the next beep (terminal_pacing.h). The tracker's rows are renewed within a
// few steps of each second and the loop then sleeps until the next one.
//
// Restoring the terminal: the destructor calls endwin; a terminating signal, or an exit
// while the front-end holds the terminal, puts it back through terminal_restore.h with
// the reset strings worked out here. Ctrl-C typed in the terminal (raw mode: the 03h
// key) ends the program with the same status as SIGINT, 130, but as a ProgramEnd
// (terminal_input.h), so that destructors run.
#include "screen/terminal_frontend.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "format/format.h"
#include "screen/overlay_cells.h"
#include "screen/overlay_colors.h"
#include "screen/overlay_pixels.h"
#include "screen/pixel_picture.h"
#include "screen/terminal_pacing.h"
#include "screen/terminal_picture.h"
#include "screen/terminal_render.h"
#include "screen/terminal_input.h"
#include "screen/terminal_restore.h"
#include "screen/terminal_type.h"

#include "screen/curses_include.h"

namespace screen {

namespace {

using terminal::BlinkVisible;

constexpr std::int64_t kFlushMs = 33;        // at most about 30 drawings a second
constexpr int kSizeSliceMs = 200;            // a too small window is looked at this often
constexpr std::int64_t kBeepGapMs = 200;     // beeps closer together sound as one
constexpr long kComputePauseNs = 2'000'000;  // a loop without clock reads pauses this long
constexpr unsigned kTestsPerPause = 1000;    // ... once in so many key tests
constexpr std::int64_t kEventTestGapNs = 1'000'000;  // event tests closer than this share a look
constexpr int kNightPairs = 16 * 8;  // the first of 16 colour pairs on the night side's background

std::int64_t NowNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}
std::int64_t NowMs() { return NowNs() / 1'000'000; }

// The computer's clock on the coarse clock that time(2) reads too, so that the PC clock
// has surely moved on when the next second has begun here.
timespec RealNow() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME_COARSE, &ts);
  return ts;
}
std::int64_t RealSecond() { return static_cast<std::int64_t>(RealNow().tv_sec); }
int MsToNextSecond() { return static_cast<int>(1000 - RealNow().tv_nsec / 1'000'000); }

// TERM as the messages show it: a control byte in it is shown as "?", never sent to the
// terminal.
std::string PrintableTerm() {
  const char* term = std::getenv("TERM");
  std::string shown = term != nullptr ? term : "";
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return shown;
}

// Appends a terminfo string without its padding ("$<5>"), if the terminal has it.
void AppendCapability(std::string& out, const char* name) {
  const char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return;
  for (const char* p = s; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end != nullptr) {
        p = end;
        continue;
      }
    }
    out += *p;
  }
}

// ---- Pixel graphics ----

constexpr int kImageId = 1;
constexpr const char* kKittyDelete = "\x1b_Ga=d,d=i,i=1,q=2\x1b\\";  // the picture of kImageId
constexpr std::int64_t kPixelsMs = 100;  // pixel pictures are sent at most this often
// How long the terminal may take to answer. Nearly every terminal answers the device
// attributes at once; a late answer would arrive as typed keys (an Esc first), so the
// wait is long enough for a slow remote link.
constexpr int kReplyWaitMs = 1000;
constexpr int kGuessCellWidth = 8, kGuessCellHeight = 16;  // a cell's pixels when not told
constexpr int kKittyOverlayWidth = 1280;  // the widest picture sent with the overlay

// Asks the terminal (before curses takes it) whether it shows kitty graphics or sixel,
// and reads its answer; the device attributes, which every terminal answers, end it.
terminal::PixelSupport AskPixelSupport() {
  const int in = fileno(stdin), out = fileno(stdout);
  if (!isatty(in) || !isatty(out)) return terminal::PixelSupport::None;
  termios saved{};
  if (tcgetattr(in, &saved) != 0) return terminal::PixelSupport::None;
  termios raw = saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  tcsetattr(in, TCSANOW, &raw);
  const std::string_view query = terminal::PixelQuery();
  std::string replies;
  if (write(out, query.data(), query.size()) == static_cast<ssize_t>(query.size())) {
    const std::int64_t end = NowMs() + kReplyWaitMs;
    while (!terminal::RepliesComplete(replies)) {
      const std::int64_t left = end - NowMs();
      if (left <= 0) break;
      pollfd fd{in, POLLIN, 0};
      if (poll(&fd, 1, static_cast<int>(left)) <= 0) break;
      char buffer[256];
      const ssize_t n = read(in, buffer, sizeof buffer);
      if (n <= 0) break;
      replies.append(buffer, static_cast<std::size_t>(n));
    }
  }
  tcsetattr(in, TCSANOW, &saved);
  return terminal::SupportFromReplies(replies);
}

// ---- The front-end ----

enum class Input { None, Key, Other };

class TerminalFrontend final : public Frontend {
 public:
  TerminalFrontend() = default;
  ~TerminalFrontend() override;
  // Takes over the terminal; none, with the message, when the terminal cannot be used
  // (nothing is sent to it then).
  std::optional<std::string> Open(GraphicsKind graphics);
  TerminalFrontend(const TerminalFrontend&) = delete;
  TerminalFrontend& operator=(const TerminalFrontend&) = delete;

  void Feed(Pc& pc, Poll why) override;
  void Changed(const Pc& pc) override;
  void Beep() override;

 private:
  enum class ColorMode { Palette256, Colors16, Colors8Bold, Mono };
  struct Shown {
    char32_t ch = 0xFFFFFFFF;  // nothing shown yet
    attr_t attr = 0;
    short pair = 0;
  };

  Input ReadInput(Pc* pc, int timeoutMs);
  void PaceKeyTest(Pc& pc);
  void Flush(const Pc& pc, bool force);
  void Draw(const Pc& pc, std::int64_t now);
  void Put(int row, int column, char32_t ch, int fg, int bg, bool reverse = false);  // from 1
  void DrawGraphics(const Pc& pc);
  void DrawPixels(const Pc& pc, std::int64_t now);
  void ForgetPixels();
  bool PixelMode() const {
    return graphics_ == GraphicsKind::Sixel || graphics_ == GraphicsKind::Kitty;
  }
  void DrawText(const Pc& pc, bool blinkOn, bool& blinking);
  bool TooSmall() const { return LINES < kRows || COLS < kColumns; }
  void WaitForSize();
  void Resized();
  int WaitTimeoutMs() const;
  void SetupColors();
  void SetupNightColors(int mapColor);
  void PrepareRestore();

  SCREEN* screen_ = nullptr;
  bool utf8_ = false;
  std::string fallbackNote_;  // for standard error at the end: TERM fell back
  GraphicsKind graphics_ = GraphicsKind::Braille;  // never Auto once set up
  bool pixelsShown_ = false;            // a pixel picture is on the terminal
  std::uint64_t pixelsDigest_ = 0;      // ... of this screen
  std::int64_t lastPixels_ = 0;         // when it was sent
  ColorMode colorMode_ = ColorMode::Mono;
  std::vector<Shown> shown_;  // what each cell of the window shows, row by row
  bool dirty_ = true;
  std::int64_t lastFlush_ = 0;
  bool hasBlinking_ = false;
  std::uint64_t clockReadsSeen_ = 0;  // the clock's read count at the last key test
  unsigned computeTests_ = 0;         // idle key tests with no clock read between them
  int pauseMs_ = terminal::kMinPauseMs;  // what the next paced key test starts from
  terminal::RepeatFilter shownScreens_;  // the screens paced key tests saw this second
  terminal::PictureCache pictureCache_;
  std::vector<terminal::PictureCell> overlayPicture_;  // the picture with the overlay drawn over it
  bool nightPairs_ = false;  // colour pairs for the night side's background are set up
  int nightMapColor_ = -1;   // ... for a map of this colour
  std::int64_t lastInputCheck_ = 0;   // NowNs of the last look at the terminal's input
  std::int64_t lastBeepAsked_ = -kBeepGapMs;
  bool blinkShown_ = true;
  int cursorShown_ = -1;  // curs_set state, -1 unknown
  std::int64_t lastBeep_ = -kBeepGapMs;
  terminal::TerminalRestore restore_;
};

std::optional<std::string> TerminalFrontend::Open(GraphicsKind graphics) {
  std::setlocale(LC_ALL, "");
  // Numbers are printed and read the C way whatever the user's locale says.
  std::setlocale(LC_NUMERIC, "C");
  utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  graphics_ = graphics;

  // From the first change to the terminal on (the graphics query below turns its echo
  // off), a terminating signal puts the modes saved here back before the program ends.
  restore_.Begin(fileno(stdout));

  // The terminal description is looked at before anything is sent: an unknown TERM, or
  // a terminal that cannot place the cursor (TERM=dumb, whose screen would be a stream
  // of lines), is refused with a message.
  std::optional<std::string> problem = terminal::TerminalTypeProblem(fileno(stdout));
  // A type terminfo does not know runs as xterm-256color when that is known; the note
  // comes on standard error once the terminal is restored.
  const char* type = nullptr;
  if (problem && problem->empty() &&
      !terminal::TerminalTypeProblem(fileno(stdout), terminal::kFallbackTerminalType)) {
    problem.reset();
    type = terminal::kFallbackTerminalType;
    fallbackNote_ = "note: the terminal type TERM=" + PrintableTerm() +
                    " has no terminfo entry on this machine; " + type +
                    " was used instead (Debian's ncurses-term package has more entries)";
  }
  if (!problem && graphics_ == GraphicsKind::Auto) {
    switch (AskPixelSupport()) {
      case terminal::PixelSupport::Kitty: graphics_ = GraphicsKind::Kitty; break;
      case terminal::PixelSupport::Sixel: graphics_ = GraphicsKind::Sixel; break;
      case terminal::PixelSupport::None:
        graphics_ = utf8_ ? GraphicsKind::Braille : GraphicsKind::Ascii;
        break;
    }
  }
  if (!problem) {
    screen_ = newterm(type, stdout, stdin);
    if (screen_ == nullptr) problem = std::string();
  }
  if (problem) {
    fallbackNote_.clear();
    return std::string("cannot use the terminal (TERM=")
        .append(PrintableTerm())
        .append(")")
        .append(*problem)
        .append("; run with --keys FILE for no terminal");
  }
  set_term(screen_);
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  set_escdelay(terminal::kEscDelayMs);
  SetupColors();
  curs_set(0);
  cursorShown_ = 0;
  leaveok(stdscr, TRUE);
  // The sequence that leaves curses's screen is written while no terminating signal can
  // read it half made; ncurses's own handlers give way to ours again.
  {
    terminal::BlockedSignals blocked;
    PrepareRestore();
    restore_.CatchSignals();
  }

  werase(stdscr);
  wrefresh(stdscr);
  return std::nullopt;
}

TerminalFrontend::~TerminalFrontend() {
  ForgetPixels();
  {
    terminal::BlockedSignals blocked;
    restore_.Stop();
    if (screen_ != nullptr) {
      curs_set(1);
      endwin();
      delscreen(screen_);
    }
    restore_.PutBackHandlers();
  }
  if (!fallbackNote_.empty()) std::fprintf(stderr, "%s\n", fallbackNote_.c_str());
}

void TerminalFrontend::PrepareRestore() {
  std::string seq;
  AppendCapability(seq, "sgr0");
  const char* cup = tigetstr("cup");
  if (cup != nullptr && cup != reinterpret_cast<const char*>(-1)) {
    const char* moved = tiparm(cup, LINES - 1, 0);
    if (moved != nullptr) seq += moved;
  }
  AppendCapability(seq, "cnorm");
  AppendCapability(seq, "rmkx");
  AppendCapability(seq, "rmcup");
  if (graphics_ == GraphicsKind::Kitty) seq += kKittyDelete;
  restore_.SetSequence(seq);
}

// Colour pair of foreground fg and background bg: fg + 16 bg (fg + 8 bg with eight
// colours). Pair 0 is the terminal's own default and is never set: black on black is
// drawn as a blank in pair 7, grey on black, instead.
void TerminalFrontend::SetupColors() {
  colorMode_ = ColorMode::Mono;
  if (!has_colors() || start_color() == ERR) return;
  if (COLORS >= 256 && COLOR_PAIRS >= 16 * 8) {
    colorMode_ = ColorMode::Palette256;
  } else if (COLORS >= 16 && COLOR_PAIRS >= 16 * 8) {
    colorMode_ = ColorMode::Colors16;
  } else if (COLORS >= 8 && COLOR_PAIRS >= 8 * 8) {
    colorMode_ = ColorMode::Colors8Bold;
  } else {
    return;
  }
  const int foregrounds = colorMode_ == ColorMode::Colors8Bold ? 8 : 16;
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < foregrounds; ++fg) {
      const int pair = fg + foregrounds * bg;
      if (pair == 0) continue;
      const int f = colorMode_ == ColorMode::Palette256 ? terminal::CgaTo256(fg) : terminal::CgaToCurses16(fg);
      const int b = colorMode_ == ColorMode::Palette256 ? terminal::CgaTo256(bg) : terminal::CgaToCurses16(bg);
      init_pair(static_cast<short>(pair), static_cast<short>(f), static_cast<short>(b));
    }
  }
}

// The night side's colour pairs: each foreground on the night background of the map's
// colour, where the terminal has the pairs for them.
void TerminalFrontend::SetupNightColors(int mapColor) {
  if (mapColor == nightMapColor_) return;
  nightMapColor_ = mapColor;
  const bool palette = colorMode_ == ColorMode::Palette256;
  if ((!palette && colorMode_ != ColorMode::Colors16) || COLOR_PAIRS < kNightPairs + 16) return;
  const int night = palette ? Night256(mapColor) : terminal::CgaToCurses16(NightCga(mapColor));
  for (int fg = 0; fg < 16; ++fg) {
    const int f = palette ? terminal::CgaTo256(fg) : terminal::CgaToCurses16(fg);
    init_pair(static_cast<short>(kNightPairs + fg), static_cast<short>(f), static_cast<short>(night));
  }
  nightPairs_ = true;
}

// ---- Keys ----

Input TerminalFrontend::ReadInput(Pc* pc, int timeoutMs) {
  const terminal::InputRead read = terminal::ReadInput(timeoutMs);
  if (read.resized) Resized();
  if (read.kind == terminal::InputRead::Kind::None) return Input::None;
  if (read.key == kNoKey || pc == nullptr) return Input::Other;
  pc->Type(read.key);
  return Input::Key;
}

void TerminalFrontend::Feed(Pc& pc, Poll why) {
  if (why == Poll::Wait) {
    for (;;) {
      if (TooSmall()) WaitForSize();
      Flush(pc, true);
      if (ReadInput(&pc, WaitTimeoutMs()) == Input::Key) break;
    }
    while (ReadInput(&pc, 0) != Input::None) {
    }
    return;
  }
  bool any = false;
  // A step of a program tests for events several times in a row: the terminal is asked
  // at most once in kEventTestGapNs for those.
  const std::int64_t now = NowNs();
  if ((why != Poll::EventTest && why != Poll::DeviceWait) || now - lastInputCheck_ >= kEventTestGapNs) {
    lastInputCheck_ = now;
    if (terminal::InputWaiting(0))
      while (ReadInput(&pc, 0) != Input::None) any = true;
  }
  if (TooSmall()) WaitForSize();
  Flush(pc, false);
  if (why == Poll::KeyTest && !any) PaceKeyTest(pc);
}

// A program that reads the clock between its key tests keeps pace with real time (the
// tracker's loop): its key test waits on the input for a while. One that only computes
// between them (a prediction table) runs on at full speed and pauses once in
// kTestsPerPause tests, so that even an endless loop of that kind leaves most of a core
// free.
void TerminalFrontend::PaceKeyTest(Pc& pc) {
  const std::uint64_t reads = pc.clock().reads();
  const bool realTime = reads != clockReadsSeen_;
  clockReadsSeen_ = reads;
  if (!realTime) {
    if (++computeTests_ % kTestsPerPause == 0) {
      timespec pause{0, kComputePauseNs};
      nanosleep(&pause, nullptr);
    }
    return;
  }
  const std::int64_t now = NowMs();
  terminal::PaceInput in;
  in.fresh = shownScreens_.IsNew(terminal::ScreenDigest(pc), RealSecond());
  in.previousPauseMs = pauseMs_;
  in.maxPauseMs = pc.keyTestGapMs();
  in.msToNextSecond = MsToNextSecond();
  in.beeping = now - lastBeepAsked_ < 2 * kBeepGapMs;
  if (hasBlinking_) in.msToBlink = WaitTimeoutMs();
  if (dirty_) in.msToFlush = static_cast<int>(std::max<std::int64_t>(0, lastFlush_ + kFlushMs - now));
  const terminal::Pace pace = terminal::NextPace(in);
  pauseMs_ = pace.nextPauseMs;
  const int timeout = pace.timeoutMs;
  if (terminal::InputWaiting(timeout)) {
    while (ReadInput(&pc, 0) != Input::None) {
    }
  }
  lastInputCheck_ = NowNs();
}

// A wait for a key wakes to turn the blinking cells on or off ...
int TerminalFrontend::WaitTimeoutMs() const {
  int timeout = hasBlinking_ ? static_cast<int>(500 - NowMs() % 500 + 1) : -1;
  // ... and to send a pixel picture held back by its pacing, as soon as it may go; with
  // neither it blocks.
  if (dirty_ && pixelsShown_) {
    const int due = static_cast<int>(std::max<std::int64_t>(1, lastPixels_ + kPixelsMs - NowMs()));
    timeout = timeout < 0 ? due : std::min(timeout, due);
  }
  return timeout;
}

// ---- Window size ----

void TerminalFrontend::WaitForSize() {
  while (TooSmall()) {
    werase(stdscr);
    std::string notice = "Please make the window at least 80x25 (it is " + std::to_string(COLS) + "x" +
                         std::to_string(LINES) + " now).";
    int row = 0;
    for (const std::string& line : format::WrapWords(notice, static_cast<std::size_t>(COLS > 0 ? COLS : 1)))
      mvwaddnstr(stdscr, row++, 0, line.c_str(), static_cast<int>(line.size()));
    wrefresh(stdscr);
    ReadInput(nullptr, kSizeSliceMs);  // keys typed meanwhile are dropped, Ctrl-C still ends
  }
  Resized();
}

// After a change of size everything is drawn again, on a cleared terminal.
void TerminalFrontend::Resized() {
  pixelsShown_ = false;  // drawn again at the new size
  shown_.assign(static_cast<std::size_t>(LINES > 0 && COLS > 0 ? LINES * COLS : 0), Shown{});
  clearok(curscr, TRUE);
  dirty_ = true;
  cursorShown_ = -1;
  PrepareRestore();  // the bottom row has moved
}

// ---- Drawing ----

void TerminalFrontend::Changed(const Pc& pc) {
  dirty_ = true;
  if (NowMs() - lastFlush_ >= kFlushMs) Flush(pc, false);
}

void TerminalFrontend::Beep() {
  std::int64_t now = NowMs();
  lastBeepAsked_ = now;
  if (now - lastBeep_ < kBeepGapMs) return;
  lastBeep_ = now;
  beep();
}

void TerminalFrontend::Flush(const Pc& pc, bool force) {
  std::int64_t now = NowMs();
  bool blinkTurned = hasBlinking_ && BlinkVisible(now) != blinkShown_;
  if (!dirty_ && !blinkTurned) return;
  if (!force && now - lastFlush_ < kFlushMs) return;
  if (TooSmall()) return;
  if (!pc.videoOn()) return;  // the last picture stays until the video is on again
  Draw(pc, now);
}

void TerminalFrontend::Put(int row, int column, char32_t ch, int fg, int bg, bool reverse) {
  attr_t attr = reverse ? A_REVERSE : A_NORMAL;
  short pair = 0;
  if (bg == terminal::kNightBackground) {
    // The night side: pairs of their own where there are enough, else a plain background.
    // With 8 or 16 colours the night is the CGA's blue: a mark in that blue, or its bright
    // twin, keeps black behind it, or it would be lost.
    const int night = nightMapColor_ >= 0 ? NightCga(nightMapColor_) : 0;
    if (colorMode_ != ColorMode::Palette256 && night != 0 && (fg & 7) == night) {
      bg = 0;
    } else if (nightPairs_ && colorMode_ != ColorMode::Colors8Bold) {
      pair = static_cast<short>(kNightPairs + fg);
      bg = -1;
    } else {
      bg = colorMode_ != ColorMode::Mono ? night : 0;
    }
  }
  switch (colorMode_) {
    case ColorMode::Palette256:
    case ColorMode::Colors16:
      if (bg >= 0) pair = static_cast<short>(fg + 16 * bg);
      break;
    case ColorMode::Colors8Bold:
      pair = static_cast<short>((fg & 7) + 8 * bg);
      if (fg & 8) attr |= A_BOLD;
      break;
    case ColorMode::Mono:
      if (bg > 0) attr ^= A_REVERSE;
      if (fg & 8) attr |= A_BOLD;
      if (fg == 0 && bg == 0) ch = U' ';
      break;
  }
  if (colorMode_ != ColorMode::Mono && pair == 0) {
    ch = U' ';
    pair = 7;
  }
  if (row < 1 || row > LINES || column < 1 || column > COLS) return;
  const auto index = static_cast<std::size_t>((row - 1) * COLS + (column - 1));
  Shown& s = shown_[index];
  if (s.ch == ch && s.attr == attr && s.pair == pair) return;
  s = Shown{ch, attr, pair};
  wchar_t text[2] = {static_cast<wchar_t>(ch), L'\0'};
  cchar_t cell;
  setcchar(&cell, text, attr, pair, nullptr);
  mvwadd_wch(stdscr, row - 1, column - 1, &cell);
}

// Graphics fill the window: the picture at the largest size with the proportions of
// 80x25, the rest of the window blank.
void TerminalFrontend::DrawGraphics(const Pc& pc) {
  const terminal::GraphicsLayout layout(COLS, LINES);
  if (PixelMode()) {
    // The cells stay blank: the picture goes over them once curses has drawn.
    for (int row = 1; row <= LINES; ++row)
      for (int column = 1; column <= COLS; ++column) Put(row, column, U' ', 7, 0);
    return;
  }
  const bool utf8 = graphics_ == GraphicsKind::Braille;
  const bool overlay = pc.overlay().shown;
  if (overlay) {
    // The overlay over the picture without the marker plane.
    SetupNightColors(pc.colorSelect() & 15);
    overlayPicture_ = pictureCache_.Picture(pc, layout, utf8, terminal::Marks::LeftOut);
    terminal::DrawOverlayCells(pc, layout, utf8, overlayPicture_);
  }
  const std::vector<terminal::PictureCell>& picture = overlay ? overlayPicture_ : pictureCache_.Picture(pc, layout, utf8);
  for (int row = 1; row <= LINES; ++row)
    for (int column = 1; column <= COLS; ++column) {
      if (row <= layout.rows() && column <= layout.columns()) {
        const auto& cell = picture[static_cast<std::size_t>((row - 1) * layout.columns() + (column - 1))];
        Put(row, column, cell.ch, cell.fg, cell.bg, cell.reverse);
      } else {
        Put(row, column, U' ', 7, 0);
      }
    }
}

// The graphics screen as real pixels over the blank cells of the picture's area, sent
// again when it changes (at most every kPixelsMs) or after the terminal was cleared.
void TerminalFrontend::DrawPixels(const Pc& pc, std::int64_t now) {
  const terminal::GraphicsLayout layout(COLS, LINES);
  const std::uint64_t digest = OverlayPictureDigest(pc) ^ static_cast<std::uint64_t>(layout.columns()) << 48;
  const bool overlay = pc.overlay().shown;
  if (pixelsShown_ && digest == pixelsDigest_) return;
  if (pixelsShown_ && now - lastPixels_ < kPixelsMs) {
    dirty_ = true;  // drawn at a later flush
    return;
  }
  std::string out = "\x1b" "7" "\x1b[1;1H";  // save the cursor, to the top left
  winsize size{};
  int cellWidth = kGuessCellWidth, cellHeight = kGuessCellHeight;
  if (ioctl(fileno(stdout), TIOCGWINSZ, &size) == 0 && size.ws_xpixel > 0 && size.ws_ypixel > 0 && COLS > 0 &&
      LINES > 0) {
    cellWidth = size.ws_xpixel / COLS;
    cellHeight = size.ws_ypixel / LINES;
  }
  if (graphics_ == GraphicsKind::Kitty) {
    // The terminal scales the picture to the area's cells: the PC's pixels as they are,
    // or with the overlay at about the area's size (at most kKittyOverlayWidth across).
    int width = kPixelWidth, height = kPixelHeight;
    if (overlay) {
      width = std::min(layout.columns() * cellWidth, kKittyOverlayWidth);
      height = width * layout.rows() * cellHeight / std::max(1, layout.columns() * cellWidth);
    }
    const terminal::IndexedPicture picture =
        overlay ? OverlayPixels(pc, width, height) : terminal::GraphicsPixels(pc, width, height);
    out += terminal::KittyImage(terminal::PngImage(picture), layout.columns(), layout.rows(), kImageId);
  } else {
    const int width = layout.columns() * cellWidth, height = layout.rows() * cellHeight;
    const terminal::IndexedPicture picture =
        overlay ? OverlayPixels(pc, width, height) : terminal::GraphicsPixels(pc, width, height);
    // Sixel display mode: the picture at the top left, the screen never scrolled by it.
    out += "\x1b[?80h" + terminal::SixelImage(picture) + "\x1b[?80l";
  }
  out += "\x1b" "8";
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
  pixelsShown_ = true;
  pixelsDigest_ = digest;
  lastPixels_ = now;
}

// Takes a kitty picture off the terminal (a sixel picture goes with the cells drawn
// over it).
void TerminalFrontend::ForgetPixels() {
  if (pixelsShown_ && graphics_ == GraphicsKind::Kitty) {
    std::fputs(kKittyDelete, stdout);
    std::fflush(stdout);
  }
  pixelsShown_ = false;
}

// The text screen stays 80x25 at the top left of the window.
void TerminalFrontend::DrawText(const Pc& pc, bool blinkOn, bool& blinking) {
  for (int row = 1; row <= LINES; ++row) {
    for (int column = 1; column <= COLS; ++column) {
      if (row > kRows || column > kColumns) {
        Put(row, column, U' ', 7, 0);
        continue;
      }
      const Cell& cell = pc.CellAt(row, column);
      const auto code = static_cast<unsigned char>(cell.ch);
      char32_t ch = utf8_ ? terminal::PcCharToUnicode(code)
                          : (code >= 0x20 && code < 0x7F ? code : (code == 0 ? U' ' : U'?'));
      if (cell.fg >= 16) {
        blinking = true;
        if (!blinkOn) ch = U' ';
      }
      Put(row, column, ch, cell.fg & 15, cell.bg & 7);
    }
  }
}

void TerminalFrontend::Draw(const Pc& pc, std::int64_t now) {
  const bool blinkOn = BlinkVisible(now);
  bool blinking = false;
  const auto cells = static_cast<std::size_t>(LINES * COLS);
  if (shown_.size() != cells) shown_.assign(cells, Shown{});
  if (pc.graphicsMode()) {
    DrawGraphics(pc);
  } else {
    if (pixelsShown_) {
      // Text over a pixel picture: the picture goes and every cell is drawn afresh.
      ForgetPixels();
      Resized();
      shown_.assign(cells, Shown{});
    }
    DrawText(pc, blinkOn, blinking);
  }
  int wantCursor = pc.cursorVisible() ? 1 : 0;
  if (wantCursor != cursorShown_) {
    curs_set(wantCursor);
    leaveok(stdscr, wantCursor ? FALSE : TRUE);
    cursorShown_ = wantCursor;
  }
  if (wantCursor) {
    int row = pc.CursorRow(), column = pc.CursorColumn();
    row = row < 1 ? 1 : (row > kRows ? kRows : row);
    column = column < 1 ? 1 : (column > kColumns ? kColumns : column);
    if (pc.graphicsMode()) {
      const terminal::CellPosition at =
          terminal::GraphicsCursor(pc, terminal::GraphicsLayout(COLS, LINES), row, column);
      wmove(stdscr, at.row, at.column);
    } else {
      wmove(stdscr, row - 1, column - 1);
    }
  }
  wrefresh(stdscr);
  lastFlush_ = now;
  dirty_ = false;
  hasBlinking_ = blinking;
  blinkShown_ = blinkOn;
  // Last: a pixel picture held back by its pacing marks the screen dirty again.
  if (pc.graphicsMode() && PixelMode()) DrawPixels(pc, now);
}

}  // namespace

outcome::Result<std::unique_ptr<Frontend>> MakeTerminalFrontend(GraphicsKind graphics) {
  using Made = outcome::Result<std::unique_ptr<Frontend>>;
  auto frontend = std::make_unique<TerminalFrontend>();
  if (std::optional<std::string> problem = frontend->Open(graphics)) return Made::Error(std::move(*problem));
  return Made::Of(std::move(frontend));
}

const char* TerminalKeysHelp() {
  return "Keys in a terminal: Ctrl-N stands for F9 and Ctrl-T for F10, for terminals that keep\n"
         "those keys for themselves; Esc, Enter, Backspace, Tab, the arrows, Home, End, PgUp,\n"
         "PgDn, Ins, Del and F1 to F10 are passed on as the PC's keys, and so are Alt with a\n"
         "letter or digit and Ctrl or Alt with the arrows (a lone Esc stays Esc). Ctrl-C ends\n"
         "the program at once (exit status 130). The window must be at least 80 columns by 25 rows; the\n"
         "colours are the PC's where the terminal has 256 or 16 colours, and in a UTF-8 locale\n"
         "graphics show as braille dots (else as ASCII shading), scaled to the whole window;\n"
         "markers drawn over a map show in a bright colour of their own, and what a program\n"
         "draws over its graphics (the tracker's names, footprint and night side, a pass's sky\n"
         "plot) is drawn in the terminal's own cells or pixels.\n";
}

}  // namespace screen
