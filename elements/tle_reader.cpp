#include "elements/tle_reader.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <type_traits>
#include <vector>

#include "elements/set_checks.h"
#include "files/element_values.h"
#include "format/decimal.h"
#include "format/text.h"
#include "names/satellite_name.h"

namespace elements {

namespace {

std::string Trim(std::string_view text) { return std::string(format::Trim(text, " ")); }

// Columns are counted from 1 as the format documents them; those beyond a short line
// are empty.
std::string Columns(std::string_view line, int first, int last) {
  const std::size_t from = static_cast<std::size_t>(first - 1);
  if (from >= line.size()) return {};
  return std::string(line.substr(from, static_cast<std::size_t>(last - first + 1)));
}

// The columns hold fixed-point numbers, read in the precision of `value`: float as
// single, double as double.
template <class Number>
bool ParseDecimal(const std::string& field, Number& value) {
  std::optional<Number> number;
  if constexpr (std::is_same_v<Number, float>)
    number = format::ParseDecimalSingle(field, format::Exponent::None);
  else
    number = format::ParseDecimal(field, format::Exponent::None);
  if (number) value = *number;
  return number.has_value();
}

bool ParseLong(const std::string& field, long& value) {
  std::string t = Trim(field);
  if (t.empty()) return false;
  for (char c : t)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  value = std::strtol(t.c_str(), nullptr, 10);
  return true;
}

bool IsElementLine(const std::string& line, char number) {
  return line.size() >= 2 && line[0] == number && line[1] == ' ';
}

// Checks one line's length, number and checksum; empty when it is sound.
std::string CheckLine(const std::string& line, char number) {
  std::string which = std::string("line ") + number;
  if (line.size() != 69)
    return which + " has " + std::to_string(line.size()) + " characters; 69 are needed";
  if (!std::isdigit(static_cast<unsigned char>(line[68]))) return which + " has no checksum digit";
  int want = line[68] - '0';
  int got = TleChecksum(line);
  if (want != got)
    return which + " checksum is " + std::to_string(want) + " but the line sums to " + std::to_string(got);
  return {};
}

// The lines of the text without their trailing blanks, tabs and carriage returns.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.emplace_back(format::TrimRight(line, " \r\t"));
  return lines;
}

// The lines of one set as they stand in the file, with their line numbers (from 1).
struct SetLines {
  std::string name;  // empty for a two-line set
  int first = 0;     // the name line, or line 1
  int line1At = 0;
  int line2At = 0;
  std::string line1, line2;
};

// Finds the next set from line `next` on and moves `next` past it; lines that form no
// set are told as problems and passed over. Nothing when the text is used up.
std::optional<SetLines> NextSetLines(const std::vector<std::string>& lines, std::size_t& next,
                                     const std::string& file, std::vector<ReadProblem>& problems) {
  while (next < lines.size()) {
    if (lines[next].empty()) {
      ++next;
      continue;
    }
    SetLines set;
    set.first = static_cast<int>(next) + 1;
    if (!IsElementLine(lines[next], '1')) {
      if (IsElementLine(lines[next], '2')) {
        problems.push_back({file, set.first, "line 2 without its line 1"});
        ++next;
        continue;
      }
      std::string name = lines[next];
      if (name.size() > 2 && name[0] == '0' && name[1] == ' ') name = name.substr(2);
      set.name = Trim(name);
      ++next;
      if (next >= lines.size() || !IsElementLine(lines[next], '1')) {
        problems.push_back({file, set.first, "name line \"" + set.name + "\" is not followed by a line 1"});
        continue;
      }
    }
    set.line1At = static_cast<int>(next) + 1;
    set.line1 = lines[next];
    ++next;
    if (next >= lines.size() || !IsElementLine(lines[next], '2')) {
      problems.push_back({file, set.line1At, "line 1 is not followed by a line 2"});
      continue;
    }
    set.line2At = static_cast<int>(next) + 1;
    set.line2 = lines[next];
    ++next;
    return set;
  }
  return std::nullopt;
}

// The set the two lines hold, or the first problem found in them: length and
// checksum, then the fields.
std::optional<PublishedSet> ParseSet(const SetLines& lines, const std::string& file,
                                     std::vector<ReadProblem>& problems) {
  if (std::string p = CheckLine(lines.line1, '1'); !p.empty()) {
    problems.push_back({file, lines.line1At, p});
    return std::nullopt;
  }
  if (std::string p = CheckLine(lines.line2, '2'); !p.empty()) {
    problems.push_back({file, lines.line2At, p});
    return std::nullopt;
  }
  TwoLineSet parsed = ParseTwoLine(lines.line1, lines.line2);
  if (!parsed.set) {
    problems.push_back({file, parsed.line == 1 ? lines.line1At : lines.line2At, parsed.problem});
    return std::nullopt;
  }
  parsed.set->name = lines.name;
  parsed.set->file = file;
  parsed.set->line = lines.first;
  return parsed.set;
}

}  // namespace

std::optional<double> ParseExponentField(std::string_view field) {
  if (field.size() != 8) return std::nullopt;
  const std::string m(field.substr(0, 6));
  const std::size_t firstDigit = m.find_first_not_of(" +-");
  if (firstDigit == std::string::npos) return std::nullopt;
  const bool negative = m.find('-') != std::string::npos && m.find('-') < firstDigit;
  const std::optional<double> digits = format::ParseDecimal("0." + m.substr(firstDigit), format::Exponent::None);
  const std::optional<double> power = format::ParseDecimal(field.substr(6, 2), format::Exponent::None);
  if (!digits || !power) return std::nullopt;
  const double v = *digits * std::pow(10.0, *power);
  return negative ? -v : v;
}

TwoLineSet ParseTwoLine(std::string_view l1, std::string_view l2) {
  TwoLineSet parsed;
  auto fail = [&](int line, std::string problem) {
    parsed.line = line;
    parsed.problem = std::move(problem);
    return parsed;
  };
  PublishedSet set;
  set.catalog = Trim(Columns(l1, 3, 7));
  set.catalogNumber = DecodeCatalogNumber(set.catalog);
  if (set.catalogNumber < 0) return fail(1, "catalogue number \"" + set.catalog + "\" is not a number");
  if (DecodeCatalogNumber(Columns(l2, 3, 7)) != set.catalogNumber)
    return fail(2, "line 2 is for catalogue number " + Trim(Columns(l2, 3, 7)) + ", line 1 for " + set.catalog);

  // Line 1: epoch year (19-20), epoch day (21-32), first derivative / 2 (34-43).
  // Line 2: inclination (9-16), RAAN (18-25), eccentricity with an assumed point
  // (27-33), argument of perigee (35-42), mean anomaly (44-51), mean motion (53-63),
  // revolution number (64-68).
  long year = 0;
  const std::string eccText = std::string(".").append(Columns(l2, 27, 33));
  const struct {
    const char* label;
    bool ok;
    int line;
  } checks[] = {
      {"epoch year (columns 19-20)", ParseLong(Columns(l1, 19, 20), year), 1},
      {"epoch day (columns 21-32)", ParseDecimal(Columns(l1, 21, 32), set.epochDay), 1},
      {"first derivative of the mean motion (columns 34-43)", ParseDecimal(Columns(l1, 34, 43), set.meanMotionDot),
       1},
      {"inclination (columns 9-16)", ParseDecimal(Columns(l2, 9, 16), set.inclination), 2},
      {"right ascension of the node (columns 18-25)", ParseDecimal(Columns(l2, 18, 25), set.raan), 2},
      {"eccentricity (columns 27-33)",
       Columns(l2, 27, 33).find(' ') == std::string::npos && ParseDecimal(eccText, set.eccentricity), 2},
      {"argument of perigee (columns 35-42)", ParseDecimal(Columns(l2, 35, 42), set.argPerigee), 2},
      {"mean anomaly (columns 44-51)", ParseDecimal(Columns(l2, 44, 51), set.meanAnomaly), 2},
      {"mean motion (columns 53-63)", ParseDecimal(Columns(l2, 53, 63), set.meanMotion), 2},
      {"revolution number (columns 64-68)", ParseLong(Columns(l2, 64, 68), set.revolution), 2},
  };
  for (const auto& check : checks)
    if (!check.ok) return fail(check.line, std::string("the ") + check.label + " is not a number");
  // What the orbit model cannot use (the ranges the element editor keeps too). The
  // eccentricity's seven digits after an assumed point are always from 0 to below 1.
  const struct {
    files::ElementValue field;
    double value;
    const char* label;
    int line, from, to;
  } usable[] = {
      {files::ElementValue::EpochDay, set.epochDay, "epoch day", 1, 21, 32},
      {files::ElementValue::DecayRate, set.meanMotionDot, "first derivative of the mean motion", 1, 34, 43},
      {files::ElementValue::Inclination, set.inclination, "inclination", 2, 9, 16},
      {files::ElementValue::RAAN, set.raan, "right ascension of the node", 2, 18, 25},
      {files::ElementValue::ArgPerigee, set.argPerigee, "argument of perigee", 2, 35, 42},
      {files::ElementValue::MeanAnomaly, set.meanAnomaly, "mean anomaly", 2, 44, 51},
      {files::ElementValue::MeanMotion, set.meanMotion, "mean motion", 2, 53, 63},
  };
  for (const auto& u : usable)
    if (const std::string problem = files::ElementValueProblem(u.field, u.value); !problem.empty())
      return fail(u.line, std::string("the ") + u.label + " (columns " + std::to_string(u.from) + "-" +
                              std::to_string(u.to) + ") " + Trim(Columns(u.line == 1 ? l1 : l2, u.from, u.to)) + " " +
                              problem);
  set.epochYear = static_cast<int>(year);
  // The same fields once more in double precision, and B* (columns 54-61), for SGP4.
  ParseDecimal(Columns(l2, 9, 16), set.precise.inclination);
  ParseDecimal(Columns(l2, 18, 25), set.precise.raan);
  ParseDecimal(eccText, set.precise.eccentricity);
  ParseDecimal(Columns(l2, 35, 42), set.precise.argPerigee);
  ParseDecimal(Columns(l2, 44, 51), set.precise.meanAnomaly);
  set.bstar = ParseExponentField(Columns(l1, 54, 61));
  parsed.set = std::move(set);
  return parsed;
}

int TleChecksum(std::string_view line) {
  int sum = 0;
  for (std::size_t i = 0; i < line.size() && i < 68; ++i) {
    char c = line[i];
    if (c >= '0' && c <= '9') sum += c - '0';
    else if (c == '-') sum += 1;
  }
  return sum % 10;
}

long DecodeCatalogNumber(std::string_view field) {
  const std::optional<long> number = names::CatalogNumber(field);
  return number ? *number : -1;
}

ReadResult ReadTleText(const std::string& text, const std::string& file) {
  ReadResult result;
  const std::vector<std::string> lines = SplitLines(std::string(WithoutBom(text)));
  std::size_t next = 0;
  while (std::optional<SetLines> setLines = NextSetLines(lines, next, file, result.problems))
    if (std::optional<PublishedSet> set = ParseSet(*setLines, file, result.problems)) result.sets.push_back(*set);
  return result;
}

}  // namespace elements
