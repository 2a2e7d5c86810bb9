#include "element-import/tle_reader.h"

#include <cctype>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace elementimport {

namespace {

std::string TrimRight(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r' || s.back() == '\t')) s.pop_back();
  return s;
}

std::string Trim(const std::string& s) {
  std::size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  std::size_t b = s.find_last_not_of(' ');
  return s.substr(a, b - a + 1);
}

// Columns are counted from 1 as the format documents them.
std::string Columns(const std::string& line, int first, int last) {
  return line.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1));
}

bool ParseDouble(const std::string& field, double& value) {
  std::string t = Trim(field);
  if (t.empty()) return false;
  char* end = nullptr;
  value = std::strtod(t.c_str(), &end);
  return end != nullptr && *end == '\0';
}

bool ParseFloat(const std::string& field, float& value) {
  std::string t = Trim(field);
  if (t.empty()) return false;
  char* end = nullptr;
  value = std::strtof(t.c_str(), &end);
  return end != nullptr && *end == '\0';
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
  std::string t = Trim(std::string(field));
  if (t.empty()) return -1;
  long lead = 0;
  std::size_t start = 0;
  char c = t[0];
  if (std::isalpha(static_cast<unsigned char>(c))) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (c == 'I' || c == 'O' || t.size() != 5) return -1;
    lead = 10 + (c - 'A');
    if (c > 'I') --lead;
    if (c > 'O') --lead;
    start = 1;
  }
  // No catalogue number has more than 9 digits (OMM's NORAD_CAT_ID); a longer run of
  // digits is no catalogue number, and would not fit the count below.
  if (t.size() - start > kMaxCatalogDigits) return -1;
  long rest = 0;
  for (std::size_t i = start; i < t.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(t[i]))) return -1;
    rest = rest * 10 + (t[i] - '0');
  }
  return start ? lead * 10000 + rest : rest;
}

ReadResult ReadTleText(const std::string& text, const std::string& file) {
  ReadResult result;
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(TrimRight(line));

  std::size_t i = 0;
  while (i < lines.size()) {
    if (lines[i].empty()) { ++i; continue; }
    int first = static_cast<int>(i) + 1;
    std::string name;
    if (!IsElementLine(lines[i], '1')) {
      if (IsElementLine(lines[i], '2')) {
        result.problems.push_back({file, first, "line 2 without its line 1"});
        ++i;
        continue;
      }
      name = lines[i];
      if (name.size() > 2 && name[0] == '0' && name[1] == ' ') name = name.substr(2);
      name = Trim(name);
      ++i;
      if (i >= lines.size() || !IsElementLine(lines[i], '1')) {
        result.problems.push_back({file, first, "name line \"" + name + "\" is not followed by a line 1"});
        continue;
      }
    }
    int line1At = static_cast<int>(i) + 1;
    const std::string& l1 = lines[i];
    ++i;
    if (i >= lines.size() || !IsElementLine(lines[i], '2')) {
      result.problems.push_back({file, line1At, "line 1 is not followed by a line 2"});
      continue;
    }
    int line2At = static_cast<int>(i) + 1;
    const std::string& l2 = lines[i];
    ++i;

    if (std::string p = CheckLine(l1, '1'); !p.empty()) { result.problems.push_back({file, line1At, p}); continue; }
    if (std::string p = CheckLine(l2, '2'); !p.empty()) { result.problems.push_back({file, line2At, p}); continue; }

    PublishedSet set;
    set.name = name;
    set.file = file;
    set.line = first;
    set.catalog = Trim(Columns(l1, 3, 7));
    set.catalogNumber = DecodeCatalogNumber(set.catalog);
    if (set.catalogNumber < 0) {
      result.problems.push_back({file, line1At, "catalogue number \"" + set.catalog + "\" is not a number"});
      continue;
    }
    if (DecodeCatalogNumber(Columns(l2, 3, 7)) != set.catalogNumber) {
      result.problems.push_back({file, line2At, "line 2 is for catalogue number " + Trim(Columns(l2, 3, 7)) +
                                                   ", line 1 for " + set.catalog});
      continue;
    }

    // Line 1: epoch year (19-20), epoch day (21-32), first derivative / 2 (34-43).
    // Line 2: inclination (9-16), RAAN (18-25), eccentricity with an assumed point
    // (27-33), argument of perigee (35-42), mean anomaly (44-51), mean motion (53-63),
    // revolution number (64-68).
    long year = 0;
    std::string eccText = "." + Columns(l2, 27, 33);
    const std::string ndot = Columns(l1, 34, 43);
    struct { const char* label; bool ok; int at; } checks[] = {
        {"epoch year (columns 19-20)", ParseLong(Columns(l1, 19, 20), year), line1At},
        {"epoch day (columns 21-32)", ParseDouble(Columns(l1, 21, 32), set.epochDay), line1At},
        {"first derivative of the mean motion (columns 34-43)", ParseDouble(ndot, set.meanMotionDot), line1At},
        {"inclination (columns 9-16)", ParseFloat(Columns(l2, 9, 16), set.inclination), line2At},
        {"right ascension of the node (columns 18-25)", ParseFloat(Columns(l2, 18, 25), set.raan), line2At},
        {"eccentricity (columns 27-33)",
         Columns(l2, 27, 33).find(' ') == std::string::npos && ParseFloat(eccText, set.eccentricity), line2At},
        {"argument of perigee (columns 35-42)", ParseFloat(Columns(l2, 35, 42), set.argPerigee), line2At},
        {"mean anomaly (columns 44-51)", ParseFloat(Columns(l2, 44, 51), set.meanAnomaly), line2At},
        {"mean motion (columns 53-63)", ParseDouble(Columns(l2, 53, 63), set.meanMotion), line2At},
        {"revolution number (columns 64-68)", ParseLong(Columns(l2, 64, 68), set.revolution), line2At},
    };
    bool sound = true;
    for (const auto& c : checks) {
      if (!c.ok) {
        result.problems.push_back({file, c.at, std::string("the ") + c.label + " is not a number"});
        sound = false;
        break;
      }
    }
    if (!sound) continue;
    set.epochYear = static_cast<int>(year);
    result.sets.push_back(set);
  }
  return result;
}

}  // namespace elementimport
