// Drives a program's window on an X display for the window front-end's tests, through
// the display's own input and picture:
//
//   x11_driver wait TITLE SECONDS     waits until a window of that title is shown
//   x11_driver keys TITLE KEY...      types keys into it with the XTEST extension: key
//                                     names as X names them (Return, Escape, BackSpace,
//                                     F9, ...), or "text:..." for digits, letters
//                                     (capitals with Shift held), '-', '.' and ' '
//   x11_driver ctrl TITLE LETTER      the letter with Control held
//   x11_driver shot TITLE FILE.ppm    the window's picture (binary PPM)
//   x11_driver close TITLE            asks the window to close, as a window manager does
//   x11_driver resize TITLE W H       makes the window W x H pixels, as a window manager does
//   x11_driver compare FILE.ppm FILE.pbm RRGGBB
//                                     the window's picture is the PBM at whole scale
//                                     factors: every pixel a block of its colour (set:
//                                     RRGGBB, else black); prints the factors
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "file_read/file_read.h"

namespace {

// Windows come and go while the tree is walked (a program ending, another starting): a
// request about one that is gone fails, and the walk goes on.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

Window FindWindow(Display* display, Window root, const std::string& title) {
  char* name = nullptr;
  if (XFetchName(display, root, &name) != 0 && name != nullptr) {
    const bool match = title == name;
    XFree(name);
    if (match) {
      XWindowAttributes attributes;
      if (XGetWindowAttributes(display, root, &attributes) != 0 && attributes.map_state == IsViewable) return root;
    }
  }
  Window parent = 0, rootReturn = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, root, &rootReturn, &parent, &children, &count) == 0) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && found == 0; ++i) found = FindWindow(display, children[i], title);
  if (children != nullptr) XFree(children);
  return found;
}

Window WaitWindow(Display* display, const std::string& title, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    Window w = FindWindow(display, DefaultRootWindow(display), title);
    if (w != 0) return w;
    if (std::chrono::steady_clock::now() > end) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

void Tap(Display* display, KeySym sym, bool control, bool shift = false) {
  const KeyCode code = XKeysymToKeycode(display, sym);
  const KeyCode ctrl = XKeysymToKeycode(display, XK_Control_L);
  const KeyCode shiftKey = XKeysymToKeycode(display, XK_Shift_L);
  if (control) XTestFakeKeyEvent(display, ctrl, True, 0);
  if (shift) XTestFakeKeyEvent(display, shiftKey, True, 0);
  XTestFakeKeyEvent(display, code, True, 0);
  XTestFakeKeyEvent(display, code, False, 0);
  if (shift) XTestFakeKeyEvent(display, shiftKey, False, 0);
  if (control) XTestFakeKeyEvent(display, ctrl, False, 0);
  XSync(display, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
}

KeySym SymOfChar(char c) {
  switch (c) {
    case '-': return XK_minus;
    case '.': return XK_period;
    case ' ': return XK_space;
    default: break;
  }
  const char name[2] = {c, '\0'};
  return XStringToKeysym(name);
}

bool Focus(Display* display, Window w) {
  XRaiseWindow(display, w);
  XSetInputFocus(display, w, RevertToParent, CurrentTime);
  XSync(display, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return true;
}

int Shot(Display* display, Window w, const std::string& path) {
  XWindowAttributes attributes;
  XGetWindowAttributes(display, w, &attributes);
  XImage* image = XGetImage(display, w, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) {
    std::cerr << "x11_driver: cannot read the window's picture\n";
    return 1;
  }
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << attributes.width << " " << attributes.height << "\n255\n";
  for (int y = 0; y < attributes.height; ++y)
    for (int x = 0; x < attributes.width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      const char rgb[3] = {static_cast<char>((p & image->red_mask) >> 16), static_cast<char>((p & image->green_mask) >> 8),
                           static_cast<char>(p & image->blue_mask)};
      out.write(rgb, 3);
    }
  XDestroyImage(image);
  return out ? 0 : 1;
}

// Reads the next whitespace-separated token of a PNM header (comments skipped).
std::string Token(std::istream& in) {
  std::string token;
  char c;
  while (in.get(c)) {
    if (c == '#') {
      std::string rest;
      std::getline(in, rest);
      continue;
    }
    if (std::isspace(static_cast<unsigned char>(c))) {
      if (!token.empty()) break;
      continue;
    }
    token += c;
  }
  return token;
}

int Compare(const std::string& ppmPath, const std::string& pbmPath, const std::string& hex) {
  std::istringstream ppm(file_read::ReadWholeFile(ppmPath).bytes), pbm(file_read::ReadWholeFile(pbmPath).bytes);
  if (Token(ppm) != "P6" || Token(pbm) != "P1") {
    std::cerr << "x11_driver: not a PPM and a plain PBM\n";
    return 1;
  }
  const int width = std::stoi(Token(ppm)), height = std::stoi(Token(ppm));
  Token(ppm);  // 255
  const int pw = std::stoi(Token(pbm)), ph = std::stoi(Token(pbm));
  std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  ppm.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
  std::vector<int> bits;
  char c;
  while (pbm.get(c))
    if (c == '0' || c == '1') bits.push_back(c - '0');
  if (bits.size() != static_cast<std::size_t>(pw * ph)) {
    std::cerr << "x11_driver: the PBM holds " << bits.size() << " pixels, not " << pw * ph << "\n";
    return 1;
  }
  if (width % pw != 0 || height % ph != 0) {
    std::cerr << "x11_driver: the window is " << width << "x" << height << ", no whole multiple of " << pw << "x"
              << ph << "\n";
    return 1;
  }
  const int sx = width / pw, sy = height / ph;
  const unsigned long on = std::stoul(hex, nullptr, 16);
  int wrong = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3];
      const unsigned long got = (static_cast<unsigned long>(p[0]) << 16) | (static_cast<unsigned long>(p[1]) << 8) | p[2];
      const unsigned long want = bits[static_cast<std::size_t>((y / sy) * pw + x / sx)] != 0 ? on : 0;
      if (got != want && ++wrong <= 5)
        std::cerr << "x11_driver: window pixel " << x << "," << y << " is " << std::hex << got << ", not " << want
                  << std::dec << "\n";
    }
  std::cout << sx << "x" << sy << "\n";
  return wrong == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: x11_driver wait|keys|ctrl|shot|resize|close|compare ...\n";
    return 2;
  }
  const std::string command = argv[1];
  if (command == "compare") return argc == 5 ? Compare(argv[2], argv[3], argv[4]) : 2;
  XSetErrorHandler(IgnoreError);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::cerr << "x11_driver: no display\n";
    return 2;
  }
  const std::string title = argv[2];
  const double seconds = command == "wait" && argc > 3 ? std::atof(argv[3]) : 5;
  const Window w = WaitWindow(display, title, seconds);
  if (w == 0) {
    std::cerr << "x11_driver: no window titled " << title << "\n";
    return 1;
  }
  if (command == "wait") return 0;
  if (command == "shot") return argc == 4 ? Shot(display, w, argv[3]) : 2;
  if (command == "resize") {
    if (argc != 5) return 2;
    XResizeWindow(display, w, static_cast<unsigned>(std::atoi(argv[3])), static_cast<unsigned>(std::atoi(argv[4])));
    XSync(display, False);
    return 0;
  }
  if (command == "close") {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = w;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, w, False, NoEventMask, &event);
    XSync(display, False);
    return 0;
  }
  Focus(display, w);
  if (command == "ctrl") {
    if (argc != 4) return 2;
    Tap(display, SymOfChar(argv[3][0]), true);
    return 0;
  }
  if (command != "keys") return 2;
  for (int i = 3; i < argc; ++i) {
    const std::string key = argv[i];
    if (key.rfind("text:", 0) == 0) {
      for (char ch : key.substr(5)) {
        const bool capital = ch >= 'A' && ch <= 'Z';
        Tap(display, SymOfChar(capital ? static_cast<char>(ch - 'A' + 'a') : ch), false, capital);
      }
      continue;
    }
    const KeySym sym = XStringToKeysym(key.c_str());
    if (sym == NoSymbol) {
      std::cerr << "x11_driver: no key named " << key << "\n";
      return 2;
    }
    Tap(display, sym, false);
  }
  XCloseDisplay(display);
  return 0;
}
