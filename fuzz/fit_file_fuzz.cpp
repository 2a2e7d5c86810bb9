// ELEMENTS.FIT: the reader on any text, and writing back what was read, which must read
// back to the same text. All in memory.
#include <cstdint>
#include <string>

#include "files/fit_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const files::FitFileRead read = files::ParseFitFile(input, "ELEMENTS.FIT");
  if (!read.error.empty()) {
    if (!read.file.entries.empty() || read.error.rfind("ELEMENTS.FIT:", 0) != 0) __builtin_trap();
    return 0;
  }
  const std::string text = files::FitFileText(read.file);
  const files::FitFileRead back = files::ParseFitFile(text, "ELEMENTS.FIT");
  if (!back.error.empty() || back.file.entries.size() != read.file.entries.size()) __builtin_trap();
  if (files::FitFileText(back.file) != text) __builtin_trap();
  for (const files::FitEntry& e : back.file.entries)
    if (e.to <= e.from || e.record.empty() || files::EntryOfRecord(back.file, e.stored) == nullptr) __builtin_trap();
  return 0;
}
