// The key-script reader of the headless runs.
#include <string>
#include <vector>

#include "screen/headless_frontend.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string script(reinterpret_cast<const char*>(data), size);
  std::vector<screen::ScriptItem> items;
  std::string error;
  bool ok = screen::ParseKeyScript(script, items, error);
  if (!ok && error.empty()) __builtin_trap();
  if (ok && items.size() > size) __builtin_trap();
  return 0;
}
