#include "format/format.h"

#include "format/decimal.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <system_error>

namespace format {
namespace {

// The decimal value of a finite double: significant digits d1 d2 ... (no leading zero,
// no trailing zeros) with value 0.d1d2... * 10^(pointPos). Every binary fraction has a
// finite decimal expansion, at most 767 significant digits for a double.
struct Decimal {
  bool negative = false;
  std::string digits;  // empty means zero
  int pointPos = 0;    // digits before the decimal point (may be <= 0 or > digits.size())
};

// The decimal digits of a finite double: `precision` + 1 significant digits, correctly
// rounded (glibc converts exactly); with precision 780 the exact expansion itself.
Decimal PrintedDecimal(double value, int precision) {
  Decimal d;
  d.negative = std::signbit(value);
  double mag = std::fabs(value);
  if (mag == 0) return d;
  char buf[820];
  std::snprintf(buf, sizeof buf, "%.*e", precision, mag);
  std::string text(buf);
  std::size_t e = text.find('e');
  std::string mant = text.substr(0, e);
  int exp10 = std::atoi(text.c_str() + e + 1);
  std::string digits;
  for (char c : mant)
    if (c != '.') digits += c;
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  d.digits = digits;
  d.pointPos = exp10 + 1;
  return d;
}

// Digit counts and positions are worked out as int (they may go below zero); this is
// one of them used as an index or a length, once it is known not to be negative.
constexpr std::size_t Index(int position) { return static_cast<std::size_t>(position); }

constexpr int kShortPrecision = 40;
constexpr int kExactPrecision = 780;

// The digits of `value` good enough to be rounded at significant digit `keep` (as
// RoundToDigits does) or, with `decimals` set, at that many places after the point.
// The short print decides every case except a tail that reads exactly "5" (which may
// stand for 4999.. or 5000..1) and roundings beyond its digits; those take the exact
// expansion.
Decimal DecimalFor(double value, int keep, bool decimals) {
  Decimal d = PrintedDecimal(value, kShortPrecision);
  if (d.digits.empty()) return d;
  int at = decimals ? d.pointPos + keep : keep;
  bool ambiguous = at >= 0 && static_cast<int>(d.digits.size()) == at + 1 && d.digits[Index(at)] == '5';
  if (ambiguous || at + 1 > kShortPrecision) d = PrintedDecimal(value, kExactPrecision);
  return d;
}

// Keeps the first `keep` significant digits, rounding the magnitude up when the first
// dropped digit is 5 or more: with the exact expansion this is round half away from zero.
void RoundToDigits(Decimal& d, int keep) {
  if (d.digits.empty()) return;
  if (keep >= static_cast<int>(d.digits.size())) return;
  if (keep < 0) {
    d.digits.clear();
    return;
  }
  bool up = d.digits[Index(keep)] >= '5';
  d.digits.resize(Index(keep));
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[Index(i)] == '9') {
      d.digits[Index(i)] = '0';
      --i;
    }
    if (i >= 0) {
      ++d.digits[Index(i)];
    } else {
      d.digits.insert(d.digits.begin(), '1');
      d.pointPos += 1;
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
}

// Rounds to `decimals` places after the point.
void RoundToDecimals(Decimal& d, int decimals) {
  if (d.digits.empty()) return;
  int keep = d.pointPos + decimals;
  if (keep < 0) {
    d.digits.clear();
    return;
  }
  if (keep == 0) {
    // Only the rounding digit is left: the result is 0 or one unit of the last place.
    if (d.digits[0] >= '5') {
      d.digits = "1";
      d.pointPos += 1;
    } else {
      d.digits.clear();
    }
    return;
  }
  RoundToDigits(d, keep);
}

// Digits of the integer part ("" when below 1) and of the fraction padded to `decimals`.
std::string IntegerPart(const Decimal& d) {
  if (d.digits.empty() || d.pointPos <= 0) return "";
  std::string s = d.digits.substr(0, std::min(Index(d.pointPos), d.digits.size()));
  if (s.size() < Index(d.pointPos)) s.append(Index(d.pointPos) - s.size(), '0');
  return s;
}

std::string FractionPart(const Decimal& d, int decimals) {
  std::string s;
  for (int i = 0; i < decimals; ++i) {
    int idx = d.pointPos + i;  // index of the digit at place i+1 after the point
    char c = '0';
    if (idx >= 0 && idx < static_cast<int>(d.digits.size())) c = d.digits[Index(idx)];
    s += c;
  }
  return s;
}

// Fixed form of rounded, stripped digits: "150", "38.5", ".25", ".000015".
std::string FixedText(const Decimal& d) {
  int n = static_cast<int>(d.digits.size());
  std::string s;
  if (d.pointPos <= 0) {
    s.append(1, '.').append(Index(-d.pointPos), '0').append(d.digits);
    return s;
  }
  if (d.pointPos >= n) return d.digits + std::string(Index(d.pointPos - n), '0');
  s.append(d.digits, 0, Index(d.pointPos)).append(1, '.').append(d.digits, Index(d.pointPos));
  return s;
}

// Exponent form: "1.5E-05", "2.5D+20".
std::string ExponentText(const Decimal& d, char letter) {
  std::string s(1, d.digits[0]);
  if (d.digits.size() > 1) s.append(1, '.').append(d.digits, 1);
  int exp10 = d.pointPos - 1;
  s += letter;
  s += exp10 < 0 ? '-' : '+';
  int a = exp10 < 0 ? -exp10 : exp10;
  if (a < 10) s += '0';
  s += std::to_string(a);
  return s;
}

// Magnitude text of free form, without sign position and trailing blank.
std::string FreeMagnitude(double value, int significant, char letter) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return "Inf";
  Decimal d = DecimalFor(value, significant, false);
  if (d.digits.empty()) return "0";
  RoundToDigits(d, significant);
  // 1 <= |v| < 10^significant: fixed notation.
  if (d.pointPos >= 1 && d.pointPos <= significant) return FixedText(d);
  std::string fixed = FixedText(d);
  std::string expo = ExponentText(d, letter);
  return expo.size() < fixed.size() ? expo : fixed;
}

std::string FreeFormText(double value, int significant, char letter) {
  bool negative = std::signbit(value) && !std::isnan(value) && value != 0;
  std::string s(1, negative ? '-' : ' ');
  s.append(FreeMagnitude(value, significant, letter)).append(1, ' ');
  return s;
}

// The digits of a field's value rounded to `decimals` places, for the values whose
// rounding a double product decides: |value| * 10^decimals below 10^7 is within 2^-30
// of the exact scaled value, so unless it lies within 10^-6 of a half the rounding is
// plain. Everything else (large values, near halves) takes the exact expansion.
bool QuickFieldDigits(double value, int decimals, std::string& intPart, std::string& fraction) {
  static constexpr double kPow10[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};
  static constexpr long long kIntPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
  if (decimals < 0 || decimals > 6) return false;
  double scaled = std::fabs(value) * kPow10[decimals];
  if (!(scaled < 1e7)) return false;
  double whole = std::floor(scaled);
  double rest = scaled - whole;
  if (std::fabs(rest - 0.5) < 1e-6) return false;
  long long n = static_cast<long long>(whole) + (rest > 0.5 ? 1 : 0);
  long long integer = n / kIntPow10[decimals];
  long long frac = n % kIntPow10[decimals];
  intPart = integer == 0 ? std::string() : std::to_string(integer);
  fraction.assign(static_cast<std::size_t>(decimals), '0');
  for (int i = decimals - 1; i >= 0; --i, frac /= 10) fraction[static_cast<std::size_t>(i)] = static_cast<char>('0' + frac % 10);
  return true;
}

// One template field as printed for a value.
std::string FieldText(double value, int width, int decimals) {
  if (std::isnan(value)) return "%NaN";
  if (std::isinf(value)) return value < 0 ? "%-Inf" : "%Inf";
  bool negative = std::signbit(value) && (value != 0);  // -0.0 itself prints without a sign
  std::string intPart, fraction;
  if (!QuickFieldDigits(value, decimals, intPart, fraction)) {
    Decimal d = DecimalFor(value, decimals, true);
    RoundToDecimals(d, decimals);
    intPart = IntegerPart(d);
    fraction = FractionPart(d, decimals);
  }
  std::string body = intPart;
  if (decimals > 0) body.append(1, '.').append(fraction);
  int signWidth = negative ? 1 : 0;
  if (intPart.empty() && (signWidth + 1 + static_cast<int>(body.size()) <= width || body.empty()))
    body.insert(0, 1, '0');
  std::string text(negative ? "-" : "");
  text.append(body);
  if (static_cast<int>(text.size()) > width) return text.insert(0, 1, '%');
  return std::string(Index(width) - text.size(), ' ') + text;
}

}  // namespace

std::string FreeForm(float value) { return FreeFormText(static_cast<double>(value), 7, 'E'); }
std::string FreeForm(double value) { return FreeFormText(value, 16, 'D'); }

std::string PlainNumber(float value) {
  double v = value;
  bool negative = std::signbit(v) && !std::isnan(v) && v != 0;
  std::string sign(negative ? "-" : "");
  // Seven digits as free form shows them; the few floats that seven digits do not
  // tell apart get the eight or nine that read back as the same value.
  for (int digits = 7; digits < 9; ++digits) {
    std::string text = sign;
    text.append(FreeMagnitude(v, digits, 'E'));
    if (!std::isfinite(v) || ReadNumberSingle(text) == value) return text;
  }
  return sign.append(FreeMagnitude(v, 9, 'E'));
}

std::string ApplyTemplate(std::string_view templ, std::initializer_list<double> values) {
  std::string out;
  auto next = values.begin();
  std::size_t i = 0;
  while (i < templ.size()) {
    if (templ[i] != '#') {
      out += templ[i++];
      continue;
    }
    // A field: '#'s with at most one '.' that has a '#' on each side.
    std::size_t start = i;
    int decimals = 0;
    bool point = false;
    while (i < templ.size()) {
      if (templ[i] == '#') {
        if (point) ++decimals;
        ++i;
      } else if (templ[i] == '.' && !point && i + 1 < templ.size() && templ[i + 1] == '#') {
        point = true;
        ++i;
      } else {
        break;
      }
    }
    int width = static_cast<int>(i - start);
    if (next == values.end()) {
      out.append(templ.substr(start, i - start));
    } else {
      out += FieldText(*next++, width, decimals);
    }
  }
  return out;
}

TabMove TabTo(int column, int n) {
  TabMove m;
  if (column <= n) {
    m.blanks = n - column;
  } else {
    m.newLine = true;
    m.blanks = n - 1;
  }
  if (m.blanks < 0) m.blanks = 0;
  return m;
}

std::string TwoDigitText(float value) {
  double v = value;
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-Inf" : "Inf";
  double r = RoundHalfAway(v);
  if (r == 0) return "00";  // also a negative value that rounds to zero
  if (r > 0 && r < 10) return std::string(1, '0').append(std::to_string(static_cast<int>(r)));
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.0f", r);  // r is whole: printed exactly
  return buf;
}

std::vector<std::string> WrapWords(std::string_view text, std::size_t width) {
  std::vector<std::string> lines;
  if (width == 0) return lines;
  while (text.size() > width) {
    std::size_t cut = text.substr(0, width + 1).find_last_of(' ');
    if (cut == std::string_view::npos || cut == 0) cut = width;
    lines.emplace_back(text.substr(0, cut));
    text.remove_prefix(cut);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
  if (!text.empty()) lines.emplace_back(text);
  return lines;
}

double RoundHalfAway(double value) {
  if (!std::isfinite(value)) return value;
  return std::round(value);
}

}  // namespace format
