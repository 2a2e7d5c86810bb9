// Table rows are most of the output of a long run, so their fields are formatted here
// directly: a single-precision value times 1 or 10 is exact in double, so std::round
// gives the rounding of the exact binary value, halves away from zero, as the template
// printer does. Values that round to a magnitude below 1 (the "0" before the point,
// the kept minus of a negative zero), values too wide for their field ("%"), and
// values that are not finite are left to format::ApplyTemplate.
#include "predictor/row_text.h"

#include <cmath>
#include <cstdint>

#include "format/format.h"

namespace predictor {

namespace {

void AppendByTemplate(std::string& out, float value, int width, int decimals) {
  std::string field(static_cast<std::size_t>(width), '#');
  if (decimals > 0) field[static_cast<std::size_t>(width - decimals - 1)] = '.';
  out += format::ApplyTemplate(field, {value});
}

}  // namespace

void AppendField(std::string& out, float value, int width, int decimals) {
  const double scale = decimals == 0 ? 1.0 : 10.0;
  const double scaled = static_cast<double>(value) * scale;  // exact: 24 + 4 bits
  if (!std::isfinite(scaled) || std::fabs(scaled) >= 1e15) return AppendByTemplate(out, value, width, decimals);
  const double rounded = std::round(scaled);
  const std::int64_t units = static_cast<std::int64_t>(std::fabs(rounded));
  const std::int64_t whole = decimals == 0 ? units : units / 10;
  if (whole == 0) return AppendByTemplate(out, value, width, decimals);

  char digits[32];
  int n = 0;
  if (decimals > 0) {
    digits[n++] = static_cast<char>('0' + units % 10);
    digits[n++] = '.';
  }
  for (std::int64_t w = whole; w > 0; w /= 10) digits[n++] = static_cast<char>('0' + w % 10);
  if (rounded < 0) digits[n++] = '-';
  if (n > width) return AppendByTemplate(out, value, width, decimals);
  out.append(static_cast<std::size_t>(width - n), ' ');
  while (n > 0) out += digits[--n];
}

std::string RowText(const std::string& timeText, bool firstRow, const RowValues& v) {
  std::string line;
  line.reserve(72);
  line += timeText;
  line += "   ";
  AppendField(line, v.azimuth, 3, 0);
  line += "   ";
  AppendField(line, v.elevation, 3, 0);
  line += "  ";
  if (firstRow) line += "(N/A)";
  else AppendField(line, v.doppler, 5, 0);
  line += "    ";
  AppendField(line, v.range, 5, 0);
  line += "    ";
  AppendField(line, v.height, 5, 0);
  line += "  ";
  AppendField(line, v.subLat, 5, 1);
  line += "  ";
  AppendField(line, v.subLong, 5, 1);
  line += "   ";
  AppendField(line, v.phase, 3, 0);
  return line;
}

}  // namespace predictor
