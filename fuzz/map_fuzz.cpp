// MAP.DAT: the image reader, writing the image back, and the picture as the tracker
// shows it: copied into the graphics buffer, the station circle and the two markers
// placed by exclusive-or (at places taken from the image's own bytes, edges included),
// every cell turned into the terminal's braille and shading characters.
#include <cstdint>
#include <string_view>

#include "files/map_image.h"
#include "screen/pc.h"
#include "screen/terminal_picture.h"
#include "screen/terminal_render.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  files::MapRead read = files::ParseMapImage(input, "MAP.DAT");
  if (read.outcome == files::MapRead::Outcome::Ok && size < static_cast<std::size_t>(files::kMapFileSize))
    __builtin_trap();
  if (read.outcome == files::MapRead::Outcome::Unusable && read.message.empty()) __builtin_trap();
  if (read.outcome == files::MapRead::Outcome::Ok) {
    std::string bytes = files::MapImageBytes(read.buffer);
    if (bytes.size() != files::kMapFileSize) __builtin_trap();
    if (bytes.compare(0, bytes.size(), reinterpret_cast<const char*>(data), bytes.size()) != 0)
      __builtin_trap();  // the image read is the image written back

    static screen::Pc pc;
    pc.SetGraphicsMode();
    pc.LoadVideo(read.buffer);
    const std::uint8_t* b = read.buffer.data();
    int cx = b[0] * 3 - 64, cy = b[1] - 28;
    pc.Circle(cx, cy, 2);
    pc.Line(4, 0, 4, 4);
    pc.Line(0, 2, 8, 2);
    screen::PixelBlock cross = pc.GetBlock(0, 0, 8, 4);
    for (int i = 0; i < 8; ++i) {
      int x = b[2 + 2 * i] * 3 - 64, y = b[3 + 2 * i] - 28;
      pc.PutXor(x, y, cross);
      pc.PutXor(x, y, cross);
    }
    pc.Locate(25, 1);
    pc.Print("AO-10     ");
    for (int row = 1; row <= screen::kRows; ++row)
      for (int column = 1; column <= screen::kColumns; ++column) {
        auto pixels = screen::terminal::CellPixels(pc.videoBuffer(), row, column);
        (void)screen::terminal::GraphicsCellChar(pc.CellAt(row, column), pixels, true);
        (void)screen::terminal::GraphicsCellChar(pc.CellAt(row, column), pixels, false);
      }
    for (const auto& layout : {screen::terminal::GraphicsLayout(80, 25), screen::terminal::GraphicsLayout(203, 61)}) {
      (void)screen::terminal::GraphicsPicture(pc, layout, true);
      (void)screen::terminal::GraphicsPicture(pc, layout, false);
    }
  }
  return 0;
}
