#include "screen/window_loader.h"

#include <dlfcn.h>

#include <array>

#include "screen/program.h"

namespace screen {

outcome::Result<std::unique_ptr<window_plugin::Device>> OpenWindowDevice(const std::string& title, int pictureWidth,
                                                                         int pictureHeight,
                                                                         window_plugin::SizeRule size) {
  using Opened = outcome::Result<std::unique_ptr<window_plugin::Device>>;
  // Only the plugin beside the program itself is loaded: never one found through the
  // library path or the current folder.
  const std::filesystem::path folder = OwnFolder();
  if (folder.empty()) return Opened::Error("the folder of this program cannot be told, so the window plugin cannot be found");
  const std::string path = (folder / window_plugin::kPluginFile).string();
  // Loaded once and kept: the display libraries it brings stay until the process ends.
  void* plugin = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (plugin == nullptr) {
    const char* why = ::dlerror();
    return Opened::Error(std::string("the window plugin cannot be loaded (").append(why != nullptr ? why : path).append(")"));
  }
  auto open = reinterpret_cast<window_plugin::OpenFunction>(::dlsym(plugin, window_plugin::kOpenSymbol));
  if (open == nullptr) return Opened::Error("the window plugin " + path + " has no " + window_plugin::kOpenSymbol);
  std::array<char, 512> why{};
  std::unique_ptr<window_plugin::Device> device(
      open(window_plugin::kInterfaceVersion, title.c_str(), pictureWidth, pictureHeight, size, why.data(), why.size()));
  if (device == nullptr) return Opened::Error(why.data());
  return Opened::Of(std::move(device));
}

}  // namespace screen
