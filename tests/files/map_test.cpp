/*
 * Checks the map image format and the projection that places latitudes and longitudes on it. A
 * pixel buffer becomes a 7-byte header followed by 16384 buffer bytes, goes to disk and must come
 * back equal, while short or foreign files must give an exact message. A projection object keeps
 * its last row and column, so the order of calls within a projection test can matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "files/map_image.h"
#include "files/map_projection.h"
#include "format/cga_layout.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;
using files::MapBuffer;
using files::MapRead;

// The byte and bit of a pixel in the 640x200 buffer.
void SetPixel(MapBuffer& b, int x, int y) {
  b[static_cast<std::size_t>(format::CgaPixelByte(x, y))] |= static_cast<std::uint8_t>(1 << format::CgaPixelBit(x));
}

// The length is given because the header holds zero bytes; without it the string would end after
// FD.
const std::string kHeader("\xFD\x00\xB8\x00\x00\x00\x40", 7);

TEST(MapImage, BytesAreTheHeaderAndTheBuffer) {
  MapBuffer b{};
  SetPixel(b, 0, 0);
  SetPixel(b, 639, 199);
  SetPixel(b, 8, 1);
  std::string bytes = files::MapImageBytes(b);
  ASSERT_EQ(bytes.size(), 16391u);
  EXPECT_EQ(bytes.substr(0, 7), kHeader);
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[7 + 0]), 0x80);
  // Odd rows start at 0x2000. Row 199 is the 100th of them, so its last byte is 0x2000 + 99 * 80 +
  // 79 = 0x3F3F.
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[7 + 0x3F3F]), 0x01);
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[7 + 0x2001]), 0x80);
  int set = 0;
  for (std::size_t i = 7; i < bytes.size(); ++i) set += bytes[i] != 0;
  EXPECT_EQ(set, 3);
}

class MapFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test_support::FreshFolder(
        std::string("map-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    path_ = (dir_ / "MAP.DAT").string();
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
  std::string path_;
};

TEST_F(MapFileTest, WrittenImageReadsBack) {
  MapBuffer b{};
  for (int x = 6; x <= 634; x += 7) SetPixel(b, x, (x * 13) % 184 + 3);
  ASSERT_TRUE(files::WriteMapImage(path_, b));
  EXPECT_EQ(fs::file_size(path_), 16391u);
  MapRead r = files::ReadMapImage(path_);
  ASSERT_EQ(r.outcome, MapRead::Outcome::Ok) << r.message;
  EXPECT_EQ(r.buffer, b);
}

TEST_F(MapFileTest, BytesAfterTheImageAreIgnored) {
  MapBuffer b{};
  SetPixel(b, 100, 100);
  test_support::WriteFile(path_, files::MapImageBytes(b) + "\x1a extra");
  MapRead r = files::ReadMapImage(path_);
  ASSERT_EQ(r.outcome, MapRead::Outcome::Ok) << r.message;
  EXPECT_EQ(r.buffer, b);
}

TEST_F(MapFileTest, MissingShortOrForeignFiles) {
  EXPECT_EQ(files::ReadMapImage(path_).outcome, MapRead::Outcome::Missing);
  std::string good = files::MapImageBytes(MapBuffer{});
  const struct {
    std::string bytes;
    const char* message;
  } cases[] = {
      {"", " is 0 bytes long; a map image is 16391"},
      {good.substr(0, 16390), " is 16390 bytes long; a map image is 16391"},
      {kHeader, " is 7 bytes long; a map image is 16391"},
      {std::string("\xFE").append(good, 1), " does not begin with the map image header FD 00 B8 00 00 00 40"},
      {good.substr(0, 6) + "\x3F" + good.substr(7),
       " does not begin with the map image header FD 00 B8 00 00 00 40"},
  };
  // The length is judged before the header, so the empty file is refused for its size. The last
  // two cases keep all 16391 bytes and change one header byte, the first or the seventh.
  for (const auto& c : cases) {
    test_support::WriteFile(path_, c.bytes);
    MapRead r = files::ReadMapImage(path_);
    EXPECT_EQ(r.outcome, MapRead::Outcome::Unusable) << c.bytes.size();
    EXPECT_EQ(r.message, path_ + c.message);
  }
}

TEST(MapProjection, ReferenceRows) {
  files::MapProjection p(files::MapSettings{});
  // The rows fit round((180 - t) * 0.5) + 3: latitude 1 gives 89 + 3 = 92 and -1 gives 91 + 3 =
  // 94.
  const struct {
    float lat, row;
  } cases[] = {{90, 3}, {60, 42}, {45, 58}, {0, 93}, {-45, 128}, {-85, 176}, {-90, 183},
               // t is 1.11 and -1.11: (180 -+ 1.11) * 0.5 is 89.445 and 90.555
               {1, 92}, {-1, 94}};
  for (const auto& c : cases) {
    EXPECT_EQ(p.MapRowFromLat(c.lat), c.row) << c.lat;
    EXPECT_EQ(p.y(), c.row);
  }
}

TEST(MapProjection, ReferenceColumns) {
  // The columns fit base - westLong * 314 / 180. For centre 0, longitude 90 gives 320 - 157 = 163;
  // past the split at 180 the high base takes over, and 180.5 gives 948 - 314.9, rounded to 633.
  // The split itself still uses the low base: 180 gives 6.
  const struct {
    float centre, westLong, column;
  } cases[] = {{0, 0, 320},   {0, 90, 163},   {0, 180, 6},   {0, 180.5f, 633},
               {0, 270, 477}, {0, 360, 320},  {180, 0, 634}, {180, 180, 320},
               {180, 360, 6}, {90, 270, 6},   {90, 271, 632}, {270, 90, 6},
               {270, 0, 163}};
  for (const auto& c : cases) {
    files::MapProjection p(*files::MapSettingsForCentre(c.centre));
    EXPECT_EQ(p.MapColumnFromLong(c.westLong), c.column) << c.centre << " " << c.westLong;
  }
}

TEST(MapProjection, OutsideTheRangeTheColumnIsKept) {
  files::MapProjection p(*files::MapSettingsForCentre(0));
  EXPECT_EQ(p.MapColumnFromLong(-0.5f), 0);  // before any point
  EXPECT_EQ(p.MapColumnFromLong(90), 163);
  // A refused longitude leaves the stored column alone, so the 163 from the call above must
  // survive the whole list.
  for (float bad : {-0.5f, 360.5f, 1e30f, -1e30f, std::numeric_limits<float>::quiet_NaN(),
                    std::numeric_limits<float>::infinity()}) {
    EXPECT_EQ(p.MapColumnFromLong(bad), 163) << bad;
    EXPECT_EQ(p.x(), 163);
  }
}

TEST(MapProjection, HugeLatitudesLandFarOffTheMap) {
  files::MapProjection p(files::MapSettings{});
  for (float lat : {1e30f, -1e30f, 1e5f, -1e5f, std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity()}) {
    float y = p.MapRowFromLat(lat);
    // Written as a negated range, this also holds for a NaN, so the next line has to rule NaN out.
    EXPECT_FALSE(y >= 0 && y <= 199) << lat;
    EXPECT_FALSE(std::isnan(y)) << lat;
  }
  float y = p.MapRowFromLat(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FALSE(y >= 0 && y <= 199);
}

TEST(MapProjection, SettingsForTheFourCentres) {
  // The high base is the low one plus 628, a full turn: 320 + 628 = 948. Centre 180 has its split
  // at 360, which no longitude in range passes, so both its bases are 634.
  const struct {
    float centre, split, low, high;
  } cases[] = {{0, 180, 320, 948}, {90, 270, 477, 1105}, {180, 360, 634, 634}, {270, 90, 163, 791}};
  for (const auto& c : cases) {
    auto s = files::MapSettingsForCentre(c.centre);
    ASSERT_TRUE(s) << c.centre;
    EXPECT_EQ(s->MapSplitLong, c.split);
    EXPECT_EQ(s->MapXBaseLow, c.low);
    EXPECT_EQ(s->MapXBaseHigh, c.high);
  }
  for (float other : {45.0f, 90.5f, -90.0f, 360.0f, std::numeric_limits<float>::quiet_NaN()})
    EXPECT_FALSE(files::MapSettingsForCentre(other)) << other;
}

}  // namespace
