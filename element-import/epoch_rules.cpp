/*
 * Decides whether an element set may be imported and logs the reason when something speaks against
 * it. EpochAllows first compares the set with the record it would replace, then checks its year
 * against the clock, then its age in days. The first two checks refuse the set unless the policy
 * forces it, when they log a warning instead; age in days only warns.
 */
#include "element-import/epoch_rules.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "elements/element_sets.h"
#include "format/calendar.h"

namespace element_import {

namespace {

constexpr double kSecondsPerDay = 86400;

int YearOf(std::int64_t unixSeconds) { return format::UtcParts(unixSeconds).tm_year + 1900; }

std::string EpochWords(int twoDigitYear, double epochDay) {
  char text[40];
  // The width of 12 is three day digits, the point and eight decimals: year 26 and day 5.25 give
  // 26005.25000000.
  std::snprintf(text, sizeof text, "%02d%012.8f", twoDigitYear, epochDay);
  return text;
}

// Full year and day compared: the later epoch first.
bool Later(int yearA, double dayA, int yearB, double dayB) {
  return yearA != yearB ? yearA > yearB : dayA > dayB;
}

}  // namespace

bool EpochAllows(const elements::PublishedSet& set, const std::string& name, const files::ElementRecord* replaced,
                 const EpochPolicy& policy, std::vector<std::string>& log) {
  const std::string epoch = EpochWords(set.epochYear, set.epochDay);
  const std::string forced = policy.force ? "; imported because of --force" : "";

  if (replaced != nullptr) {
    const int storedYear = static_cast<int>(std::lround(replaced->EpochYear));
    // Equal epochs are not later, so reading the same set again passes this check without a log
    // line.
    if (Later(elements::FullEpochYear(storedYear), replaced->EpochDay, elements::FullEpochYear(set.epochYear),
              set.epochDay)) {
      log.push_back(std::string(policy.force ? "warning: " : "kept ") + name + ": the set in the file (epoch " +
                    EpochWords(storedYear, replaced->EpochDay) + ") is newer than the one read (epoch " + epoch +
                    ")" + (policy.force ? forced : "; --force replaces it with the older one"));
      if (!policy.force) return false;
    }
  }

  const int thisYear = YearOf(policy.now);
  const int epochYear = elements::FullEpochYear(set.epochYear);
  // With the clock in 2026, an epoch in 2025 passes and one in 2024 does not.
  if (epochYear < thisYear - 1) {
    log.push_back(std::string(policy.force ? "warning: " : "refused ") + name + ": epoch " + epoch + " is from " +
                  std::to_string(epochYear) + "; the predictor and the tracker take only element sets from the "
                  "current or the preceding year (" + std::to_string(thisYear - 1) + " or " +
                  std::to_string(thisYear) + ")" + (policy.force ? forced : "; --force imports it anyway"));
    if (!policy.force) return false;
    // Leaves here so that a forced old set does not also get the warning about its age.
    return true;
  }

  const double ageDays =
      (static_cast<double>(policy.now) - elements::EpochUnixSeconds(set.epochYear, set.epochDay)) / kSecondsPerDay;
  if (ageDays > kStaleDays) {
    char days[32];
    // Rounded down first, as %.0f alone would show 40.7 days as 41.
    std::snprintf(days, sizeof days, "%.0f", std::floor(ageDays));
    log.push_back("warning: " + name + ": epoch " + epoch + " is " + days +
                  " days old; predictions drift as a set ages: fetch a fresh one");
  }
  return true;
}

}  // namespace element_import
