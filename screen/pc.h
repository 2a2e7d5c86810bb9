// The virtual PC the programs talk to: the 80x25 colour text screen, the 640x200
// two-colour CGA graphics mode, the keyboard with its function-key events, the clock,
// the "SCRN:" and "LPT1:" streams and the hand-over to the menu. A front-end presents
// this state and feeds it keys; it decides nothing.
//
// Rows and columns count from 1; pixels from (0, 0) at the top left.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "format/cga_layout.h"
#include "outcome/outcome.h"
#include "screen/clock.h"
#include "screen/keys.h"
#include "screen/overlay.h"
#include "screen/settings.h"

namespace screen {

constexpr int kRows = 25;
constexpr int kColumns = 80;
// The most text a row is given: column 80 is left alone, since a character in column
// 80 of the bottom row scrolls the whole screen up.
constexpr int kRowTextWidth = kColumns - 1;
constexpr int kPixelWidth = 640;
constexpr int kPixelHeight = 200;
constexpr int kVideoBufferSize = 16384;
using VideoBuffer = std::array<std::uint8_t, kVideoBufferSize>;

// Byte and bit of pixel (x, y) in the CGA layout (format/cga_layout.h).
constexpr int PixelByte(int x, int y) { return format::CgaPixelByte(x, y); }
constexpr int PixelBit(int x) { return format::CgaPixelBit(x); }

// CGA registers.
constexpr int kModeControlPort = 0x3D8;   // 16h: 640x200 graphics, video off; 1Eh: video on
constexpr int kColorSelectPort = 0x3D9;   // colour of set pixels (graphics) or border (text)

struct Cell {
  char ch = ' ';
  std::uint8_t fg = 7;  // 0..15, +16 blinking
  std::uint8_t bg = 0;  // 0..7
  bool text = false;    // graphics mode: a character was printed into this 8x8 cell
};

// A captured block of pixels: `width` x `height`, one bool per pixel, row by row.
struct PixelBlock {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bits;
  bool at(int x, int y) const { return bits[static_cast<std::size_t>(y * width + x)] != 0; }
};

// Ends the running program: thrown by HandOver, by a front-end when its input ends,
// and caught by RunProgram (screen/program.h).
struct ProgramEnd {
  int status = 0;            // process exit status
  std::string handOver;      // program to start in this one's place ("ORBHOME"), or empty
  std::string message;       // for standard error, or empty
};

class Pc;

// A front-end presents the PC and feeds it keys.
class Frontend {
 public:
  enum class Poll { KeyTest, Wait, Discard, EventTest, DeviceWait };
  virtual ~Frontend() = default;
  // Hands typed keys to the PC with Pc::Type (and may move its clock). KeyTest must
  // return at once; Wait returns once at least one key has been typed; Discard hands
  // over what is already typed, so that it can be thrown away; EventTest lets function
  // keys arrive between the program's steps; DeviceWait is a look for keys (Esc) while
  // the program waits on a device that takes nothing, such as a busy printer.
  virtual void Feed(Pc& pc, Poll why) = 0;
  // The PC's state has changed; the front-end shows it at a rate of its own choosing.
  virtual void Changed(const Pc& pc) = 0;
  virtual void Beep() = 0;
  // The program waits `milliseconds` (a pause that only paces it, such as a loop with
  // nothing to do): a front-end in a terminal sleeps, a headless one need not.
  virtual void Pause(int milliseconds);
};

// An output stream opened by device name ("SCRN:" or "LPT1:").
class OutputDevice {
 public:
  virtual ~OutputDevice() = default;
  // Text as it stands: form feed, bell, CR and LF pass through.
  void Print(std::string_view text);
  // The device's line end: CR LF on the printer, a new row on the screen.
  void EndLine();
  // Blanks up to column n (from 1); a line end first when the position is past n.
  void TabTo(int n);
  virtual int Column() const { return column_; }  // next print position, from 1
  // False once a write has failed; `error` then says what went wrong, and the device
  // takes nothing more.
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  virtual void Close() {}
  // Closes the device once the user has stopped the output (Esc): a destination that
  // takes nothing is given a moment, not another Esc, and the device then says that
  // what it did not take is lost.
  virtual void CloseStopped() { Close(); }

 protected:
  virtual bool Write(std::string_view bytes) = 0;  // false on failure, with SetError
  void SetError(std::string text) { if (error_.empty()) error_ = std::move(text); }
  virtual std::string_view LineEnd() const = 0;

 private:
  int column_ = 1;
  std::string error_;
};

// An output device opened, or the message that says why it could not be.
using OpenedOutput = outcome::Result<std::unique_ptr<OutputDevice>>;

class Pc {
 public:
  explicit Pc(Clock clock = Clock(), Settings settings = {});
  ~Pc();
  void SetFrontend(Frontend* frontend) { frontend_ = frontend; }

  // ---- Text screen ----
  // The 80x25 colour text mode, white on black, screen cleared, cursor at 1,1.
  void SetTextMode();
  bool graphicsMode() const { return graphics_; }
  void Cls();  // clears the screen of the current mode; cursor to 1,1
  void Locate(int row, int column);
  void ShowCursor(bool visible);
  bool cursorVisible() const { return cursorVisible_; }
  void Color(int foreground);                  // 0..31 (16+ blinking)
  void Color(int foreground, int background);  // background 0..7
  // Prints at the cursor. A character past column 80 continues on the next row; a new
  // row below row 25 scrolls the screen up. Control characters: LF and CR end the row,
  // BEL beeps, BS moves left, others print as they are.
  void Print(std::string_view text);
  void PrintLine(std::string_view text = {});  // text, then a line end
  void NewLine();
  int CursorRow() const { return row_; }
  int CursorColumn() const { return column_; }
  // True after a character was printed in column 80: the cursor stays there and the
  // row wraps only when another character is printed.
  bool wrapPending() const { return wrapPending_; }
  void Beep();
  int beepCount() const { return beeps_; }
  const Cell& CellAt(int row, int column) const;
  std::string RowText(int row) const;  // the 80 characters of a row

  // ---- Graphics (640x200, two colours) ----
  // Switches to the graphics mode; the screen is cleared to black.
  void SetGraphicsMode();
  void PSet(int x, int y, bool on = true);  // off-screen points are ignored
  bool Point(int x, int y) const;
  void Line(int x1, int y1, int x2, int y2);
  // A circle of horizontal radius r; the vertical radius is 5/12 of it.
  void Circle(int cx, int cy, int r);
  // Fills from (x, y) up to set pixels.
  void Paint(int x, int y);
  PixelBlock GetBlock(int x1, int y1, int x2, int y2) const;
  // Inverts every pixel under a set pixel of the block, top-left corner at (x, y).
  void PutXor(int x, int y, const PixelBlock& block);
  VideoBuffer& videoBuffer() { return video_; }
  const VideoBuffer& videoBuffer() const { return video_; }
  void VideoChanged();  // tells the front-end after writing videoBuffer() directly
  // Copies a whole picture into the graphics buffer at once (a block move from memory)
  // and starts the marker plane afresh.
  void LoadVideo(const VideoBuffer& picture);
  // The marker plane, in the layout of the graphics buffer, for the front-ends only: the
  // pixels drawn since the last LoadVideo in this mode (set, lined, circled, filled or
  // placed by exclusive-or; an exclusive-or placed twice leaves no mark). Empty while no
  // picture was loaded since the mode was entered or the screen cleared; a printed
  // character clears the marks of its cell. The graphics buffer never depends on it.
  const VideoBuffer& markPlane() const { return marks_; }
  // What the front-ends draw over the graphics picture (screen/overlay.h): never part
  // of the buffer, the marker plane or the dumps. Cleared with the screen (Cls, and
  // entering either mode).
  void SetOverlay(Overlay overlay);
  const Overlay& overlay() const { return overlay_; }
  void Out(int port, std::uint8_t value);  // the CGA mode-control and colour-select registers
  bool videoOn() const { return videoOn_; }
  int colorSelect() const { return colorSelect_; }

  // ---- Keyboard ----
  Key Inkey();          // takes a waiting key, or kNoKey at once
  Key WaitKey();        // waits for one key, no echo
  void DiscardKeys();   // takes and drops every key already typed
  struct LineOptions {
    bool questionMark = true;  // "? " after the prompt
    bool stayOnRow = false;    // after Enter the cursor stays behind the reply
    std::size_t maxLength = 255;  // longest reply; a reply on the bottom row that must
                                  // not scroll the screen stops short of column 80
  };
  // Prompt, reply echoed with Backspace editing, ended by Enter. At most maxLength
  // characters; a key beyond that, or a two-code key, beeps.
  std::string LineInput(std::string_view prompt, LineOptions options);
  std::string LineInput(std::string_view prompt) { return LineInput(prompt, LineOptions{}); }
  // Function keys (n = 1..10).
  void SetKeyText(int n, std::string text);
  void SetKeyTrap(int n, TrapState state);
  TrapState keyTrap(int n) const;
  // At a test point: true, once, when a press of live key n is pending.
  bool TakeEvent(int n);
  // For front-ends: a key typed on the keyboard (function keys are routed here).
  void Type(Key key);
  // For output devices that wait on their destination: lets the front-end hand over
  // the keys typed meanwhile (Ctrl-C still ends the program); true when an Esc is
  // among the typed keys.
  bool KeysWhileWaiting();
  // For front-ends: how many typed keys wait in the queue.
  std::size_t keysWaiting() const { return typed_.size(); }

  // ---- Clock ----
  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }

  // Waits `milliseconds` through the front-end (see Frontend::Pause); at once without one.
  void Pause(int milliseconds);
  // A program that follows something between the clock's seconds (the tracker tuning a
  // radio to the Doppler shift) asks that a key test finding no key wait at most
  // `milliseconds`; 0 leaves the pace to the front-end.
  void SetKeyTestGap(int milliseconds) { keyTestGapMs_ = milliseconds; }
  int keyTestGapMs() const { return keyTestGapMs_; }

  // ---- Settings ----
  const Settings& settings() const { return settings_; }

  // ---- Streams ----
  // "SCRN:" or "LPT1:". The printer goes to the settings' printer destination: a file
  // the output is appended to (a relative one in the data folder), or "|command" to
  // pipe it into a print command. On failure the message says why.
  OpenedOutput Open(std::string_view device);

  // ---- Ending ----
  // Ends the program and starts `program` ("ORBHOME" or "ORBHOME.BAS") in its place.
  [[noreturn]] void HandOver(std::string_view program);

  // ---- Dumps ----
  std::string TextDump() const;  // 25 lines, trailing blanks cut, each ending in '\n'
  std::string PbmDump() const;   // the 640x200 picture, plain PBM

 private:
  void Changed();
  void PutChar(char ch);
  void ScrollUp();
  void DrawCellGlyph(int row, int column, char ch);
  void Feed(Frontend::Poll why);
  void SetPixel(int x, int y, bool on);
  void InvertPixel(int x, int y);
  void ClearMarks();
  void CursorLeft();
  void ClearCells();

  Frontend* frontend_ = nullptr;
  Clock clock_;
  Settings settings_;
  std::array<Cell, kRows * kColumns> cells_{};
  VideoBuffer video_{};
  VideoBuffer marks_{};
  Overlay overlay_;
  bool marking_ = false;  // a picture was loaded: drawing is recorded in marks_
  bool graphics_ = false;
  bool videoOn_ = true;
  int colorSelect_ = 0;
  int row_ = 1, column_ = 1;
  bool wrapPending_ = false;
  bool afterCr_ = false;  // the last character printed was CR: a LF right after it adds nothing
  bool cursorVisible_ = true;
  int fg_ = 7, bg_ = 0;
  int beeps_ = 0;
  int keyTestGapMs_ = 0;
  std::deque<Key> typed_;
  struct FunctionKey {
    bool hasText = false;
    std::string text;
    TrapState trap = TrapState::Off;
    bool pending = false;
  };
  std::array<FunctionKey, 11> fkeys_{};
};

// Key-by-key entry: prints "?" and moves back onto it, so the first accepted key
// overwrites it. Backspace removes the last character (and does nothing on empty
// text), Enter ends the entry (the text may be empty), an accepted character is
// printed and appended, any other key (two-code keys too) beeps.
struct KeyEntryOptions {
  bool showMarker = true;     // print the "?" marker first
  Key firstKey = kNoKey;      // a key already taken, handled as the first key
};
std::string KeyEntry(Pc& pc, std::string_view accepted, KeyEntryOptions options = {});

// An 8x8 glyph: eight rows, bit 7 the leftmost pixel.
const std::array<std::uint8_t, 8>& Glyph(char ch);

}  // namespace screen
