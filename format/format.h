// Number printing as the suite's screens and printer show it, and small number jobs.
//
// Free form: a blank (non-negative) or '-' (negative), the digits, then one blank.
// Single precision shows up to 7 significant digits, double up to 16: the exact binary
// value is rounded to that many significant digits, exact decimal halves away from
// zero. No zero before the point of a magnitude below 1 (".5"), no trailing zeros, no
// trailing point. A value of 1 <= |v| < 10^7 (single) or 10^16 (double), after that
// rounding, is written in fixed notation; any other value in whichever of fixed and
// exponent notation is shorter, fixed on a tie. The exponent form is the mantissa in
// free-form digits, "E" (single) or "D" (double), a sign and at least two digits:
// " 1E-05 ", "-2.5D+20 ". Zero (also -0) prints " 0 "; NaN " NaN "; infinities " Inf "
// and "-Inf ".
//
// Templates: each run of '#' (with at most one '.' that has a '#' on each side) is one
// field. A value is rounded to the field's decimals (exact halves away from zero,
// judged on the exact binary value: 2.675 is 2.67499.. and gives "2.67"),
// right-aligned and blank-filled; a minus sign takes one '#'. A magnitude below 1 gets
// a "0" before the point when the field has room (" 0.2", "  0"); a negative value
// that rounds to zero keeps its minus (" -0.0"). A value too wide for its field is
// printed whole, with the field's decimals, and '%' in front ("%-10000"); NaN and
// infinities print as "%NaN", "%Inf", "%-Inf". Every other template character,
// including text after the last field, is copied unchanged.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace format {

// Free-form text of a single-precision value, e.g. 1.5f -> " 1.5 ", -0.25f -> "-.25 ".
std::string FreeForm(float value);
// Free-form text of a double-precision value (up to 16 significant digits).
std::string FreeForm(double value);

// Free form without the sign blank and the trailing blank, as numbers are written
// into text files (QTH.DAT): 0.5f -> ".5", -33.5f -> "-33.5", 150.0f -> "150".
// A float that seven significant digits do not tell apart from its neighbours (such as
// 12345678f, or 2^-126) gets the eight or nine digits that read back as the same
// value, so that a number written to a file always reads back unchanged.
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
// are rounded to whole (halves away from zero) and give their decimal digits, with a
// leading zero below 10: 12.5 -> "13", 100 -> "100", -1 -> "-1", -0.4 -> "00".
// NaN gives "NaN", infinities "Inf" and "-Inf".
std::string TwoDigitText(float value);

// A message broken into lines of at most `width` characters at blanks (the blanks at a
// break are dropped; a word longer than a line is cut). No lines for an empty text.
std::vector<std::string> WrapWords(std::string_view text, std::size_t width);

// Whole-number rounding used everywhere (columns, pixels, colours, entry numbers):
// to the nearest integer, exact halves away from zero. NaN and infinities are returned
// unchanged.
double RoundHalfAway(double value);

}  // namespace format
