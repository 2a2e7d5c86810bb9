/*
 * Converts between a screen buffer in memory and its file form, a fixed header followed by the
 * buffer. Reading goes from ReadMapImage to ParseMapImage, which checks the length, then the
 * header, and copies last, so a result that is not Ok keeps an all-zero buffer. Writing builds the
 * whole file in memory with MapImageBytes before the old one is replaced.
 */
#include "files/map_image.h"

#include <cstring>

#include "file_read/file_read.h"

namespace files {
namespace {

// Image-file marker FDh, segment B800h, offset 0000h, length 4000h.
constexpr std::uint8_t kHeader[kMapHeaderSize] = {0xFD, 0x00, 0xB8, 0x00, 0x00, 0x00, 0x40};

}  // namespace

MapRead ReadMapImage(const std::string& path) {
  const file_read::FileBytes f = file_read::ReadFileHead(path, kMapFileSize);  // bytes after the image are not read
  if (f.outcome == file_read::FileBytes::Outcome::Ok) return ParseMapImage(f.bytes, path);
  MapRead out;
  out.outcome = f.outcome == file_read::FileBytes::Outcome::Missing ? MapRead::Outcome::Missing : MapRead::Outcome::Unusable;
  out.message = file_read::ReadProblemText(path, f);
  return out;
}

MapRead ParseMapImage(std::string_view bytes, const std::string& path) {
  MapRead out;
  // This check must come first: the compare and the copy below read 7 + 16384 = 16391 bytes
  // without looking at the size. Longer input passes and its tail is ignored.
  if (bytes.size() < static_cast<std::size_t>(kMapFileSize)) {
    out.outcome = MapRead::Outcome::Unusable;
    out.message = path + " is " + std::to_string(bytes.size()) + " bytes long; a map image is " +
                  std::to_string(kMapFileSize);
    return out;
  }
  if (std::memcmp(bytes.data(), kHeader, kMapHeaderSize) != 0) {
    out.outcome = MapRead::Outcome::Unusable;
    out.message = path + " does not begin with the map image header FD 00 B8 00 00 00 40";
    return out;
  }
  std::memcpy(out.buffer.data(), bytes.data() + kMapHeaderSize, kMapBufferSize);
  return out;
}

// Both lengths are passed explicitly, because the zero bytes in the header would end a C string.
std::string MapImageBytes(const MapBuffer& buffer) {
  std::string bytes(reinterpret_cast<const char*>(kHeader), kMapHeaderSize);
  bytes.append(reinterpret_cast<const char*>(buffer.data()), kMapBufferSize);
  return bytes;
}

Status WriteMapImage(const std::string& path, const MapBuffer& buffer) {
  return ReplaceFileAtomically(path, MapImageBytes(buffer));
}

}  // namespace files
