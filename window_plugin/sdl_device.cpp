// The window plugin: a resizable SDL2 window with one streaming texture the picture is
// scaled from with sharp pixels, SDL's events turned into window_plugin::Event, and the beep
// on SDL's sound device, opened at the first beep.
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "window_plugin/window_device.h"

namespace window_plugin {

namespace {

// Samples per second, in one channel; Beep derives both the length and the pitch of its wave from
// it.
constexpr int kAudioRate = 22050;
constexpr std::int16_t kBeepAmplitude = 6000;

// The function keys are mapped by offset, which needs SDLK_F1 to SDLK_F10 to be consecutive: F5
// becomes KeyName::F1 + 4. F11, F12 and keys not listed give None.
KeyName NameOf(SDL_Keycode sym) {
  if (sym >= SDLK_F1 && sym <= SDLK_F10) return static_cast<KeyName>(static_cast<int>(KeyName::F1) + (sym - SDLK_F1));
  switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyName::Enter;
    case SDLK_BACKSPACE: return KeyName::Backspace;
    case SDLK_TAB: return KeyName::Tab;
    case SDLK_ESCAPE: return KeyName::Escape;
    case SDLK_UP: return KeyName::Up;
    case SDLK_DOWN: return KeyName::Down;
    case SDLK_LEFT: return KeyName::Left;
    case SDLK_RIGHT: return KeyName::Right;
    case SDLK_HOME: return KeyName::Home;
    case SDLK_END: return KeyName::End;
    case SDLK_PAGEUP: return KeyName::PageUp;
    case SDLK_PAGEDOWN: return KeyName::PageDown;
    case SDLK_INSERT: return KeyName::Insert;
    case SDLK_DELETE: return KeyName::Delete;
    case SDLK_PAUSE: return KeyName::Pause;
    default: return KeyName::None;
  }
}

// Owns the SDL handles and, through its destructor, SDL itself, so it cannot be copied. The other
// methods count on an Open that returned true; after a failed one the object is only fit to be
// deleted.
class SdlDevice final : public Device {
 public:
  SdlDevice() = default;
  ~SdlDevice() override;
  SdlDevice(const SdlDevice&) = delete;
  SdlDevice& operator=(const SdlDevice&) = delete;

  bool Open(const char* title, int pictureWidth, int pictureHeight, SizeRule size, std::string& error);
  bool NextEvent(int timeoutMs, Event& event) override;
  void DrawingSize(int& width, int& height) override;
  void Show(const std::uint32_t* rgb, int width, int height, int x, int y, int w, int h) override;
  void Beep(int hz, int ms) override;

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  // The size texture_ was made with, kept so that Show knows when a picture needs another one.
  int textureWidth_ = 0, textureHeight_ = 0;
  SDL_AudioDeviceID audio_ = 0;
  // Set at the first beep whatever comes of it, so a machine without sound is not asked again at
  // each beep.
  bool audioTried_ = false;
};

// Each failure returns at once with the reason in `error` and leaves what was already created to
// the destructor.
bool SdlDevice::Open(const char* title, int pictureWidth, int pictureHeight, SizeRule size, std::string& error) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // whole factors, sharp pixels
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");    // SIGINT and SIGTERM end the process as usual
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("no display to open a window on (") + SDL_GetError() + ")";
    return false;
  }
  // With no display SDL falls back on drawing into memory, where nobody sees the window.
  const std::string driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
  if (driver == "offscreen" || driver == "dummy") {
    error = "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set, or not reachable)";
    return false;
  }
  SDL_Rect usable{};
  // On failure the rectangle is zeroed again, so the size rule sees 0 x 0, its sign for an unknown
  // display.
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{};
  int width = pictureWidth, height = pictureHeight;
  size(usable.w, usable.h, &width, &height);
  window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_RESIZABLE);
  if (window_ == nullptr) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  // Index -1 with no flags lets SDL pick the first driver that works; the software renderer is
  // asked for by name only when that fails.
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_ == nullptr) {
    error = std::string("cannot draw in the window: ") + SDL_GetError();
    return false;
  }
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, pictureWidth,
                               pictureHeight);
  textureWidth_ = pictureWidth;
  textureHeight_ = pictureHeight;
  if (texture_ == nullptr) {
    error = std::string("cannot draw in the window: ") + SDL_GetError();
    return false;
  }
  // Typed characters arrive as SDL_TEXTINPUT, apart from SDL_KEYDOWN, so layout and Shift are
  // already applied to them.
  SDL_StartTextInput();
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
  return true;
}

// Also runs after an Open that stopped half way, hence the test of each handle. The texture goes
// before its renderer, the renderer before its window, and SDL_Quit comes last because it shuts
// down every subsystem.
SdlDevice::~SdlDevice() {
  if (audio_ != 0) SDL_CloseAudioDevice(audio_);
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  SDL_Quit();
}

// True means only that an event was taken from the queue: one of no interest comes back as
// Kind::Other, and the caller goes on asking until false.
bool SdlDevice::NextEvent(int timeoutMs, Event& event) {
  SDL_Event e;
  if ((timeoutMs > 0 ? SDL_WaitEventTimeout(&e, timeoutMs) : SDL_PollEvent(&e)) == 0) return false;
  // Clears what the caller's last event left, so that a key outside a to z has letter 0 and an
  // unhandled event is Other.
  event = Event{};
  switch (e.type) {
    case SDL_QUIT: event.kind = Event::Kind::Closed; break;
    case SDL_WINDOWEVENT: event.kind = Event::Kind::Changed; break;
    case SDL_KEYDOWN:
      event.kind = Event::Kind::Key;
      event.key = NameOf(e.key.keysym.sym);
      event.ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0;
      // Taken from the key, not from the text, so it is lower case even with Shift and is there
      // for Ctrl combinations that type nothing. A plain letter key usually brings a Text event as
      // well.
      if (e.key.keysym.sym >= SDLK_a && e.key.keysym.sym <= SDLK_z)
        event.letter = static_cast<char>('a' + (e.key.keysym.sym - SDLK_a));
      break;
    case SDL_TEXTINPUT:
      event.kind = Event::Kind::Text;
      static_assert(sizeof event.text >= sizeof e.text.text);
      std::memcpy(event.text, e.text.text, sizeof e.text.text);
      event.text[sizeof event.text - 1] = '\0';
      break;
    default: break;
  }
  return true;
}

void SdlDevice::DrawingSize(int& width, int& height) { SDL_GetRendererOutputSize(renderer_, &width, &height); }

void SdlDevice::Show(const std::uint32_t* rgb, int width, int height, int x, int y, int w, int h) {
  // A picture of another size (the overlay's, drawn at the scale shown) gets a texture
  // of its size.
  if (width != textureWidth_ || height != textureHeight_) {
    // The new texture is made before the old one is destroyed, so a failure leaves texture_ and
    // its recorded size usable for the next call.
    SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (texture == nullptr) return;  // the window keeps what it shows
    SDL_DestroyTexture(texture_);
    texture_ = texture;
    textureWidth_ = width;
    textureHeight_ = height;
  }
  // The pitch is in bytes and the rows are taken as packed without gaps: a 640-pixel row is 2560
  // bytes.
  SDL_UpdateTexture(texture_, nullptr, rgb, width * static_cast<int>(sizeof(std::uint32_t)));
  const SDL_Rect target{x, y, w, h};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  // The whole area is cleared each time because the picture may not cover it and the back buffer's
  // content is not kept after a present.
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &target);
  SDL_RenderPresent(renderer_);
}

// Queues the wave and returns without waiting for it to sound. A beep that finds samples still
// queued is dropped, not added behind them.
void SdlDevice::Beep(int hz, int ms) {
  if (!audioTried_) {
    audioTried_ = true;
    // Audio is started here, apart from the SDL_Init in Open, so a failure costs only the sound:
    // audio_ stays 0 and the window works on.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      SDL_AudioSpec want{};
      want.freq = kAudioRate;
      want.format = AUDIO_S16SYS;
      want.channels = 1;
      want.samples = 1024;
      // With no changes allowed, SDL converts to whatever the hardware takes, so the wave can
      // always be 16-bit mono at kAudioRate. The null callback is what permits SDL_QueueAudio.
      audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
      // SDL opens a device paused; without this the queued samples would never play.
      if (audio_ != 0) SDL_PauseAudioDevice(audio_, 0);
    }
  }
  if (audio_ == 0 || hz <= 0) return;
  if (SDL_GetQueuedAudioSize(audio_) > 0) return;  // beeps closer together sound as one
  // Multiplying before dividing keeps short beeps exact: 200 ms is 22050 * 200 / 1000 = 4410
  // samples.
  std::vector<std::int16_t> wave(static_cast<std::size_t>(kAudioRate * ms / 1000));
  // Samples in half a period, in whole numbers: 1000 Hz gives 22050 / 1000 = 22, then 11, so the
  // sign flips every 11 samples and the tone is about 1002 Hz.
  const int half = kAudioRate / hz / 2;
  for (std::size_t i = 0; i < wave.size(); ++i)
    wave[i] = (static_cast<int>(i) / half) % 2 == 0 ? kBeepAmplitude : static_cast<std::int16_t>(-kBeepAmplitude);
  // SDL copies the samples, so `wave` may go at the end of the call; the length is in bytes.
  SDL_QueueAudio(audio_, wave.data(), static_cast<Uint32>(wave.size() * sizeof(std::int16_t)));
}

}  // namespace

}  // namespace window_plugin

// C linkage and default visibility keep the name findable by kOpenSymbol. The caller owns the
// returned device and closes the window by deleting it.
extern "C" __attribute__((visibility("default"))) window_plugin::Device* orbit_window_open(
    int version, const char* title, int pictureWidth, int pictureHeight, window_plugin::SizeRule size, char* error,
    std::size_t errorSize) {
  std::string why;
  window_plugin::Device* opened = nullptr;
  // Checked before the size rule is called or a Device made, since another interface version may
  // disagree on both.
  if (version != window_plugin::kInterfaceVersion) {
    why = "the window plugin is of another build (interface " + std::to_string(window_plugin::kInterfaceVersion) +
          ", the program's " + std::to_string(version) + ")";
  } else {
    auto* device = new window_plugin::SdlDevice;
    // Deleting a device whose Open failed releases whatever it had created; the reason lives on in
    // `why`.
    if (device->Open(title, pictureWidth, pictureHeight, size, why)) opened = device;
    else delete device;
  }
  // A long reason is cut to fit with its NUL; `error` is left untouched on success or when
  // errorSize is 0.
  if (opened == nullptr && errorSize > 0) std::snprintf(error, errorSize, "%s", why.c_str());
  return opened;
}

// The plugin's function has the type the programs look it up by.
static_assert(std::is_same_v<decltype(&orbit_window_open), window_plugin::OpenFunction>);
