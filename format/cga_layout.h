// The byte layout of the 640x200 two-colour CGA picture, shared by the virtual PC's
// graphics buffer (screen/) and MAP.DAT, which holds such a buffer (files/): even rows
// from byte 0, odd rows from 2000h, 80 bytes a row, the leftmost pixel in bit 7.
#pragma once

namespace format {

constexpr int kCgaBytesPerRow = 80;
constexpr int kCgaOddRowsOffset = 0x2000;

// The byte of the first pixel of row y.
constexpr int CgaRowByte(int y) { return kCgaOddRowsOffset * (y % 2) + kCgaBytesPerRow * (y / 2); }
// The byte and bit of pixel (x, y).
constexpr int CgaPixelByte(int x, int y) { return CgaRowByte(y) + x / 8; }
constexpr int CgaPixelBit(int x) { return 7 - x % 8; }

}  // namespace format
