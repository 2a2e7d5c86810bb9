/*
 * Reads OMM element sets from CSV and JSON. Both readers bring a record down to the same map of
 * keyword to text, and FromFields turns that into a PublishedSet and checks it. A record that
 * fails is reported with its line or number and skipped, and reading goes on; a text without a
 * header line or without usable JSON yields a problem and no sets.
 */
#include "elements/omm_reader.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <type_traits>
#include <vector>

#include "elements/json_guard.h"
#include "elements/set_checks.h"
#include "elements/tle_reader.h"
#include "files/element_values.h"
#include "format/calendar.h"
#include "format/decimal.h"
#include "format/text.h"

namespace elements {

namespace {

std::string Trim(std::string_view text) { return std::string(format::Trim(text, " \t\r")); }


// The fields of one OMM record by their keyword, as text.
using Fields = std::map<std::string, std::string>;

// Fills a set from the OMM keywords; empty when sound, else what is wrong.
std::string FromFields(const Fields& f, PublishedSet& set) {
  auto get = [&](const char* key, std::string& out) {
    auto it = f.find(key);
    // A blank field counts as absent, and out keeps its old value.
    if (it == f.end() || Trim(it->second).empty()) return false;
    out = Trim(it->second);
    return true;
  };
  // In the precision of `out`: float read as single, double as double. A number too
  // large for its precision is named as such.
  auto decimal = [&](const char* key, auto& out) -> std::string {
    // Returns an empty string on success, else the problem; out is written on success alone.
    std::string t;
    if (!get(key, t)) return std::string(key) + " is missing";
    using Number = std::remove_reference_t<decltype(out)>;
    std::optional<Number> number;
    if constexpr (std::is_same_v<Number, float>)
      number = format::ParseDecimalSingle(t);
    else
      number = format::ParseDecimal(t);
    if (!number)
      return std::string(key) + " \"" + t + "\"" + (format::IsNumberText(t) ? " is too large" : " is not a number");
    out = *number;
    return {};
  };

  get("OBJECT_NAME", set.name);
  std::string epoch;
  if (!get("EPOCH", epoch)) return "EPOCH is missing";
  if (!ParseOmmEpoch(epoch, set.epochYear, set.epochDay))
    return "EPOCH \"" + epoch + "\" is not a date and time from " + std::to_string(kFirstEpochYear) + " to " +
           std::to_string(kLastEpochYear);
  if (!get("NORAD_CAT_ID", set.catalog)) return "NORAD_CAT_ID is missing";
  set.catalogNumber = DecodeCatalogNumber(set.catalog);
  if (set.catalogNumber < 0) return "NORAD_CAT_ID \"" + set.catalog + "\" is not a number";
  // Read as a double so that a fraction or a value too large for long can be refused before the
  // cast below.
  double rev = 0;
  // All eight fields are read while the list is built; the first problem in this order is the one
  // returned.
  for (std::string p : {decimal("INCLINATION", set.inclination), decimal("RA_OF_ASC_NODE", set.raan),
                        decimal("ECCENTRICITY", set.eccentricity), decimal("ARG_OF_PERICENTER", set.argPerigee),
                        decimal("MEAN_ANOMALY", set.meanAnomaly), decimal("MEAN_MOTION", set.meanMotion),
                        decimal("MEAN_MOTION_DOT", set.meanMotionDot), decimal("REV_AT_EPOCH", rev)})
    if (!p.empty()) return p;
  if (rev < 0 || rev != std::floor(rev)) return "REV_AT_EPOCH is not a whole number";
  if (rev > kMaxRevolution) return "REV_AT_EPOCH " + f.at("REV_AT_EPOCH") + " is beyond 999999999";
  // What the orbit model cannot use (the ranges the element editor keeps too).
  const std::pair<const char*, std::pair<files::ElementValue, double>> usable[] = {
      {"INCLINATION", {files::ElementValue::Inclination, set.inclination}},
      {"RA_OF_ASC_NODE", {files::ElementValue::RAAN, set.raan}},
      {"ECCENTRICITY", {files::ElementValue::Eccentricity, set.eccentricity}},
      {"ARG_OF_PERICENTER", {files::ElementValue::ArgPerigee, set.argPerigee}},
      {"MEAN_ANOMALY", {files::ElementValue::MeanAnomaly, set.meanAnomaly}},
      {"MEAN_MOTION", {files::ElementValue::MeanMotion, set.meanMotion}},
      {"MEAN_MOTION_DOT", {files::ElementValue::DecayRate, set.meanMotionDot}},
  };
  // f.at cannot throw here, as decimal has found these keys already. The message shows the text as
  // published, not the converted value.
  for (const auto& [key, field] : usable)
    if (const std::string problem = files::ElementValueProblem(field.first, field.second); !problem.empty())
      return std::string(key) + " " + Trim(f.at(key)) + " " + problem;
  set.revolution = static_cast<long>(rev);
  // The same fields in double precision, and B*, for SGP4.
  const std::pair<const char*, double*> precise[] = {
      {"INCLINATION", &set.precise.inclination},       {"RA_OF_ASC_NODE", &set.precise.raan},
      {"ECCENTRICITY", &set.precise.eccentricity},     {"ARG_OF_PERICENTER", &set.precise.argPerigee},
      {"MEAN_ANOMALY", &set.precise.meanAnomaly}};
  // The results are ignored because the same texts have just been read as singles.
  for (const auto& [key, out] : precise) decimal(key, *out);
  // BSTAR is optional: when it is missing or unreadable the set is still taken, with bstar left
  // empty.
  if (double bstar = 0; decimal("BSTAR", bstar).empty()) set.bstar = bstar;
  return {};
}

// Splits one line at the commas outside quotes. The line a,"b, ""c""", gives three fields: a, then
// b, "c", then an empty one, as the last field is added even when nothing follows the comma.
std::vector<std::string> SplitCsvLine(const std::string& line) {
  std::vector<std::string> out;
  std::string cur;
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (quoted) {
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') { cur += '"'; ++i; }
      else if (c == '"') quoted = false;
      else cur += c;
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  out.push_back(cur);
  return out;
}

}  // namespace

bool ParseOmmEpoch(const std::string& text, int& twoDigitYear, double& day) {
  // Digits where the form has them, then the seconds with their fraction.
  static constexpr std::string_view kForm = "dddd-dd-ddTdd:dd:dd";
  // The form is 19 characters long, and the loop below indexes text up to there.
  if (text.size() < kForm.size()) return false;
  for (std::size_t i = 0; i < kForm.size(); ++i)
    if (kForm[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != kForm[i]) return false;
  auto field = [&](std::size_t at, std::size_t width) {
    int value = 0;
    for (std::size_t i = at; i < at + width; ++i) value = value * 10 + (text[i] - '0');
    return value;
  };
  const int y = field(0, 4), mo = field(5, 2), d = field(8, 2), h = field(11, 2), mi = field(14, 2);
  // Everything from offset 17 on is read as the seconds, fraction included.
  const std::optional<double> s = format::ParseDecimal(std::string_view(text).substr(17), format::Exponent::None);
  if (y < kFirstEpochYear || y > kLastEpochYear) return false;
  // Seconds below 61 pass, which admits a leap second. The month has to be checked before
  // DaysInMonth is asked about it.
  if (!s || mo < 1 || mo > 12 || d < 1 || h > 23 || mi > 59 || *s >= 61) return false;
  if (d > format::DaysInMonth(y, mo)) return false;
  // Adds the full months before: 2024-03-01 is 31 + 29 + 1 = 61, and at 12:00 the day becomes
  // 61.5.
  int doy = d;
  for (int m = 1; m < mo; ++m) doy += format::DaysInMonth(y, m);
  double fraction = (h * 3600.0 + mi * 60.0 + *s) / 86400.0;
  char digits[32];
  // Printing and reading back gives the double that the 8-decimal text stands for. A time of
  // 23:59:60 makes the fraction 1.0, so the day moves on to 0h of the next one.
  std::snprintf(digits, sizeof digits, "%.8f", doy + fraction);
  day = *format::ParseDecimal(digits);  // the digits just printed
  twoDigitYear = y % 100;
  return true;
}

ReadResult ReadOmmCsv(const std::string& text, const std::string& file) {
  ReadResult result;
  std::istringstream in{std::string(WithoutBom(text))};
  std::string line;
  std::vector<std::string> header;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    // getline leaves the CR of a CR LF ending in the line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Blank lines are skipped after they are counted, so lineNo stays the line in the file.
    if (Trim(line).empty()) continue;
    std::vector<std::string> cells = SplitCsvLine(line);
    if (header.empty()) {
      for (auto& c : cells) header.push_back(Trim(c));
      continue;
    }
    // Equal counts are what lets cells be indexed by header position below.
    if (cells.size() != header.size()) {
      result.problems.push_back({file, lineNo, "has " + std::to_string(cells.size()) + " fields; the header has " +
                                                   std::to_string(header.size())});
      continue;
    }
    Fields f;
    // When the header repeats a keyword, the last column wins.
    for (std::size_t i = 0; i < header.size(); ++i) f[header[i]] = cells[i];
    PublishedSet set;
    set.file = file;
    set.line = lineNo;
    if (std::string p = FromFields(f, set); !p.empty()) {
      result.problems.push_back({file, lineNo, p});
      continue;
    }
    result.sets.push_back(set);
  }
  if (header.empty()) result.problems.push_back({file, 1, "holds no CSV header line"});
  return result;
}

ReadResult ReadOmmJson(const std::string& text, const std::string& file) {
  ReadResult result;
  const JsonGuard guarded = GuardJson(std::string(WithoutBom(text)));
  if (!guarded.ok) {
    result.problems.push_back({file, guarded.line, "nests arrays and objects more than " +
                                                       std::to_string(kMaxJsonDepth) + " deep; it is not read"});
    return result;
  }
  nlohmann::json doc = nlohmann::json::parse(guarded.text, nullptr, false);
  if (doc.is_discarded()) {
    result.problems.push_back({file, 1, "is not valid JSON"});
    return result;
  }
  // A lone object becomes an array of one, so the loop below serves both forms.
  if (doc.is_object()) doc = nlohmann::json::array({doc});
  if (!doc.is_array()) {
    result.problems.push_back({file, 1, "holds neither an OMM object nor an array of them"});
    return result;
  }
  int index = 0;
  for (const auto& item : doc) {
    ++index;
    PublishedSet set;
    set.file = file;
    set.line = index;  // JSON records are counted, not lines
    if (!item.is_object()) {
      result.problems.push_back({file, index, "record " + std::to_string(index) + " is not an object"});
      continue;
    }
    Fields f;
    // Null, true or false and nested values are left out of the map, so a required keyword holding
    // one is reported as missing.
    for (auto it = item.begin(); it != item.end(); ++it) {
      const auto& v = it.value();
      // A number GuardJson has quoted arrives here as a string, so FromFields can report that
      // field while the other records are still read.
      if (v.is_string()) f[it.key()] = v.get<std::string>();
      else if (v.is_number_integer() || v.is_number_unsigned()) f[it.key()] = v.dump();
      else if (v.is_number_float()) {
        char buf[40];
        // 17 significant digits are enough to bring a double back exactly when the text is parsed.
        std::snprintf(buf, sizeof buf, "%.17g", v.get<double>());
        f[it.key()] = buf;
      }
    }
    if (std::string p = FromFields(f, set); !p.empty()) {
      result.problems.push_back({file, index, "record " + std::to_string(index) + ": " + p});
      continue;
    }
    result.sets.push_back(set);
  }
  return result;
}

}  // namespace elements
