/*
 * Builds a RotatorRange from one of two texts, the station's setting or rotctld's capability
 * lines, and writes one back as text. Both parsers collect four optional numbers in the order of
 * the struct's members, refuse a missing or unreadable one, and pass the result through
 * RangeProblem, so a range they return has finite stops in the right order.
 */
#include "radio/rotator_range.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "format/decimal.h"
#include "format/text.h"

namespace radio {

namespace {

// A degree value with at most two decimals and no trailing zeros: 450, -180.5.
std::string Degrees(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  // The point halts the stripping, so zeros before it survive: 450 goes from "450.00" to "450."
  // and then to "450".
  std::string out = text;
  while (out.back() == '0') out.pop_back();
  if (out.back() == '.') out.pop_back();
  // A tiny negative such as -0.001 prints as "-0.00" and would otherwise show as "-0".
  if (out == "-0") out = "0";
  return out;
}

bool Within(double value, double low, double high) { return std::isfinite(value) && value >= low && value <= high; }

}  // namespace

std::string RangeProblem(const RotatorRange& r) {
  if (!Within(r.minAzimuth, kLowestAzimuth, kHighestAzimuth) || !Within(r.maxAzimuth, kLowestAzimuth, kHighestAzimuth))
    return std::string("an azimuth is not from ")
        .append(Degrees(kLowestAzimuth))
        .append(" to ")
        .append(Degrees(kHighestAzimuth));
  if (!Within(r.minElevation, kLowestElevation, kHighestElevation) ||
      !Within(r.maxElevation, kLowestElevation, kHighestElevation))
    return std::string("an elevation is not from ")
        .append(Degrees(kLowestElevation))
        .append(" to ")
        .append(Degrees(kHighestElevation));
  // Equal stops are refused as well, since they leave no room to turn.
  if (r.minAzimuth >= r.maxAzimuth) return "the azimuth's minimum is not below its maximum";
  if (r.minElevation >= r.maxElevation) return "the elevation's minimum is not below its maximum";
  return {};
}

outcome::Result<RotatorRange> ParseRotatorLimits(std::string_view text) {
  using Parsed = outcome::Result<RotatorRange>;
  std::array<double, 4> values{};
  std::size_t field = 0;
  std::size_t start = 0;
  // One round per field, the last one ending at the text's end. A trailing colon therefore opens
  // one more, empty field: "0:450:0:90:" fails as having more than 4 values.
  for (;;) {
    const std::size_t end = text.find(':', start);
    const std::string_view piece = text.substr(start, end == std::string_view::npos ? text.npos : end - start);
    // Tested before the piece is parsed or stored, which keeps the write to values[field] within
    // the array.
    if (field == values.size()) {
      return Parsed::Error("has more than 4 values (MINAZ:MAXAZ:MINEL:MAXEL)");
    }
    const std::optional<double> value = format::ParseDecimal(piece);
    if (!value) {
      return Parsed::Error(std::string("has \"")
                               .append(format::Trim(piece, format::kBlanksAndTabs))
                               .append("\" where a number of degrees belongs"));
    }
    values[field++] = *value;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  if (field != values.size()) {
    return Parsed::Error(std::string("has ").append(std::to_string(field)).append(" values, not 4 (MINAZ:MAXAZ:MINEL:MAXEL)"));
  }
  const RotatorRange range{values[0], values[1], values[2], values[3]};
  if (std::string wrong = RangeProblem(range); !wrong.empty()) return Parsed::Error(std::move(wrong));
  return Parsed::Of(range);
}

outcome::Result<RotatorRange> RangeFromCaps(const std::vector<std::string>& lines) {
  using Found = outcome::Result<RotatorRange>;
  struct Field {
    std::string_view label;
    std::optional<double> value;
  };
  // The order matters: the results are read by index below into minAzimuth, maxAzimuth,
  // minElevation and maxElevation.
  std::array<Field, 4> fields{
      {{"Min Azimuth:", {}}, {"Max Azimuth:", {}}, {"Min Elevation:", {}}, {"Max Elevation:", {}}}};
  bool closed = false;
  for (const std::string& line : lines) {
    // The closing report has to be among the lines given. ReplyReader::lines() leaves it out, so
    // those lines alone end in the "has no end" error.
    if (line.rfind("RPRT ", 0) == 0) {
      if (line != "RPRT 0") {
        return Found::Error(std::string("rotctld answered \\dump_caps with ").append(line));
      }
      closed = true;
      break;
    }
    for (Field& f : fields) {
      // A label counts only at the start of a line. If one comes twice, the later value replaces
      // the earlier.
      if (line.rfind(f.label, 0) != 0) continue;
      f.value = format::ParseDecimal(std::string_view(line).substr(f.label.size()));
      if (!f.value) {
        return Found::Error(std::string("rotctld's ").append(f.label).append(" is no number"));
      }
    }
  }
  // A reply cut short is refused even when all four values were read.
  if (!closed) {
    return Found::Error("rotctld's \\dump_caps reply has no end");
  }
  for (const Field& f : fields) {
    if (!f.value) {
      // The label's last character, its colon, is left out of the message: "gives no Min Azimuth".
      return Found::Error(std::string("rotctld's \\dump_caps gives no ").append(f.label.substr(0, f.label.size() - 1)));
    }
  }
  const RotatorRange range{*fields[0].value, *fields[1].value, *fields[2].value, *fields[3].value};
  if (const std::string wrong = RangeProblem(range); !wrong.empty())
    return Found::Error(std::string("rotctld's range: ").append(wrong));
  return Found::Of(range);
}

std::string RangeText(const RotatorRange& r) {
  return Degrees(r.minAzimuth) + ".." + Degrees(r.maxAzimuth) + "/" + Degrees(r.minElevation) + ".." +
         Degrees(r.maxElevation);
}

}  // namespace radio
