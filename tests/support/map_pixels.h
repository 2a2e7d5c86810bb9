// Pixels of a MAP.DAT buffer for the tests, by the CGA layout written out here on its
// own, so that the tests check the code's layout instead of sharing it: even rows from
// byte 0, odd rows from 2000h, 80 bytes a row, the leftmost pixel in bit 7.
#pragma once

#include <cstddef>
#include <cstdint>

#include "files/map_image.h"

namespace test_support {

inline std::size_t MapByteOf(int x, int y) { return static_cast<std::size_t>(0x2000 * (y % 2) + 80 * (y / 2) + x / 8); }

inline void SetMapPixel(files::MapBuffer& map, int x, int y) {
  map[MapByteOf(x, y)] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
}

inline bool MapPixel(const files::MapBuffer& map, int x, int y) { return ((map[MapByteOf(x, y)] << (x % 8)) & 0x80) != 0; }

}  // namespace test_support
