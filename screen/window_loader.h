// Opening a desktop window through the window plugin (window_plugin/window_device.h), loaded
// from beside the running program the first time a window is asked for.
#pragma once

#include <memory>
#include <string>

#include "outcome/outcome.h"
#include "window_plugin/window_device.h"

namespace screen {

// A window titled `title` for a `pictureWidth` x `pictureHeight` picture, sized by
// `size`; none, with the reason, when the plugin cannot be loaded or there is no display
// to open the window on.
outcome::Result<std::unique_ptr<window_plugin::Device>> OpenWindowDevice(const std::string& title, int pictureWidth,
                                                                         int pictureHeight,
                                                                         window_plugin::SizeRule size);

}  // namespace screen
