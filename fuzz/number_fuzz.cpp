// Reading a number from typed text and from whole texts, and printing numbers free form and by template.
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include "format/decimal.h"
#include "format/format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  double d = format::ReadNumber(text);
  float f = format::ReadNumberSingle(text);
  bool whole = format::IsNumberText(text);
  if (whole && std::isnan(d)) __builtin_trap();
  // A whole-text number is a typed number that is finite, with the same value.
  const std::optional<double> parsed = format::ParseDecimal(text);
  if (parsed.has_value() != (whole && std::isfinite(d))) __builtin_trap();
  if (parsed && *parsed != d) __builtin_trap();
  const std::optional<float> single = format::ParseDecimalSingle(text);
  if (single.has_value() != (whole && std::isfinite(f))) __builtin_trap();
  if (single && *single != f) __builtin_trap();
  // A whole number is a decimal number without point or exponent, of the same value.
  if (const std::optional<long> count = format::ParseWholeNumber(text)) {
    if (!parsed || text.find_first_of(".eEdD") != std::string::npos) __builtin_trap();
    const bool exact = *count > -(1L << 53) && *count < (1L << 53);
    if (exact && *parsed != static_cast<double>(*count)) __builtin_trap();
  }
  (void)format::FreeForm(d);
  (void)format::FreeForm(f);
  (void)format::PlainNumber(f);
  (void)format::TwoDigitText(f);
  (void)format::ApplyTemplate("   ###   ###  #####", {d, static_cast<double>(f), d * 1e6});
  (void)format::ApplyTemplate("###.#######", {d});
  if (size >= sizeof(double)) {
    double raw;
    std::memcpy(&raw, data, sizeof raw);
    (void)format::FreeForm(raw);
    (void)format::FreeForm(static_cast<float>(raw));
    (void)format::ApplyTemplate("    #####    #####  ###.#  ###.#   ###", {raw, raw, raw, raw, raw});
    (void)format::ApplyTemplate(text.substr(sizeof raw), {raw});
  }
  return 0;
}
