// Opening a desktop window through the window plugin (window_plugin/window_device.h), loaded
// from beside the running program the first time a window is asked for.
#pragma once

#include <memory>
#include <string>

#include "window_plugin/window_device.h"

namespace screen {

// A window titled `title` for a `pictureWidth` x `pictureHeight` picture, sized by
// `size`; null, with `error` saying why, when the plugin cannot be loaded or there is no
// display to open the window on.
std::unique_ptr<window_plugin::Device> OpenWindowDevice(const std::string& title, int pictureWidth, int pictureHeight,
                                                 window_plugin::SizeRule size, std::string& error);

}  // namespace screen
