/*
 * Cuts the two lines of an element set at fixed columns, turns the pieces into numbers and hands
 * them to FromPublished. B* goes through ParseExponentField because its decimal point is implied
 * and its power of ten is packed in. One unreadable field empties the whole result.
 */
#include "sgp4/two_line.h"

#include <cmath>

#include "format/decimal.h"

namespace sgp4 {

namespace {

// Columns counted from 1, as the format documents them.
std::string Columns(const std::string& line, std::size_t first, std::size_t last) {
  // substr throws when its start lies beyond the text, so a line that ends early yields an empty
  // field instead.
  if (line.size() < first) return {};
  return line.substr(first - 1, last - first + 1);
}

// The columns hold fixed-point numbers.
std::optional<double> Number(const std::string& field) { return format::ParseDecimal(field, format::Exponent::None); }

}  // namespace

std::optional<double> ParseExponentField(const std::string& field) {
  if (field.size() != 8) return std::nullopt;
  const std::string mantissa = field.substr(0, 6);
  const std::string exponent = field.substr(6, 2);
  std::string m = mantissa;
  const std::size_t firstDigit = m.find_first_not_of(" +-");
  if (firstDigit == std::string::npos) return std::nullopt;
  // A minus is the sign when it stands before the first digit: "-11606-4" splits into "-11606" and
  // "-4" and gives -0.11606e-4.
  const bool negative = m.find('-') != std::string::npos && m.find('-') < firstDigit;
  auto digits = Number("0." + m.substr(firstDigit));
  auto power = Number(exponent);
  if (!digits || !power) return std::nullopt;
  const double v = *digits * std::pow(10.0, *power);
  return negative ? -v : v;
}

std::optional<Elements> ParseTwoLine(const std::string& line1, const std::string& line2) {
  auto year = Number(Columns(line1, 19, 20));
  auto day = Number(Columns(line1, 21, 32));
  auto bstar = ParseExponentField(Columns(line1, 54, 61));
  auto incl = Number(Columns(line2, 9, 16));
  auto raan = Number(Columns(line2, 18, 25));
  // The format leaves out the decimal point: "0006703" becomes ".0006703".
  auto ecc = Number("." + Columns(line2, 27, 33));
  auto argp = Number(Columns(line2, 35, 42));
  auto ma = Number(Columns(line2, 44, 51));
  auto n = Number(Columns(line2, 53, 63));
  if (!year || !day || !bstar || !incl || !raan || !ecc || !argp || !ma || !n) return std::nullopt;
  return FromPublished(static_cast<int>(*year), *day, *bstar, *incl, *raan, *ecc, *argp, *ma, *n);
}

}  // namespace sgp4
