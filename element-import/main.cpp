// element-import: brings two-line element sets and OMM records into ELEMENTS.DAT.
#include <iostream>
#include <string>
#include <vector>

#include "element-import/import_run.h"
#include "files/replace_file.h"

int main(int argc, char** argv) {
  files::IgnoreFileSizeSignal();
  return element_import::RunImport(std::vector<std::string>(argv + 1, argv + argc), {{}, std::cout, std::cerr, {}});
}
