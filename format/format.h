// Number printing and number reading as the suite's screens and printer show them.
//
// Free form: a blank (non-negative) or '-' (negative), the digits, then one blank.
// Single precision shows up to 7 significant digits, double up to 16; no zero before
// the point of a magnitude below 1, no trailing zeros, no trailing point.
// Numbers free form cannot show plainly use an exponent (see FreeForm below).
//
// Templates: each run of '#' (with an optional '.' inside) is one field. A value is
// rounded to the field's decimals (exact halves away from zero), right-aligned and
// blank-filled; a minus sign takes one '#'. A value too wide for its field is printed
// whole with '%' in front. Every other template character is copied unchanged.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace format {

// Free-form text of a single-precision value, e.g. 1.5f -> " 1.5 ", -0.25f -> "-.25 ".
std::string FreeForm(float value);
// Free-form text of a double-precision value (up to 16 significant digits).
std::string FreeForm(double value);

// Free form without the sign blank and the trailing blank, as numbers are written
// into text files (QTH.DAT): 0.5f -> ".5", -33.5f -> "-33.5", 150.0f -> "150".
std::string PlainNumber(float value);

// The template applied to the values in order; fields beyond the last value are
// printed as the template text stands; values beyond the last field are ignored.
// Values are passed as double: a single-precision value widens exactly.
std::string ApplyTemplate(std::string_view templ, std::initializer_list<double> values);

// Where TabTo(n) leaves a line whose next print position is column `column`
// (counted from 1): either blanks on the same line, or a line end first and then
// n - 1 blanks on the new line.
struct TabMove {
  bool newLine = false;  // end the current line first
  int blanks = 0;        // then print this many blanks
};
TabMove TabTo(int column, int n);

// Two digits of a whole number 0..99 with a leading zero (7 -> "07"). Other values
// are rounded to whole, and give their digits with a leading zero below 10.
std::string TwoDigitText(float value);

// Reads the longest leading decimal number of typed text: leading blanks skipped,
// optional '-', digits with an optional point, optional exponent letter E, e, D or d
// with optional sign and digits. No number gives 0. "1.2.3" -> 1.2, "5-" -> 5.
double ReadNumber(std::string_view text);
// The same number rounded once, correctly, to single precision.
float ReadNumberSingle(std::string_view text);
// True when the whole text (blanks around it allowed) is one decimal number, as a
// reply to a numeric question must be; an empty text is not a number.
bool IsNumberText(std::string_view text);

// Whole-number rounding used everywhere (columns, pixels, colours, entry numbers):
// to the nearest integer, exact halves away from zero.
double RoundHalfAway(double value);

}  // namespace format
