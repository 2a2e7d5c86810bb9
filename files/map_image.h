// MAP.DAT: the 7-byte header FD 00 B8 00 00 00 40 and the 16384-byte buffer of the
// 640x200 two-colour CGA mode (16391 bytes in all). Pixel (x, y) is bit 7 - x%8 of
// byte 2000h*(y%2) + 80*(y/2) + x/8.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "files/status.h"

namespace files {

constexpr int kMapBufferSize = 16384;
constexpr int kMapHeaderSize = 7;
constexpr int kMapFileSize = kMapHeaderSize + kMapBufferSize;
using MapBuffer = std::array<std::uint8_t, kMapBufferSize>;

struct MapRead {
  enum class Outcome { Ok, Missing, Unusable };
  Outcome outcome = Outcome::Ok;
  MapBuffer buffer{};
  std::string message;  // for Unusable: names the file and what is wrong
};

// A file shorter than 16391 bytes or with another header is Unusable. No file at
// `path` is Missing; one that is there but cannot be read is Unusable, with a message
// saying why.
MapRead ReadMapImage(const std::string& path);
// The same for the bytes of such a file, read already; `path` is for the messages.
MapRead ParseMapImage(std::string_view bytes, const std::string& path);
std::string MapImageBytes(const MapBuffer& buffer);
Status WriteMapImage(const std::string& path, const MapBuffer& buffer);

}  // namespace files
