// Numbers read from text: data files, command-line options, settings and typed replies.
//
// Every reader takes one form of a decimal number:
//
//   [sign] mantissa [exponent]
//   sign      '+' or '-'
//   mantissa  digits with at most one decimal point, at least one digit in all
//             ("5", "5.", ".5", "38.25")
//   exponent  a letter E, e, D or d, an optional sign and at least one digit ("1E5",
//             "2.5d-3"); a letter that no digit follows is not part of the number
//
// Nothing else is a number: no hexadecimal ("0x10", "0x1p7"), no "inf", "infinity" or
// "nan", no decimal comma or digit grouping, no blank inside. A reader of fixed-point
// fields (the columns of a two-line element set) takes the form without an exponent.
// The decimal text is converted once, correctly rounded to the precision asked for
// (single directly, not through double), whatever the C locale. A count (days, seconds,
// a colour number) is a whole number: sign and digits only, no point, no exponent.
#pragma once

#include <optional>
#include <string_view>

namespace format {

enum class Exponent { Allowed, None };

// The value of a text that is one number and nothing else (blanks and tabs around it
// allowed), when it is finite in double precision; a value below the smallest gives 0.
// Nothing for any other text, the empty one included.
std::optional<double> ParseDecimal(std::string_view text, Exponent exponent = Exponent::Allowed);
// The same, rounded once to single precision and finite there ("4e38" is nothing).
std::optional<float> ParseDecimalSingle(std::string_view text, Exponent exponent = Exponent::Allowed);

// The value of a text that is one whole number and nothing else ("12", "+3", "-1",
// blanks and tabs around it allowed), when it fits a long. Nothing for any other text:
// "1.0", "1e3", "0x10", the empty one.
std::optional<long> ParseWholeNumber(std::string_view text);

// Typed text as the dialogs read it: the longest leading number (leading blanks
// skipped), whatever follows it; no number gives 0. "1.2.3" -> 1.2, "5-" -> 5, "-" -> 0,
// "5e" -> 5, "1D3" -> 1000. A value beyond the range gives +-infinity (callers refuse
// it), one below the smallest gives 0.
double ReadNumber(std::string_view text);
// The same number text rounded once, correctly, to single precision (not via double).
float ReadNumberSingle(std::string_view text);
// True when the whole text (blanks around it allowed) is one number, as a reply to a
// numeric question must be, whatever its size; an empty text is not a number.
bool IsNumberText(std::string_view text);

}  // namespace format
