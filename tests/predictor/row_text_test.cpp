// The table row formatted directly must be the row the template printer gives.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "format/format.h"
#include "predictor/row_text.h"

namespace {

// The expected row, in the template printer's own words. "(N/A)" is as wide as the "#####" it
// replaces, so the later columns stay in place; it holds no "#", so the first row passes two
// values where the others pass three.
std::string ByTemplate(const std::string& time, bool first, const predictor::RowValues& v) {
  std::string line = time;
  if (first) line += format::ApplyTemplate("   ###   ###  (N/A)", {v.azimuth, v.elevation});
  else line += format::ApplyTemplate("   ###   ###  #####", {v.azimuth, v.elevation, v.doppler});
  line += format::ApplyTemplate("    #####    #####  ###.#  ###.#   ###",
                                {v.range, v.height, v.subLat, v.subLong, v.phase});
  return line;
}

// The width counts the point: width 5 with 1 decimal puts '.' at index 3 and gives "###.#".
// Decimals must stay below the width, or the index falls outside the string.
std::string FieldByTemplate(float value, int width, int decimals) {
  std::string field(static_cast<std::size_t>(width), '#');
  if (decimals > 0) field[static_cast<std::size_t>(width - decimals - 1)] = '.';
  return format::ApplyTemplate(field, {value});
}

// Values where rounding, the sign, the "0" before the point and the "%" overflow turn.
TEST(RowText, FieldsAtTheTurningPointsMatchTheTemplatePrinter) {
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<float> values = {
      0.0f, -0.0f, 0.5f, -0.5f, 0.49999997f, 1.5f, -1.5f, 2.5f, 9.5f, 99.5f, 999.49f, 999.5f, -99.5f,
      -99.49f, 359.6f, 359.5f, 0.05f, -0.05f, 0.04f, -0.04f, 0.95f, -0.95f, 1.05f, -45.25f, -45.26f,
      -45.35f, 99.95f, 999.95f, 9999.5f, 99999.5f, -9999.5f, -9999.4f, -10000.0f, 12345.67f, 100000.0f,
      4377326911488.0f, -4377326911488.0f, 1e20f, -1e20f, 1e-30f, inf, -inf, std::nanf("")};
  for (float v : values)
    for (auto [width, decimals] : {std::pair{3, 0}, std::pair{5, 0}, std::pair{5, 1}}) {
      // AppendField adds to what is there, so each field starts from an empty string.
      std::string direct;
      predictor::AppendField(direct, v, width, decimals);
      EXPECT_EQ(direct, FieldByTemplate(v, width, decimals)) << v << " in " << width << "/" << decimals;
    }
}

// Rows of random values in and around the ranges the model gives.
TEST(RowText, RandomRowsMatchTheTemplatePrinter) {
  // The fixed seed repeats the same rows in a given build, so a row number printed by a failure
  // can be looked up again.
  std::mt19937 gen(1983);
  auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(gen); };
  for (int i = 0; i < 50000; ++i) {
    predictor::RowValues v;
    v.azimuth = uniform(-1.0f, 361.0f);
    v.elevation = uniform(-2.0f, 91.0f);
    // Two rows in three spread the Doppler over many powers of ten: 0.5 times 10^-2 is 0.005,
    // while 0.5 times 10^7 no longer fits five columns.
    v.doppler = i % 3 == 0 ? uniform(-12000.0f, 12000.0f) : uniform(-1.0f, 1.0f) * std::pow(10.0f, uniform(-3, 9));
    v.range = uniform(0.0f, 120000.0f);
    v.height = uniform(-10.0f, 120000.0f);
    v.subLat = uniform(-100.0f, 100.0f);
    v.subLong = uniform(-1.0f, 1001.0f);
    v.phase = std::floor(uniform(0.0f, 256.0f));
    const bool first = i % 97 == 0;
    const std::string direct = predictor::RowText("1234:56", first, v);
    // ASSERT stops at the first differing row instead of reporting thousands.
    ASSERT_EQ(direct, ByTemplate("1234:56", first, v)) << i;
  }
}

}  // namespace
