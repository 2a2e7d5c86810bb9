/*
 * Reads numbers in two steps: ScanNumber marks how far the number text reaches, then ConvertNumber
 * converts just that stretch, so from_chars never gets to apply its own wider grammar, such as
 * "inf". The strict readers go through WholeNumber, which refuses anything but blanks around the
 * number, and Parse then drops values that are not finite. The lenient readers take the leading
 * number, give 0 when there is none and let infinity through. ParseWholeNumber does its own digit
 * check and shares only the blank and digit tests.
 */
#include "format/decimal.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace format {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Where the longest leading number of a text lies: sign, mantissa with at least one
// digit, and an exponent part only when its letter is followed by digits.
struct NumberScan {
  // The end is set only when found becomes true; before that it stays 0 and must not be used for a
  // length.
  std::size_t begin = 0, end = 0;  // the whole number text
  bool found = false;
};

NumberScan ScanNumber(std::string_view text, std::size_t pos, Exponent exponent) {
  NumberScan s;
  s.begin = pos;
  std::size_t i = pos;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  // Counts digits on both sides of the point together, so "5." and ".5" pass while "." and "-" do
  // not.
  std::size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return s;
  s.found = true;
  s.end = i;
  if (exponent == Exponent::Allowed && i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    // Looks ahead with a separate index, so that "5e+" still ends after the 5 when no digit
    // follows the sign.
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '-' || text[j] == '+')) ++j;
    std::size_t expDigits = 0;
    while (j < text.size() && IsDigit(text[j])) ++j, ++expDigits;
    if (expDigits > 0) s.end = j;
  }
  return s;
}

// Converts the scanned number text; overflow gives +-infinity, underflow +-0.
template <class T>
T ConvertNumber(std::string_view number) {
  std::string t(number);
  bool negative = false;
  std::size_t start = 0;
  if (!t.empty() && (t[0] == '-' || t[0] == '+')) {
    negative = t[0] == '-';
    start = 1;
  }
  // The sign comes off here because from_chars refuses a leading '+'; it is put back on the
  // result, which also gives -0 and -infinity.
  std::string body = t.substr(start);
  // from_chars knows only 'e' and 'E' as exponent letters.
  for (char& c : body)
    if (c == 'D' || c == 'd') c = 'e';
  T value{};
  auto [ptr, ec] = std::from_chars(body.data(), body.data() + body.size(), value,
                                   std::chars_format::general);
  (void)ptr;
  // The same error code stands for too large and too small, and value is left untouched, so the
  // text itself has to tell which it was.
  if (ec == std::errc::result_out_of_range) {
    // Decide between overflow and underflow from the decimal magnitude of the text:
    // the place of the first non-zero digit (0 for units, -1 for tenths) plus the exponent.
    std::size_t k = 0;
    long long intDigits = 0;
    while (k < body.size() && IsDigit(body[k])) ++k, ++intDigits;
    long long firstDigitPlace = 0;
    bool seenNonZero = false;
    for (std::size_t j = 0; j < k; ++j) {
      if (body[j] != '0') {
        // In "0250" intDigits is 4 and the 2 stands at j = 1, which gives place 2, the hundreds.
        firstDigitPlace = intDigits - 1 - static_cast<long long>(j);
        seenNonZero = true;
        break;
      }
    }
    if (k < body.size() && body[k] == '.') {
      ++k;
      long long f = 0;
      for (; k < body.size() && IsDigit(body[k]); ++k, ++f) {
        if (!seenNonZero && body[k] != '0') {
          // In "0.00012e400" the 1 is met at f = 3, giving place -4; with the exponent the sum is
          // 396, an overflow. "250e-400" gives 2 - 400 = -398 and becomes 0.
          firstDigitPlace = -(f + 1);
          seenNonZero = true;
        }
      }
    }
    long long exp10 = 0;
    if (k < body.size()) {  // exponent part
      ++k;
      bool expNeg = false;
      if (k < body.size() && (body[k] == '-' || body[k] == '+')) expNeg = body[k++] == '-';
      for (; k < body.size() && IsDigit(body[k]); ++k) {
        // Stops growing once past 100000000, so an exponent of any length cannot overflow the
        // integer; the remaining digits are still stepped over.
        if (exp10 < 100000000) exp10 = exp10 * 10 + (body[k] - '0');
      }
      if (expNeg) exp10 = -exp10;
    }
    // Only values far outside the type's range get here, so the sign of the sum is enough to
    // decide.
    bool overflow = firstDigitPlace + exp10 > 0;
    value = overflow ? std::numeric_limits<T>::infinity() : T(0);
  }
  return negative ? -value : value;
}

std::size_t SkipBlanks(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  return i;
}

// Where the number of a text that is one number and nothing else lies; not found when
// anything but blanks is around it.
NumberScan WholeNumber(std::string_view text, Exponent exponent) {
  NumberScan s = ScanNumber(text, SkipBlanks(text), exponent);
  if (!s.found) return s;
  std::size_t i = s.end;
  while (i < text.size() && IsBlank(text[i])) ++i;
  // Trailing text turns found off, although begin and end still mark the number.
  s.found = i == text.size();
  return s;
}

template <class T>
std::optional<T> Parse(std::string_view text, Exponent exponent) {
  const NumberScan s = WholeNumber(text, exponent);
  if (!s.found) return std::nullopt;
  const T value = ConvertNumber<T>(text.substr(s.begin, s.end - s.begin));
  // Refuses overflow such as "1e400"; an underflow has become 0 and passes.
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

std::optional<double> ParseDecimal(std::string_view text, Exponent exponent) { return Parse<double>(text, exponent); }

std::optional<float> ParseDecimalSingle(std::string_view text, Exponent exponent) {
  return Parse<float>(text, exponent);
}

std::optional<long> ParseWholeNumber(std::string_view text) {
  std::size_t begin = SkipBlanks(text), end = text.size();
  while (end > begin && IsBlank(text[end - 1])) --end;
  const bool plus = begin < end && text[begin] == '+';
  if (plus) ++begin;  // from_chars takes only '-'
  // After a '+' a '-' is not skipped, so "+-5" fails the digit check below instead of reaching
  // from_chars as "-5".
  const std::size_t digits = !plus && begin < end && text[begin] == '-' ? begin + 1 : begin;
  // Catches blank text and a lone sign.
  if (digits == end) return std::nullopt;
  for (std::size_t i = digits; i < end; ++i)
    if (!IsDigit(text[i])) return std::nullopt;
  long value = 0;
  const auto [ptr, ec] = std::from_chars(text.data() + begin, text.data() + end, value);
  // A digit string too long for a long ends here as no value, not as a clipped one.
  if (ec != std::errc() || ptr != text.data() + end) return std::nullopt;
  return value;
}

double ReadNumber(std::string_view text) {
  NumberScan s = ScanNumber(text, SkipBlanks(text), Exponent::Allowed);
  if (!s.found) return 0;
  return ConvertNumber<double>(text.substr(s.begin, s.end - s.begin));
}

float ReadNumberSingle(std::string_view text) {
  NumberScan s = ScanNumber(text, SkipBlanks(text), Exponent::Allowed);
  if (!s.found) return 0;
  return ConvertNumber<float>(text.substr(s.begin, s.end - s.begin));
}

bool IsNumberText(std::string_view text) { return WholeNumber(text, Exponent::Allowed).found; }

}  // namespace format
