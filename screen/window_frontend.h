// The window front-end: shows the PC in a desktop window and feeds it the keys typed
// there. The window comes from the window plugin (SDL2), loaded only by MakeWindowFrontend.
#pragma once

#include <memory>
#include <string>

#include "outcome/outcome.h"
#include "screen/pc.h"

namespace screen {

// Opens a window titled `title`; none, with the reason, when the window plugin cannot be
// loaded or there is no display to open it on.
outcome::Result<std::unique_ptr<Frontend>> MakeWindowFrontend(const std::string& title);

}  // namespace screen
