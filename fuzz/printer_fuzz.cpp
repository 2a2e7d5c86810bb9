// The printer ("LPT1:") into a file, and into a print command that appends to one:
// arbitrary output, in writes of any size and with tabs and line ends, arrives whole
// and in order after what the file held, and the print position is the one a plain
// device keeps.
//
// The input: its first byte chooses the destination (its two low bits both set: a print
// command, which takes a process start, so a quarter of the inputs) and how many of the
// following bytes the file holds beforehand; the rest are operations.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz/fuzz_file.h"
#include "screen/pc.h"
#include "screen/printer.h"

namespace {

// What a device is given, as it is given.
class Collected final : public screen::OutputDevice {
 public:
  std::string bytes;

 protected:
  bool Write(std::string_view text) override {
    bytes.append(text);
    return true;
  }
  std::string_view LineEnd() const override { return "\r\n"; }
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs the operations on both devices, the print position compared after each.
void Operate(std::string_view ops, screen::OutputDevice& device, screen::OutputDevice& plain) {
  std::size_t at = 0;
  auto next = [&]() -> std::uint8_t { return at < ops.size() ? static_cast<std::uint8_t>(ops[at++]) : 0; };
  while (at < ops.size()) {
    const std::uint8_t op = next();
    const auto both = [&](auto&& apply) {
      apply(device);
      apply(plain);
    };
    switch (op % 8) {
      case 0:
      case 1:
      case 2: {  // text as it stands, control bytes too
        const std::size_t length = std::min<std::size_t>(op / 8u, ops.size() - at);
        const std::string_view text = ops.substr(at, length);
        at += length;
        both([&](screen::OutputDevice& d) { d.Print(text); });
        break;
      }
      case 3:
        both([](screen::OutputDevice& d) { d.EndLine(); });
        break;
      case 4: {
        const int column = static_cast<int>(next()) - 40;
        both([&](screen::OutputDevice& d) { d.TabTo(column); });
        break;
      }
      case 5: {  // a long run, past the blocks the file is written in
        const std::string run(static_cast<std::size_t>(next()) * 257u + (op >> 3), static_cast<char>('A' + op % 26));
        both([&](screen::OutputDevice& d) { d.Print(run); });
        break;
      }
      default:
        break;
    }
    if (device.Column() != plain.Column()) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool command = (data[0] & 3) == 3;
  const std::size_t before = std::min<std::size_t>(data[0] >> 2, size - 1);
  const std::string held(reinterpret_cast<const char*>(data) + 1, before);
  const std::string_view ops(reinterpret_cast<const char*>(data) + 1 + before, size - 1 - before);

  const std::string path = fuzz_support::WriteInput("LPT1.TXT", reinterpret_cast<const std::uint8_t*>(held.data()),
                                                    held.size());
  int waits = 0;
  // Nobody types: a destination that takes nothing is waited for a while, then given up.
  screen::printer::WaitHook hook = [&waits] { return ++waits > 100; };
  screen::OpenedOutput opened = command ? screen::printer::OpenCommand("cat >>'" + path + "'", hook)
                                  : screen::printer::OpenFile(path, hook);
  if (!opened || !opened.message.empty()) __builtin_trap();
  const std::unique_ptr<screen::OutputDevice> device = std::move(*opened);
  Collected plain;
  Operate(ops, *device, plain);
  device->Close();
  if (!device->ok() || waits > 100) __builtin_trap();
  if (ReadAll(path) != held + plain.bytes) __builtin_trap();
  std::remove(path.c_str());
  return 0;
}
