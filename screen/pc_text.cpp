// The text screen of the virtual PC: cells, cursor, colours, printing and scrolling,
// and the dumps of the final screen.
#include <algorithm>
#include <cstring>

#include "screen/pc.h"

namespace screen {

namespace {
// Turns a 1-based row and column into an index: (1, 1) is 0 and (2, 1) is kColumns. Nothing is
// checked here, so callers must stay in range.
std::size_t CellIndex(int row, int column) {
  return static_cast<std::size_t>((row - 1) * kColumns + (column - 1));
}
}  // namespace

Pc::Pc(Clock clock, Settings settings) : clock_(clock), settings_(std::move(settings)) { ClearCells(); }

Pc::~Pc() = default;

void Pc::Changed() {
  if (frontend_ != nullptr) frontend_->Changed(*this);
}

void Pc::Feed(Frontend::Poll why) {
  if (frontend_ != nullptr) frontend_->Feed(*this, why);
}

void Pc::ClearCells() {
  Cell blank;
  blank.fg = static_cast<std::uint8_t>(fg_);
  blank.bg = static_cast<std::uint8_t>(bg_);
  cells_.fill(blank);
}

// graphics_ goes false first, so Cls will not touch video_; that is why the pixels are zeroed
// here. The colours are set before Cls, which fills the blank cells with them.
void Pc::SetTextMode() {
  graphics_ = false;
  videoOn_ = true;
  colorSelect_ = 0;  // black border
  fg_ = 7;
  bg_ = 0;
  cursorVisible_ = true;
  video_.fill(0);
  ClearMarks();
  Cls();
}

void Pc::Cls() {
  ClearCells();
  if (graphics_) video_.fill(0);
  ClearMarks();
  overlay_ = Overlay{};
  row_ = 1;
  column_ = 1;
  wrapPending_ = false;
  afterCr_ = false;
  Changed();
}

// Positions out of range are pulled to the nearest edge, which keeps the cursor valid for the
// unchecked CellIndex in PutChar. Dropping afterCr_ lets a '\n' printed next move down even if a
// '\r' came before.
void Pc::Locate(int row, int column) {
  row_ = std::clamp(row, 1, kRows);
  column_ = std::clamp(column, 1, kColumns);
  wrapPending_ = false;
  afterCr_ = false;
  Changed();
}

void Pc::ShowCursor(bool visible) {
  cursorVisible_ = visible;
  Changed();
}

void Pc::Color(int foreground) { fg_ = foreground & 31; }

void Pc::Color(int foreground, int background) {
  fg_ = foreground & 31;
  bg_ = background & 7;
}

void Pc::ScrollUp() {
  std::copy(cells_.begin() + kColumns, cells_.end(), cells_.begin());
  Cell blank;
  blank.fg = static_cast<std::uint8_t>(fg_);
  blank.bg = static_cast<std::uint8_t>(bg_);
  std::fill(cells_.end() - kColumns, cells_.end(), blank);
  if (graphics_) {
    // Every pixel row moves up by one text row (8 pixel rows); the last 8 are cleared.
    // The marker plane moves with the picture.
    for (VideoBuffer* plane : {&video_, &marks_}) {
      // Going from top to bottom matters: row y + 8 is read before it is overwritten itself. Each
      // row is addressed through PixelByte, so the rows need not follow one another in the buffer.
      for (int y = 0; y < kPixelHeight; ++y) {
        std::uint8_t* to = &(*plane)[static_cast<std::size_t>(PixelByte(0, y))];
        if (y + 8 < kPixelHeight)
          std::memcpy(to, &(*plane)[static_cast<std::size_t>(PixelByte(0, y + 8))], kColumns);
        else
          std::memset(to, 0, kColumns);
      }
    }
  }
}

void Pc::NewLine() {
  wrapPending_ = false;
  column_ = 1;
  if (row_ < kRows)
    ++row_;
  else
    ScrollUp();
  Changed();
}

// With a wrap pending the cursor stands logically past the last column, so a step left only
// cancels the wrap. In the top left corner nothing moves.
void Pc::CursorLeft() {
  if (wrapPending_) {
    wrapPending_ = false;
  } else if (column_ > 1) {
    --column_;
  } else if (row_ > 1) {
    --row_;
    column_ = kColumns;
  }
}

void Pc::PutChar(char ch) {
  if (wrapPending_) NewLine();
  Cell& cell = cells_[CellIndex(row_, column_)];
  cell.ch = ch;
  cell.fg = static_cast<std::uint8_t>(fg_);
  cell.bg = static_cast<std::uint8_t>(bg_);
  cell.text = graphics_;
  if (graphics_) DrawCellGlyph(row_, column_, ch);
  // The wrap is put off until the next character, so filling the bottom right cell does not scroll
  // the screen yet.
  if (column_ == kColumns)
    wrapPending_ = true;
  else
    ++column_;
}

// afterCr_ outlives the call, so a '\r' and a '\n' in separate calls still make one new line.
// Empty text returns without touching it.
void Pc::Print(std::string_view text) {
  if (text.empty()) return;
  for (char ch : text) {
    bool wasCr = afterCr_;
    afterCr_ = false;
    switch (ch) {
      case '\r':
        NewLine();
        afterCr_ = true;
        break;
      case '\n':
        if (!wasCr) NewLine();
        break;
      case '\a':
        Beep();
        break;
      case '\b':
        CursorLeft();
        break;
      default:
        PutChar(ch);
        break;
    }
  }
  Changed();
}

// Text that exactly fills the row leaves a wrap pending, which NewLine absorbs, so no blank line
// follows.
void Pc::PrintLine(std::string_view text) {
  Print(text);
  NewLine();
}

void Pc::Beep() {
  ++beeps_;
  if (frontend_ != nullptr) frontend_->Beep();
}

const Cell& Pc::CellAt(int row, int column) const {
  static const Cell kOutside;
  if (row < 1 || row > kRows || column < 1 || column > kColumns) return kOutside;
  return cells_[CellIndex(row, column)];
}

std::string Pc::RowText(int row) const {
  std::string text;
  text.reserve(kColumns);
  for (int c = 1; c <= kColumns; ++c) text += CellAt(row, c).ch;
  return text;
}

std::string Pc::TextDump() const {
  std::string dump;
  for (int r = 1; r <= kRows; ++r) {
    std::string line;
    for (int c = 1; c <= kColumns; ++c) {
      const Cell& cell = CellAt(r, c);
      line += (graphics_ && !cell.text) ? ' ' : cell.ch;
    }
    // For a blank row the search gives npos, and npos + 1 is 0, so the whole line is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    dump += line;
    dump += '\n';
  }
  return dump;
}

std::string Pc::PbmDump() const {
  std::string pbm = "P1\n640 200\n";
  pbm.reserve(pbm.size() + kPixelWidth * kPixelHeight + kPixelHeight * 10);
  // 640 pixels make nine lines of 70 and one of 10, hence the ten line ends per pixel row reserved
  // above.
  constexpr int kLineLength = 70;
  for (int y = 0; y < kPixelHeight; ++y) {
    for (int x = 0; x < kPixelWidth; ++x) {
      pbm += Point(x, y) ? '1' : '0';
      if ((x + 1) % kLineLength == 0 || x + 1 == kPixelWidth) pbm += '\n';
    }
  }
  return pbm;
}

}  // namespace screen
