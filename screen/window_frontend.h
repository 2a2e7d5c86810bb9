// The window front-end (SDL2): shows the PC in a desktop window and feeds it the keys
// typed there.
#pragma once

#include <memory>
#include <string>

#include "screen/pc.h"

namespace screen {

// Opens a window titled `title`; null, with `error` saying why, when there is no
// display to open it on.
std::unique_ptr<Frontend> MakeWindowFrontend(const std::string& title, std::string& error);

}  // namespace screen
