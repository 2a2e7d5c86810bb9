// Key codes as the PC delivers them: one code for an ordinary key, and for a key that
// arrives as two codes (NUL, then a scan code: arrows, function keys) 100h + the scan code.
#pragma once

namespace screen {

using Key = int;

constexpr Key kNoKey = -1;
constexpr Key kBackspace = 0x08;
constexpr Key kTab = 0x09;
constexpr Key kEnter = 0x0D;
constexpr Key kEsc = 0x1B;
constexpr Key kCtrlS = 0x13;  // holds a running table until the next key, as Pause does

constexpr Key Extended(int scanCode) { return 0x100 | scanCode; }
constexpr bool IsExtended(Key key) { return key >= 0x100; }

constexpr Key kF1 = Extended(0x3B);
constexpr Key kF9 = Extended(0x43);
constexpr Key kF10 = Extended(0x44);
constexpr Key kUp = Extended(0x48);
constexpr Key kLeft = Extended(0x4B);
constexpr Key kRight = Extended(0x4D);
constexpr Key kDown = Extended(0x50);
constexpr Key kHome = Extended(0x47);
constexpr Key kEnd = Extended(0x4F);
constexpr Key kPageUp = Extended(0x49);
constexpr Key kPageDown = Extended(0x51);
constexpr Key kInsert = Extended(0x52);
constexpr Key kDelete = Extended(0x53);
// The Pause key, from the front-ends that receive it (the window; the key script's
// <Pause>); terminals mostly keep it to themselves, Ctrl-S does the same.
constexpr Key kPause = Extended(0x45);

// The state of a function key's event: Off, a press is not an event (it types the
// key's text, or arrives as its two-code key when no text is set); Live, a press is
// served at the program's next test point; Held, a press is remembered and served when
// the key is made live again.
enum class TrapState { Off, Live, Held };

}  // namespace screen
