/*
 * Translates both ways between the PC and a terminal: characters, 8x8 graphics cells and CGA
 * colours go out as Unicode, braille or ASCII and terminal colour numbers, while typed characters
 * and escape sequences come in as PC keys. The work is done by lookups in constant tables with no
 * state kept between calls, so calls may come in any order. On the way out, GraphicsCellChar picks
 * between a printed character and a picture of the pixels. On the way in, KeyForSequence and
 * KeyForModifiedName find a base key and a modifier mask, and ModifiedKey turns that pair into the
 * PC's code.
 */
#include "screen/terminal_render.h"

#include <bit>

namespace screen::terminal {

namespace {

// Code page 437: the characters of the PC's codes 00h..1Fh, 7Fh and 80h..FFh.
constexpr char32_t kLowCodes[32] = {
    U' ',     U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC'};
constexpr char32_t kCode7F = U'\u2302';
// Indexed by code minus 80h and searched in reverse by UnicodeToPcChar, so an entry's position is
// its PC code for output and for typing alike.
constexpr char32_t kHighCodes[128] = {
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0'};

}  // namespace

char32_t PcCharToUnicode(unsigned char code) {
  if (code < 0x20) return kLowCodes[code];
  if (code < 0x7F) return code;
  if (code == 0x7F) return kCode7F;
  return kHighCodes[code - 0x80];
}

// Below 80h a character is its own code; above, the position in kHighCodes gives it, so U+00E9, at
// index 2, becomes 82h. The symbols of kLowCodes and kCode7F are not searched: typing U+2302 gives
// -1.
int UnicodeToPcChar(char32_t ch) {
  if (ch < 0x80) return static_cast<int>(ch);
  for (int i = 0; i < 128; ++i)
    if (kHighCodes[i] == ch) return 0x80 + i;
  return -1;
}

Key KeyForTypedCharacter(char32_t ch) {
  switch (ch) {
    case U'\n':
    case U'\r': return kEnter;
    case 0x7F:
    case 0x08: return kBackspace;
    case kF9Stand: return kF9;
    case kF10Stand: return kF10;
    default: break;
  }
  if (ch < 0x80) return static_cast<Key>(ch);  // Esc and Tab are their own codes
  const int code = UnicodeToPcChar(ch);
  return code < 0 ? kNoKey : code;
}

namespace {

// PC scan codes of the letters A..Z and of the digits 1..9, 0 with Alt.
constexpr int kLetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                                 0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

struct ModifiedCodes {
  Key base;
  int shift, ctrl, alt;  // scan codes, 0: the PC has none (the key itself)
};
// The last two rows are F11 and F12, the only ones with a Shift code; they are spelled out because
// kF11 and kF12 are declared further down.
constexpr ModifiedCodes kModified[] = {
    {kUp, 0, 0x8D, 0x98},    {kDown, 0, 0x91, 0xA0},     {kLeft, 0, 0x73, 0x9B},
    {kRight, 0, 0x74, 0x9D}, {kHome, 0, 0x77, 0x97},     {kEnd, 0, 0x75, 0x9F},
    {kPageUp, 0, 0x84, 0x99}, {kPageDown, 0, 0x76, 0xA1}, {kInsert, 0, 0x92, 0xA2},
    {kDelete, 0, 0x93, 0xA3}, {Extended(0x85), 0x87, 0x89, 0x8B}, {Extended(0x86), 0x88, 0x8A, 0x8C},
};

constexpr Key kF11 = Extended(0x85);
constexpr Key kF12 = Extended(0x86);

// F1..F12 from the number of "CSI n ~".
Key FunctionKeyOfNumber(int n) {
  if (n >= 11 && n <= 15) return kF1 + (n - 11);
  // The numbering has a gap at 16, so F6 starts afresh at 17; 21 gives kF1 + 9, which is F10.
  if (n >= 17 && n <= 21) return kF1 + 5 + (n - 17);
  if (n == 23) return kF11;
  if (n == 24) return kF12;
  return kNoKey;
}

}  // namespace

Key ModifiedKey(Key base, int modifiers) {
  if (base == kNoKey || modifiers == 0) return base;
  // F1..F10 have consecutive codes in each modifier group, so an offset replaces table rows:
  // Ctrl+F3 has n = 2 and gives scan code 60h.
  if (base >= kF1 && base < kF1 + 10) {
    const int n = base - kF1;
    if (modifiers & kCtrl) return Extended(0x5E + n);
    if (modifiers & kAlt) return Extended(0x68 + n);
    return Extended(0x54 + n);
  }
  for (const ModifiedCodes& m : kModified) {
    if (m.base != base) continue;
    // With several modifiers held, Ctrl wins over Alt and Alt over Shift, as for F1..F10 above. A
    // zero entry falls back to the plain key, so Shift+Left is just Left.
    const int scan = (modifiers & kCtrl) ? m.ctrl : (modifiers & kAlt) ? m.alt : m.shift;
    return scan != 0 ? Extended(scan) : base;
  }
  return base;
}

Key AltKey(char32_t ch) {
  if (ch >= U'a' && ch <= U'z') return Extended(kLetterScan[ch - U'a']);
  if (ch >= U'A' && ch <= U'Z') return Extended(kLetterScan[ch - U'A']);
  if (ch >= U'1' && ch <= U'9') return Extended(0x78 + static_cast<int>(ch - U'1'));
  // On the PC's number row 0 follows 9, so its code comes after the 80h of '9' and not before the
  // 78h of '1'.
  if (ch == U'0') return Extended(0x81);
  if (ch == U'-') return Extended(0x82);
  if (ch == U'=') return Extended(0x83);
  return kNoKey;
}

// Collects up to two numbers, then lets the final byte choose the key. For '[' and "1;5D" the
// numbers are 1 and 5, the mask is 4 (kCtrl), and 'D' leads to ModifiedKey(kLeft, kCtrl), scan
// code 73h.
Key KeyForSequence(char intro, std::string_view body) {
  if (body.empty()) return kNoKey;
  const char final = body.back();
  // The numbers before the final byte: "1;5" is key 1, modifier parameter 5.
  int numbers[2] = {0, 0};
  int count = 0;
  for (std::size_t i = 0; i + 1 < body.size(); ++i) {
    const char c = body[i];
    if (c >= '0' && c <= '9') {
      if (count >= 2) return kNoKey;
      // Checked before another digit is added, so a number stops at 10009 at most and a long run
      // of digits cannot overflow the int.
      if (numbers[count] > 1000) return kNoKey;
      numbers[count] = numbers[count] * 10 + (c - '0');
    } else if (c == ';') {
      if (++count >= 2) return kNoKey;
    } else {
      return kNoKey;  // private or intermediate bytes: mouse reports and the like
    }
  }
  // The parameter is the mask plus 1; a missing one (0) and an explicit 1 both mean no modifiers.
  int modifiers = numbers[1] >= 2 ? numbers[1] - 1 : 0;
  if (intro == 'O') {
    switch (final) {
      case 'A': return ModifiedKey(kUp, modifiers);
      case 'B': return ModifiedKey(kDown, modifiers);
      case 'C': return ModifiedKey(kRight, modifiers);
      case 'D': return ModifiedKey(kLeft, modifiers);
      case 'H': return ModifiedKey(kHome, modifiers);
      case 'F': return ModifiedKey(kEnd, modifiers);
      case 'P': case 'Q': case 'R': case 'S': return ModifiedKey(kF1 + (final - 'P'), modifiers);
      case 'M': return kEnter;  // the keypad's Enter
      // rxvt: Ctrl with the arrows.
      case 'a': return ModifiedKey(kUp, kCtrl);
      case 'b': return ModifiedKey(kDown, kCtrl);
      case 'c': return ModifiedKey(kRight, kCtrl);
      case 'd': return ModifiedKey(kLeft, kCtrl);
      default: return kNoKey;
    }
  }
  if (intro != '[') return kNoKey;
  switch (final) {
    case 'A': return ModifiedKey(kUp, modifiers);
    case 'B': return ModifiedKey(kDown, modifiers);
    case 'C': return ModifiedKey(kRight, modifiers);
    case 'D': return ModifiedKey(kLeft, modifiers);
    case 'H': return ModifiedKey(kHome, modifiers);
    case 'F': return ModifiedKey(kEnd, modifiers);
    case 'P': case 'Q': case 'R': case 'S': return ModifiedKey(kF1 + (final - 'P'), modifiers);
    case 'Z': return Extended(0x0F);  // Shift+Tab
    // rxvt: Shift with the arrows.
    case 'a': return kUp;
    case 'b': return kDown;
    case 'c': return kRight;
    case 'd': return kLeft;
    case '~': case '^': case '$': case '@': {
      // Here the final byte itself carries the modifier, added to whatever the parameter gave:
      // "5^" is Ctrl+PgUp, scan code 84h.
      if (final == '^') modifiers |= kCtrl;
      if (final == '$') modifiers |= kShift;
      if (final == '@') modifiers |= kCtrl | kShift;
      Key base = kNoKey;
      switch (numbers[0]) {
        case 1: case 7: base = kHome; break;
        case 2: base = kInsert; break;
        case 3: base = kDelete; break;
        case 4: case 8: base = kEnd; break;
        case 5: base = kPageUp; break;
        case 6: base = kPageDown; break;
        // A missing or unknown number ends as kNoKey, which ModifiedKey returns unchanged whatever
        // the modifiers.
        default: base = FunctionKeyOfNumber(numbers[0]); break;
      }
      return ModifiedKey(base, modifiers);
    }
    default: return kNoKey;
  }
}

Key KeyForModifiedName(std::string_view name) {
  struct Named {
    std::string_view name;
    Key key;
  };
  static constexpr Named kNames[] = {{"kUP", kUp},     {"kDN", kDown},   {"kLFT", kLeft},  {"kRIT", kRight},
                                     {"kHOM", kHome},  {"kEND", kEnd},   {"kPRV", kPageUp}, {"kNXT", kPageDown},
                                     {"kIC", kInsert}, {"kDC", kDelete}};
  for (const Named& n : kNames) {
    // substr stops at the end of a short name, which then simply fails to match. No entry is the
    // beginning of another, so the first match settles the key.
    if (name.substr(0, n.name.size()) != n.name) continue;
    const std::string_view rest = name.substr(n.name.size());
    if (rest.empty()) return ModifiedKey(n.key, kShift);  // the shifted key of terminfo
    // The digit is the mask plus 1, so '2'..'8' cover each combination of Shift, Alt and Ctrl:
    // "kUP3" gives mask 2, Alt+Up.
    if (rest.size() == 1 && rest[0] >= '2' && rest[0] <= '8') return ModifiedKey(n.key, rest[0] - '1');
    return kNoKey;
  }
  return kNoKey;
}

std::array<std::uint8_t, 8> CellPixels(const VideoBuffer& video, int row, int column) {
  std::array<std::uint8_t, 8> pixels{};
  const int x = 8 * (column - 1);
  // PixelByte is asked for every pixel row, so nothing here relies on how the buffer orders its
  // rows. Row 2, column 3 reads from x = 16, y = 8..15; the position is not range-checked.
  for (int dy = 0; dy < 8; ++dy)
    pixels[static_cast<std::size_t>(dy)] = video[static_cast<std::size_t>(PixelByte(x, 8 * (row - 1) + dy))];
  return pixels;
}

char32_t BrailleForCell(const std::array<std::uint8_t, 8>& pixels) {
  // Braille dot bits by dot row (0..3, each two pixel rows) for the left and right
  // column of dots: dots 1,2,3,7 on the left and 4,5,6,8 on the right.
  constexpr unsigned kLeft[4] = {0x01, 0x02, 0x04, 0x40};
  constexpr unsigned kRight[4] = {0x08, 0x10, 0x20, 0x80};
  unsigned dots = 0;
  for (std::size_t dotRow = 0; dotRow < 4; ++dotRow) {
    // Merging two pixel rows leaves one nibble per dot: the high one is the left four pixels, the
    // low one the right four. If only the bottom right pixel is set, the last pass adds 80h and
    // the result is U+2880.
    const unsigned both = pixels[2 * dotRow] | pixels[2 * dotRow + 1];
    if (both & 0xF0) dots |= kLeft[dotRow];
    if (both & 0x0F) dots |= kRight[dotRow];
  }
  return 0x2800 + dots;
}

char ShadeForCell(const std::array<std::uint8_t, 8>& pixels) {
  int set = 0;
  for (std::uint8_t byte : pixels) set += std::popcount(byte);
  if (set == 0) return ' ';
  if (set <= 4) return '.';
  if (set <= 15) return ':';
  return '#';
}

char32_t GraphicsCellChar(const Cell& cell, const std::array<std::uint8_t, 8>& pixels, bool utf8) {
  // Comparing with the glyph detects drawing over a printed character: one changed pixel is enough
  // to make the cell a picture.
  if (cell.text && pixels == Glyph(cell.ch)) {
    // Going through unsigned char keeps codes from 80h up positive where char is signed, so they
    // reach the right table entry.
    const auto code = static_cast<unsigned char>(cell.ch);
    if (utf8) return PcCharToUnicode(code);
    return code >= 0x20 && code < 0x7F ? code : (code == 0 ? U' ' : U'?');
  }
  bool any = false;
  for (std::uint8_t byte : pixels) any = any || byte != 0;
  // Tested before the picture is chosen, so that an empty cell is an ordinary space and not the
  // dotless braille character U+2800.
  if (!any) return U' ';
  return utf8 ? BrailleForCell(pixels) : static_cast<char32_t>(ShadeForCell(pixels));
}

int CgaTo256(int cga) {
  constexpr int kPalette[16] = {16, 19, 34, 37, 124, 127, 130, 248,
                                240, 63, 83, 87, 203, 207, 227, 231};
  // The mask keeps the index inside the table and drops higher bits, such as those of the blinking
  // colours from 16 up: 17 is shown as 1.
  return kPalette[cga & 15];
}

int CgaToCurses16(int cga) {
  // CGA order: black, blue, green, cyan, red, magenta, brown, grey; curses order:
  // black, red, green, yellow, blue, magenta, cyan, white.
  constexpr int kBase[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  // The low three bits are reordered and the brightness bit is carried over: CGA 12, bright red,
  // becomes 1 + 8 = 9.
  return kBase[cga & 7] + (cga & 8);
}

}  // namespace screen::terminal
