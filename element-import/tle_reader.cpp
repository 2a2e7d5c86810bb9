#include "element-import/tle_reader.h"

#include "sgp4/two_line.h"

#include <cctype>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <type_traits>
#include <vector>

#include "element-import/set_checks.h"
#include "format/decimal.h"
#include "format/text.h"
#include "names/satellite_name.h"

namespace element_import {

namespace {

std::string Trim(std::string_view text) { return std::string(format::Trim(text, " ")); }

// Columns are counted from 1 as the format documents them.
std::string Columns(const std::string& line, int first, int last) {
  return line.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1));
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

// The set the two lines hold, or the first problem found in them: length, checksum,
// catalogue numbers, then each field.
std::optional<PublishedSet> ParseSet(const SetLines& lines, const std::string& file,
                                     std::vector<ReadProblem>& problems) {
  const std::string& l1 = lines.line1;
  const std::string& l2 = lines.line2;
  if (std::string p = CheckLine(l1, '1'); !p.empty()) {
    problems.push_back({file, lines.line1At, p});
    return std::nullopt;
  }
  if (std::string p = CheckLine(l2, '2'); !p.empty()) {
    problems.push_back({file, lines.line2At, p});
    return std::nullopt;
  }

  PublishedSet set;
  set.name = lines.name;
  set.file = file;
  set.line = lines.first;
  set.catalog = Trim(Columns(l1, 3, 7));
  set.catalogNumber = DecodeCatalogNumber(set.catalog);
  if (set.catalogNumber < 0) {
    problems.push_back({file, lines.line1At, "catalogue number \"" + set.catalog + "\" is not a number"});
    return std::nullopt;
  }
  if (DecodeCatalogNumber(Columns(l2, 3, 7)) != set.catalogNumber) {
    problems.push_back({file, lines.line2At,
                        "line 2 is for catalogue number " + Trim(Columns(l2, 3, 7)) + ", line 1 for " + set.catalog});
    return std::nullopt;
  }

  // Line 1: epoch year (19-20), epoch day (21-32), first derivative / 2 (34-43).
  // Line 2: inclination (9-16), RAAN (18-25), eccentricity with an assumed point
  // (27-33), argument of perigee (35-42), mean anomaly (44-51), mean motion (53-63),
  // revolution number (64-68).
  long year = 0;
  const std::string eccText = "." + Columns(l2, 27, 33);
  const int at1 = lines.line1At, at2 = lines.line2At;
  const struct {
    const char* label;
    bool ok;
    int at;
  } checks[] = {
      {"epoch year (columns 19-20)", ParseLong(Columns(l1, 19, 20), year), at1},
      {"epoch day (columns 21-32)", ParseDecimal(Columns(l1, 21, 32), set.epochDay), at1},
      {"first derivative of the mean motion (columns 34-43)", ParseDecimal(Columns(l1, 34, 43), set.meanMotionDot),
       at1},
      {"inclination (columns 9-16)", ParseDecimal(Columns(l2, 9, 16), set.inclination), at2},
      {"right ascension of the node (columns 18-25)", ParseDecimal(Columns(l2, 18, 25), set.raan), at2},
      {"eccentricity (columns 27-33)",
       Columns(l2, 27, 33).find(' ') == std::string::npos && ParseDecimal(eccText, set.eccentricity), at2},
      {"argument of perigee (columns 35-42)", ParseDecimal(Columns(l2, 35, 42), set.argPerigee), at2},
      {"mean anomaly (columns 44-51)", ParseDecimal(Columns(l2, 44, 51), set.meanAnomaly), at2},
      {"mean motion (columns 53-63)", ParseDecimal(Columns(l2, 53, 63), set.meanMotion), at2},
      {"revolution number (columns 64-68)", ParseLong(Columns(l2, 64, 68), set.revolution), at2},
  };
  for (const auto& check : checks) {
    if (!check.ok) {
      problems.push_back({file, check.at, std::string("the ") + check.label + " is not a number"});
      return std::nullopt;
    }
  }
  // What the orbit model cannot use. The eccentricity's seven digits after an assumed
  // point are always from 0 to below 1.
  if (!(set.epochDay >= kFirstEpochDay && set.epochDay < kEndEpochDay)) {
    problems.push_back({file, at1, "the epoch day (columns 21-32) " + Trim(Columns(l1, 21, 32)) +
                                       " is not from 1 to below 367"});
    return std::nullopt;
  }
  if (!(set.meanMotion > 0.0)) {
    problems.push_back({file, at2, "the mean motion (columns 53-63) " + Trim(Columns(l2, 53, 63)) + " is not above 0"});
    return std::nullopt;
  }
  set.epochYear = static_cast<int>(year);
  // The same fields once more in double precision, and B* (columns 54-61), for SGP4.
  ParseDecimal(Columns(l2, 9, 16), set.precise.inclination);
  ParseDecimal(Columns(l2, 18, 25), set.precise.raan);
  ParseDecimal(eccText, set.precise.eccentricity);
  ParseDecimal(Columns(l2, 35, 42), set.precise.argPerigee);
  ParseDecimal(Columns(l2, 44, 51), set.precise.meanAnomaly);
  set.bstar = sgp4::ParseExponentField(Columns(l1, 54, 61));
  return set;
}

}  // namespace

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

}  // namespace element_import
