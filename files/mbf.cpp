#include "files/mbf.h"

#include <cmath>
#include <string>

#include "format/format.h"

namespace files {
namespace {

// The largest magnitude either MBF width accepts is just below this.
constexpr double kMbfLimit = 1.70E38;

template <class T>
std::string ValueText(T value) {
  std::string t = format::FreeForm(value);
  // Drop the sign position blank and the trailing blank.
  if (!t.empty() && t.front() == ' ') t.erase(0, 1);
  if (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

// Refusal message for a value MBF cannot hold, or empty when it fits.
template <class T>
std::string MbfRefusal(T value) {
  if (std::isnan(value)) return "NaN is not a number";
  if (std::isinf(value) || std::fabs(static_cast<double>(value)) >= kMbfLimit)
    return ValueText(value) + " does not fit (magnitude below 1.70E38)";
  return {};
}

}  // namespace

float DecodeMbfSingle(const MbfSingleBytes& b) {
  int e = b[3];
  if (e == 0) return 0.0f;
  bool negative = (b[2] & 0x80) != 0;
  std::uint32_t m = (static_cast<std::uint32_t>(b[2] | 0x80) << 16) |
                    (static_cast<std::uint32_t>(b[1]) << 8) | b[0];
  // m * 2^(e-152) is exact in a double; the one rounding is to float (only for the
  // smallest exponents, whose values are float denormals).
  double v = std::ldexp(static_cast<double>(m), e - 128 - 24);
  float f = static_cast<float>(v);
  return negative ? -f : f;
}

double DecodeMbfDouble(const MbfDoubleBytes& b) {
  int e = b[7];
  if (e == 0) return 0.0;
  bool negative = (b[6] & 0x80) != 0;
  std::uint64_t m = static_cast<std::uint64_t>(b[6] | 0x80) << 48;
  for (std::size_t i = 0; i < 6; ++i) m |= static_cast<std::uint64_t>(b[i]) << (8 * i);
  // The 56-bit mantissa rounded once to 53 bits (nearest, ties to even); the scaling
  // by a power of two is exact for every MBF exponent.
  double v = std::ldexp(static_cast<double>(m), e - 128 - 56);
  return negative ? -v : v;
}

std::int16_t DecodeInt16LE(const Int16Bytes& b) {
  std::uint16_t u = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
  return static_cast<std::int16_t>(u);
}

Result<MbfSingleBytes> EncodeMbfSingle(float value) {
  double v = value;
  std::string refusal = MbfRefusal(value);
  if (!refusal.empty()) return Result<MbfSingleBytes>::Error(refusal);
  MbfSingleBytes out{};
  if (v == 0) return Result<MbfSingleBytes>::Of(out);
  int e = 0;
  double f = std::frexp(std::fabs(v), &e);  // f in [0.5, 1)
  int exponent = e + 128;
  if (exponent < 1) return Result<MbfSingleBytes>::Of(out);  // below 2^-128: zero
  // A float has at most 24 significant bits, so the mantissa is exact.
  auto m = static_cast<std::uint32_t>(std::ldexp(f, 24));
  out[0] = static_cast<std::uint8_t>(m & 0xFF);
  out[1] = static_cast<std::uint8_t>((m >> 8) & 0xFF);
  out[2] = static_cast<std::uint8_t>(((m >> 16) & 0x7F) | (v < 0 ? 0x80 : 0));
  out[3] = static_cast<std::uint8_t>(exponent);
  return Result<MbfSingleBytes>::Of(out);
}

Result<MbfDoubleBytes> EncodeMbfDouble(double value) {
  std::string refusal = MbfRefusal(value);
  if (!refusal.empty()) return Result<MbfDoubleBytes>::Error(refusal);
  MbfDoubleBytes out{};
  if (value == 0) return Result<MbfDoubleBytes>::Of(out);
  int e = 0;
  double f = std::frexp(std::fabs(value), &e);
  int exponent = e + 128;
  if (exponent < 1) return Result<MbfDoubleBytes>::Of(out);
  // 53 significant bits fit the 56-bit mantissa exactly.
  auto m = static_cast<std::uint64_t>(std::ldexp(f, 56));
  for (std::size_t i = 0; i < 6; ++i) out[i] = static_cast<std::uint8_t>((m >> (8 * i)) & 0xFF);
  out[6] = static_cast<std::uint8_t>(((m >> 48) & 0x7F) | (value < 0 ? 0x80 : 0));
  out[7] = static_cast<std::uint8_t>(exponent);
  return Result<MbfDoubleBytes>::Of(out);
}

Result<Int16Bytes> EncodeInt16LE(double value) {
  if (std::isnan(value)) return Result<Int16Bytes>::Error("NaN is not a number");
  double r = format::RoundHalfAway(value);
  if (!(r >= -32768 && r <= 32767))
    return Result<Int16Bytes>::Error(ValueText(value) + " does not fit (-32768 to 32767)");
  auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(r));
  return Result<Int16Bytes>::Of({static_cast<std::uint8_t>(u & 0xFF),
                                 static_cast<std::uint8_t>(u >> 8)});
}

}  // namespace files
