/*
 * Works out how old the element sets in a file are and words the result as one menu line.
 * ReadElementsAge reads no more bytes than the largest list of sets takes, lists the sets and
 * judges each against the given time; ElementsText turns the struct into text. A file that cannot
 * be read travels as a problem text, while a missing one leaves the defaults and so reads as
 * having no sets.
 */
#include "orbhome/element_age.h"

#include <algorithm>
#include <cmath>

#include "file_read/file_read.h"
#include "files/element_file.h"
#include "format/calendar.h"
#include "orbit/orbit_model.h"

namespace orbhome {

namespace {

constexpr double kSecondsPerDay = 86400;

// EpochDay counts from 1 with a fraction, so 1 is taken off: day 32.5 lies 31.5 days after the
// start of the year, at noon on 1 February.
double EpochUnixSeconds(const files::ElementRecord& record) {
  const int year = orbit::FullYear(record.EpochYear);
  return static_cast<double>(format::UnixSeconds(year, 1, 1)) + (record.EpochDay - 1) * kSecondsPerDay;
}

std::string Count(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

ElementsAge ReadElementsAge(const std::string& path, std::int64_t now) {
  ElementsAge age;
  const file_read::FileBytes bytes = file_read::ReadFileHead(path, files::kMaxSatellites * files::kRecordSize);
  if (bytes.outcome == file_read::FileBytes::Outcome::Missing) return age;
  if (bytes.outcome != file_read::FileBytes::Outcome::Ok) {
    age.problem = file_read::ReadProblemText(path, bytes);
    return age;
  }
  // The programs compare two-digit years: the clock's and the one before.
  const float clockYear = static_cast<float>(format::UtcParts(now).tm_year % 100);
  const files::ElementFile file = files::ElementFile::FromBytes(path, bytes.bytes);
  const files::SatelliteList list =
      files::ReadSatelliteList(file, files::kMaxSatellites, [](const files::ListedSatellite&) { return true; });
  for (const files::ListedSatellite& listed : list.satellites) {
    // Part days are dropped, so 14.9 days count as 14 and are not yet over kFreshDays. An epoch
    // ahead of the clock gives 0, and the cap of 1e6 days keeps the cast within int.
    const double days = std::floor((static_cast<double>(now) - EpochUnixSeconds(listed.record)) / kSecondsPerDay);
    const int whole = days > 0 ? static_cast<int>(std::min(days, 1e6)) : 0;
    age.oldestDays = std::max(age.oldestDays, whole);
    if (whole > kFreshDays) ++age.older;
    const float year = listed.record.EpochYear;
    // The match is negated as a whole, so a year that is NaN counts as refused too.
    if (!(year == clockYear || year == clockYear - 1.0f)) ++age.refused;
  }
  age.sets = static_cast<int>(list.satellites.size());
  return age;
}

std::string ElementsText(const ElementsAge& age) {
  std::string text = "Elements: ";
  if (!age.problem.empty()) return text.append(age.problem);
  if (age.sets == 0) return "No element sets yet: choose 6 Update elements";
  text.append(Count(age.sets, "set", "sets")).append(", oldest ").append(Count(age.oldestDays, "day", "days"));
  // Only one remark fits the line, and refused sets go before merely old ones.
  if (age.refused > 0)
    text.append(" (").append(std::to_string(age.refused)).append(" too old for the programs: choose 6)");
  else if (age.older > 0)
    text.append(" (").append(std::to_string(age.older)).append(" older than ").append(std::to_string(kFreshDays))
        .append(" days: choose 6)");
  return text;
}

}  // namespace orbhome
