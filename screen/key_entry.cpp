// Key-by-key entry of a short text from a set of accepted characters.
#include "screen/pc.h"

namespace screen {

// Enter and Backspace are tested before the accepted set, so listing them in it has no effect.
std::string KeyEntry(Pc& pc, std::string_view accepted, KeyEntryOptions options) {
  if (options.showMarker) pc.Print("?\b");
  std::string text;
  Key key = options.firstKey;
  for (;;) {
    if (key == kNoKey) key = pc.WaitKey();
    if (key == kEnter) return text;
    if (key == kBackspace) {
      if (!text.empty()) {
        text.pop_back();
        // Steps back, blanks the character, then steps back again.
        pc.Print("\b \b");
      }
    } else if (!IsExtended(key) && key >= 0 && key <= 0xFF &&
               accepted.find(static_cast<char>(key)) != std::string_view::npos) {
      text += static_cast<char>(key);
      pc.Print(std::string(1, static_cast<char>(key)));
    } else {
      pc.Beep();
    }
    // Without this reset the same key, firstKey included, would be handled again forever.
    key = kNoKey;
  }
}

}  // namespace screen
