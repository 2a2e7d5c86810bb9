// How the terminal front-end turns the PC's screen into terminal characters (the PC
// character set, the braille and ASCII pictures of 8x8 graphics cells, the colours) and
// typed characters into the PC's keys.
// Plain functions, so they can be checked without a terminal.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "screen/pc.h"

namespace screen::terminal {

// The Unicode character that shows PC character `code` (code page 437); NUL shows as a
// blank.
char32_t PcCharToUnicode(unsigned char code);
// The PC character of a typed Unicode character, or -1 when the PC has none.
int UnicodeToPcChar(char32_t ch);

// The PC key of a character typed in the terminal, or kNoKey when the PC has none:
// CR and LF are Enter, DEL and BS Backspace; Ctrl-N and Ctrl-T stand for F9 and F10,
// which some terminals keep for themselves; other characters are their PC character.
constexpr char32_t kF9Stand = 0x0E;   // Ctrl-N
constexpr char32_t kF10Stand = 0x14;  // Ctrl-T
Key KeyForTypedCharacter(char32_t ch);

// Modifier keys held with a key, as terminals report them (xterm's parameter minus 1).
constexpr int kShift = 1;
constexpr int kAlt = 2;
constexpr int kCtrl = 4;

// The PC key of `base` (an arrow, Home, End, PgUp, PgDn, Ins, Del, F1..F12) held with
// the modifiers: the PC's own code for Ctrl (Ctrl+Left is 173h) or Alt (Alt+Up 198h)
// where it has one, Shift+F1..F10 and so on likewise; otherwise the key itself.
Key ModifiedKey(Key base, int modifiers);

// Alt held with a typed character: the PC's Alt code of a letter, digit, '-' or '='
// (Alt+A is 11Eh, Alt+1 178h), or kNoKey, for a key the PC has no Alt code of.
Key AltKey(char32_t ch);

// The PC key of a terminal's key sequence that the terminal description did not name:
// `intro` '[' (CSI) or 'O' (SS3), `body` the bytes after it up to and including the
// final byte ("1;5D" is Ctrl+Left). kNoKey for a sequence that is no key (focus and
// mouse reports) or not known: it is ignored, never taken for Esc.
Key KeyForSequence(char intro, std::string_view body);

// The PC key of a curses key name for a key with modifiers ("kLFT5": Ctrl+Left,
// "kUP3": Alt+Up, "kRIT": Shift+Right), or kNoKey.
Key KeyForModifiedName(std::string_view name);

// The eight bytes of the 8x8 cell at text row `row`, column `column` (from 1) of the
// graphics buffer, top row first, bit 7 the leftmost pixel.
std::array<std::uint8_t, 8> CellPixels(const VideoBuffer& video, int row, int column);

// The braille character (U+2800..U+28FF) of an 8x8 cell: each of its 2x4 dots stands
// for a block 4 pixels wide and 2 high, and is set when any pixel of the block is set.
char32_t BrailleForCell(const std::array<std::uint8_t, 8>& pixels);
// The ASCII shading of an 8x8 cell by how many of its 64 pixels are set:
// ' ' none, '.' 1..4, ':' 5..15, '#' 16 or more.
char ShadeForCell(const std::array<std::uint8_t, 8>& pixels);

// What one graphics cell shows: the character printed there while its pixels still
// are that character's glyph, else a picture of the pixels (blank when none is set).
// `utf8` chooses braille over ASCII shading.
char32_t GraphicsCellChar(const Cell& cell, const std::array<std::uint8_t, 8>& pixels, bool utf8);

// The colour number of CGA colour 0..15 in the 256-colour palette of xterm-like
// terminals (the 6x6x6 cube and the grey ramp), the closest there is to the CGA's.
int CgaTo256(int cga);
// The curses colour (COLOR_BLACK..COLOR_WHITE, +8 for bright) of CGA colour 0..15.
int CgaToCurses16(int cga);

// Whether the blinking cells show their character at `milliseconds` (monotonic):
// half a second on, half a second off.
constexpr bool BlinkVisible(std::int64_t milliseconds) { return (milliseconds / 500) % 2 == 0; }

}  // namespace screen::terminal
