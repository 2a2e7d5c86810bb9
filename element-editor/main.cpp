// element-editor: keeps ELEMENTS.DAT up to date.
#include "files/replace_file.h"
#include "element-editor/editor.h"
#include "screen/program.h"

int main(int argc, char** argv) {
  files::IgnoreFileSizeSignal();
  // Run ends the dialog with the hand-over to ORBHOME; without a path the editor works on
  // ELEMENTS.DAT in the data folder.
  return screen::RunProgram(argc, argv, {screen::Program::ElementEditor, "element-editor", element_editor::kHelp},
                            [](screen::Pc& pc) { element_editor::ElementEditor(pc).Run(); });
}
