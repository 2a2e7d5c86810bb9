// The desktop window the window front-end draws in: a plugin (orbit-window.so, SDL2)
// that a program loads only when it is asked to run in a window, so that no other run
// loads SDL2 and the display, sound and input libraries it brings. The window
// front-end (screen/window_frontend.cpp) does everything else: the PC's picture, the
// PC's keys, the pacing.
//
// The plugin and the programs are built together; kInterfaceVersion guards against a
// plugin left from another build.
#pragma once

#include <cstddef>
#include <cstdint>

namespace window_plugin {

inline constexpr int kInterfaceVersion = 2;  // 2: Show takes pictures of any size
inline constexpr const char* kPluginFile = "orbit-window.so";
inline constexpr const char* kOpenSymbol = "orbit_window_open";

// The keys with a name of their own; F1 to F10 are F1 + 0 .. F1 + 9.
enum class KeyName : int {
  None = 0,
  Enter,
  Backspace,
  Tab,
  Escape,
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  PageUp,
  PageDown,
  Insert,
  Delete,
  Pause,
  F1,
};

struct Event {
  enum class Kind {
    Other,    // nothing the front-end acts on
    Closed,   // the window was closed
    Changed,  // the window was shown, moved, resized or uncovered: draw it again
    Key,      // a key went down: `key`, `ctrl`, `letter`
    Text,     // typed text: `text`, UTF-8, NUL-terminated
  };
  Kind kind = Kind::Other;
  KeyName key = KeyName::None;
  bool ctrl = false;  // Ctrl held
  char letter = 0;    // 'a'..'z' for a letter key, else 0
  char text[32] = {};
};

class Device {
 public:
  virtual ~Device() = default;
  // The next event: waits up to `timeoutMs` for one (0: only one already there). False
  // when none came.
  virtual bool NextEvent(int timeoutMs, Event& event) = 0;
  // The size of the window's drawing area, in pixels.
  virtual void DrawingSize(int& width, int& height) = 0;
  // Shows the picture `rgb` (`width` x `height` pixels of 0xRRGGBB, row by row) scaled
  // into the rectangle at `x`, `y` of `w` x `h` pixels, on black.
  virtual void Show(const std::uint32_t* rgb, int width, int height, int x, int y, int w, int h) = 0;
  // A square wave of `hz` for `ms`, unless the last one is still sounding; nothing
  // without a sound device.
  virtual void Beep(int hz, int ms) = 0;
};

// How large the window opens, from the usable size of the display (0 x 0 when it
// cannot be told).
using SizeRule = void (*)(int usableWidth, int usableHeight, int* width, int* height);

// The plugin's one function (kOpenSymbol): opens a window titled `title` that shows a
// `pictureWidth` x `pictureHeight` picture. Null, with the reason in `error` (at most
// `errorSize` bytes with its NUL), when there is no display to open it on or `version`
// is not the plugin's kInterfaceVersion.
using OpenFunction = Device* (*)(int version, const char* title, int pictureWidth, int pictureHeight,
                                 SizeRule size, char* error, std::size_t errorSize);

}  // namespace window_plugin
