/*
 * Turns a published set into the values of one record, keeping no state between calls. ToRecord
 * takes the name ready-made, copies the elements and gets the orbit number from RecordEpochOrbit,
 * which rests on TrueArgumentOfLatitude. RecordName makes up to three tries, and the first that
 * leaves a letter or digit wins.
 */
#include "elements/record_mapping.h"

#include <cctype>
#include <cmath>

#include "format/text.h"
#include "orbit/precise_look.h"

namespace elements {

namespace {

bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Letters, an optional hyphen, digits: the whole text.
bool IsDesignatorShape(const std::string& t) {
  std::size_t i = 0;
  while (i < t.size() && IsLetter(t[i])) ++i;
  if (i == 0) return false;
  if (i < t.size() && t[i] == '-') ++i;
  std::size_t digits = i;
  while (i < t.size() && IsDigit(t[i])) ++i;
  // The digits must reach the end and there must be at least one: "SO-50" passes, "ZARYA" has no
  // digit, and "SO-50A" has a letter after them.
  return i == t.size() && i > digits;
}

}  // namespace

std::string Designator(const std::string& name) {
  for (std::size_t open = name.find('('); open != std::string::npos; open = name.find('(', open + 1)) {
    std::size_t close = name.find(')', open);
    if (close == std::string::npos) break;
    std::string inside = name.substr(open + 1, close - open - 1);
    if (IsDesignatorShape(inside)) return inside;
  }
  return {};
}

std::string RecordNameOf(const std::string& text) {
  std::string name;
  for (char c : text)
    if (IsLetter(c) || IsDigit(c)) name += c;
  if (name.size() > files::element_layout::kSatNameWidth) name.resize(files::element_layout::kSatNameWidth);
  return name;
}

namespace {

// The name without a rocket body it is published together with: "RS-44 & BREEZE-KM R/B"
// is the satellite RS-44 and the stage that launched it, one catalogue object.
std::string WithoutRocketBody(const std::string& name) {
  const std::size_t amp = name.rfind(" & ");
  if (amp == std::string::npos) return name;
  const std::string last(format::TrimRight(name.substr(amp + 3)));
  return last.size() >= 3 && last.compare(last.size() - 3, 3, "R/B") == 0 ? name.substr(0, amp) : name;
}

}  // namespace

std::string RecordName(const PublishedSet& set) {
  std::string name = RecordNameOf(Designator(set.name));
  // Without a parenthesis find gives npos, and substr then takes the whole name. Without the cut
  // at " & ", "RS-44 & BREEZE-KM R/B" would become RS44BREEZE instead of RS44.
  if (name.empty()) name = RecordNameOf(WithoutRocketBody(set.name.substr(0, set.name.find('('))));
  if (name.empty()) name = RecordNameOf(set.catalog);
  return name;
}

double TrueArgumentOfLatitude(const PublishedSet& set) {
  return orbit::TrueArgumentOfLatitude(set.eccentricity, set.meanAnomaly, set.argPerigee);
}

int RecordEpochOrbit(const PublishedSet& set) {
  long rev = set.revolution;
  // The two steps can cancel: with w = 270 and v = 180, u is 450, so rev goes down and up again.
  // With w = 90 and u = 359.7, revolution 12000 becomes 11999, held as 999.
  if (TrueArgumentOfLatitude(set) >= 359.5) rev -= 1;
  if (set.argPerigee > 180.0f) rev += 1;
  long r = rev % 1000;
  // The remainder takes the sign of rev: revolution 0 stepped down is -1, which becomes 999.
  if (r < 0) r += 1000;
  return static_cast<int>(r);
}

files::ElementRecord ToRecord(const PublishedSet& set, const std::string& name, float beaconMHz) {
  files::ElementRecord r;
  r.SatName = name;
  r.EpochYear = static_cast<float>(set.epochYear);
  r.EpochDay = set.epochDay;
  r.Inclination = set.inclination;
  r.RAAN = set.raan;
  r.Eccentricity = set.eccentricity;
  r.ArgPerigee = set.argPerigee;
  r.MeanAnomaly = set.meanAnomaly;
  r.MeanMotion = set.meanMotion;
  r.DecayRate = set.meanMotionDot;
  r.EpochOrbit = static_cast<float>(RecordEpochOrbit(set));
  r.BeaconFreq = beaconMHz;
  return r;
}

}  // namespace elements
