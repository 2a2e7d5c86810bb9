// Menu entry 6, "Update elements": runs the saved element update of the station folder
// (element-import --update, from IMPORT.TXT) and shows its log as it comes; Esc stops
// it at once (the import is ended), Ctrl-C ends the menu and the import with it. Without
// a saved update it says how to make one.
#pragma once

#include <filesystem>

#include "screen/pc.h"

namespace orbhome {

// The screen of the entry: `importProgram` is element-import beside the menu, run in the
// folder of the PC's data files. Only the end of its log is kept (a screen's worth).
// Returns after the key that leads back to the menu.
void UpdateElements(screen::Pc& pc, const std::filesystem::path& importProgram);

}  // namespace orbhome
