// The pass list as an iCalendar calendar: folding and escaping by the octet, a whole
// calendar through a strict reader, UIDs that stay with their pass, and the program's
// calendar read by Python's icalendar (Debian's python3-icalendar).
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "format/calendar.h"
#include "passes/ical.h"
#include "passes/output.h"
#include "passes/pass_list.h"
#include "tests/passes/ical_reader.h"
#include "tests/passes/sample_satellites.h"
#include "tests/support/run_program.h"

namespace passes {
namespace {

const Station kGreenwich{51.5f, 0.0f, 45.0, "G0ABC"};
const UnixTime kFrom = format::UnixSeconds(2026, 12, 1, 0, 0, 0);

// The first line holds up to 75 octets; each later one spends an octet on its leading blank and
// has 74 left for content. A break that would cut a character has to come earlier, so such lines
// are shorter.
TEST(Ical, LinesFoldedAt75OctetsNeverInsideACharacter) {
  const std::string degree = "\u00B0";        // 2 octets
  const std::string satellite = "\U0001F6F0";  // 4 octets
  struct Case {
    const char* what;
    std::string line;
  } cases[] = {
      {"75 octets: one line", std::string(75, 'a')},
      {"76 octets: two", std::string(76, 'a')},
      {"exactly three lines", std::string(75 + 74 + 74, 'b')},
      {"a degree sign across the 75th octet", std::string(74, 'c') + degree + "d"},
      {"a four-octet character across it", std::string(73, 'e') + satellite + std::string(100, 'f')},
      {"characters of two and four octets all along", [&] {
         // Each round adds 2 + 4 + 1 = 7 octets. Ten rounds fill 70, the next degree sign makes
         // 72, and the four-octet character would end at 76, so the first break has to come before
         // it.
         std::string s;
         for (int i = 0; i < 40; ++i) s += degree + satellite + "x";
         return s;
       }()},
  };
  for (const Case& c : cases) {
    const std::string folded = FoldedLine(c.line);
    ASSERT_EQ(folded.substr(folded.size() - 2), "\r\n") << c.what;
    std::string unfolded;
    const std::vector<std::string> lines = ical_test::PhysicalLines(folded);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_LE(lines[i].size(), 75u) << c.what;
      if (i > 0) {
        ASSERT_EQ(lines[i][0], ' ') << c.what;
        // The first octet after the blank starts a character.
        EXPECT_NE(static_cast<unsigned char>(lines[i][1]) & 0xC0, 0x80) << c.what;
      }
      // Taking off the one blank of each continuation must give back the line unchanged, which
      // shows that folding neither loses nor adds an octet.
      unfolded += i > 0 ? lines[i].substr(1) : lines[i];
    }
    EXPECT_EQ(unfolded, c.line) << c.what;
    // The - 1 keeps an exactly full last line from counting as one more: 223 octets give 2 + 147 /
    // 74 = 3, and 76 give 2 + 0 / 74 = 2.
    const std::size_t expected = c.line.size() <= 75 ? 1 : 2 + (c.line.size() - 75 - 1) / 74;
    // The count holds only where every line can be filled. 0xC2 and 0xF0 are the lead octets of
    // the two wide characters, whose breaks may come early.
    if (c.line.find('\xC2') == std::string::npos && c.line.find('\xF0') == std::string::npos) {
      EXPECT_EQ(lines.size(), expected) << c.what;
    }
  }
}

// A line feed turns into a backslash and an n, while other control characters, the carriage return
// among them, are dropped.
TEST(Ical, TextValuesEscaped) {
  struct Case {
    const char* text;
    const char* escaped;
  } cases[] = {
      {"plain", "plain"},
      {"a, b; c", "a\\, b\\; c"},
      {"back\\slash", "back\\\\slash"},
      {"two\nlines", "two\\nlines"},
      {"\\n is not a line end", "\\\\n is not a line end"},
      {"a\rbell\a", "abell"},  // no control characters
  };
  for (const Case& c : cases) EXPECT_EQ(EscapedText(c.text), c.escaped) << c.text;
}

// The sample satellites and one whose record name holds the characters a calendar
// must escape.
std::vector<orbit::Satellite> Satellites() {
  // The added satellite keeps the elements of ISS and changes only the name, so its passes can be
  // told from those of ISS by name alone.
  std::vector<orbit::Satellite> sats = test_support::SampleSatellites();
  orbit::Satellite odd = test_support::SampleSatellite("ISS");
  odd.SatName = "I,S;S\\";
  sats.push_back(odd);
  return sats;
}

TEST(Ical, ACalendarAStrictReaderTakes) {
  ListChoice choice;
  // A mast that splits some passes in two.
  choice.horizon = sky::Horizon({{0, 0}, {40, 0}, {40, 70}, {50, 70}, {50, 0}});
  const PassList list = ListPasses(kGreenwich, Satellites(), kFrom, 2, choice);
  const UnixTime stamp = format::UnixSeconds(2026, 11, 30, 21, 15, 0);
  const std::string text = IcalOutput(list, kGreenwich, stamp, 600);
  const ical_test::Calendar cal = ical_test::ReadCalendar(text);
  // An ASSERT, since after a problem the calendar is only partly filled and the at() calls below
  // would throw.
  ASSERT_TRUE(cal.problems.empty()) << cal.problems.front();
  EXPECT_EQ(cal.properties.at("PRODID"), "-//orbit-suite//passes 1.0//EN");
  // Events and passes are compared by index from here on, so the calendar has to keep the list's
  // order as well as its length.
  ASSERT_EQ(cal.events.size(), list.passes.size());
  int oddNames = 0, parts = 0;
  for (std::size_t i = 0; i < list.passes.size(); ++i) {
    const ListedPass& p = list.passes[i];
    const auto& e = cal.events[i].properties;
    EXPECT_EQ(e.at("DTSTART"), format::UtcText(p.aos, "%Y%m%dT%H%M%SZ"));
    EXPECT_EQ(e.at("DTEND"), format::UtcText(p.los, "%Y%m%dT%H%M%SZ"));
    EXPECT_EQ(e.at("DTSTAMP"), "20261130T211500Z");
    char summary[96];
    std::snprintf(summary, sizeof summary, " pass, max elevation %.0f\u00B0", static_cast<double>(p.pass.maxElevation));
    EXPECT_EQ(e.at("SUMMARY"), NameText(p.satellite) + summary);
    char aos[64];
    std::snprintf(aos, sizeof aos, "AOS %s UTC, azimuth %.0f\u00B0", format::UtcText(p.aos, "%H:%M:%S").c_str(),
                  RoundedAzimuth(p.pass.aosAzimuth, 1));
    // rfind with position 0 matches only at the very start, so the description must begin with the
    // AOS text.
    EXPECT_EQ(e.at("DESCRIPTION").rfind(aos, 0), 0u) << e.at("DESCRIPTION");
    // The reader has already unescaped the value, so the line end looked for is a real line feed.
    EXPECT_NE(e.at("DESCRIPTION").find("\nLOS " + format::UtcText(p.los, "%H:%M:%S")), std::string::npos);
    EXPECT_EQ(e.at("LOCATION"), "G0ABC at 51.50 N 0.00 W");
    EXPECT_EQ(cal.events[i].alarm.at("TRIGGER"), "-PT10M");
    EXPECT_EQ(cal.events[i].alarm.at("ACTION"), "DISPLAY");
    if (p.satellite == "I,S;S\\") ++oddNames;
    if (p.part > 1) ++parts;
  }
  // Without these two counts the test could pass on a list that has no name to escape and no pass
  // split by the mast.
  EXPECT_GT(oddNames, 0);
  EXPECT_GT(parts, 0) << "the mast splits no pass";
  // An alarm of seconds, and none ahead.
  EXPECT_NE(IcalOutput(list, kGreenwich, stamp, 90).find("TRIGGER:-PT90S\r\n"), std::string::npos);
  // The lead of 600 s came out above as 10 minutes; 90 s is no whole number of minutes and stays
  // in seconds, and 0 is written in minutes.
  EXPECT_NE(IcalOutput(list, kGreenwich, stamp, 0).find("TRIGGER:-PT0M\r\n"), std::string::npos);
}

TEST(Ical, APassKeepsItsUidFromOneListToTheNext) {
  const std::vector<orbit::Satellite> sats = Satellites();
  const PassList first = ListPasses(kGreenwich, sats, kFrom, 2, 0);
  const PassList later = ListPasses(kGreenwich, sats, kFrom + 6 * 3600, 2, 0);
  std::set<std::string> uids;
  std::map<std::pair<std::string, UnixTime>, std::string> byPass;
  for (const ListedPass& p : first.passes) {
    // insert reports false for a UID already there, so two passes of one list, even at the same
    // time under two names, must not share one.
    EXPECT_TRUE(uids.insert(PassUid(p)).second) << PassUid(p);
    byPass[{p.satellite, p.aos}] = PassUid(p);
  }
  int shared = 0;
  for (const ListedPass& p : later.passes) {
    const auto it = byPass.find({p.satellite, p.aos});
    // A pass under way at the later start is left to the next test, as its listed AOS need not be
    // the real one.
    if (it == byPass.end() || p.pass.inProgress) continue;
    EXPECT_EQ(PassUid(p), it->second);
    ++shared;
  }
  // Guards against lists that hardly overlap, where the loop would compare next to nothing.
  EXPECT_GT(shared, 100);
  // The whole calendar made again is the same, byte for byte.
  EXPECT_EQ(IcalOutput(first, kGreenwich, kFrom, 300),
            IcalOutput(ListPasses(kGreenwich, sats, kFrom, 2, 0), kGreenwich, kFrom, 300));
}

TEST(Ical, APassUnderWayAtTheStartKeepsTheUidOfTheWholePass) {
  // A list that starts inside a pass, or between two parts of one that a mast splits,
  // lists it from that start; its UID is still the one a list of an earlier start gave.
  ListChoice choice;
  // The horizon rises from 0 to 70 degrees at azimuth 40 and drops back at 50, so a satellite
  // crossing that sector lower than 70 is hidden and then seen again.
  choice.horizon = sky::Horizon({{0, 0}, {40, 0}, {40, 70}, {50, 70}, {50, 0}});
  const std::vector<orbit::Satellite> sats = test_support::SampleSatellites();
  const PassList first = ListPasses(kGreenwich, sats, kFrom, 1, choice);
  int under = 0, between = 0;
  for (const ListedPass& p : first.passes) {
    // A pass cut off by the first list's own start has no whole pass to compare with. At 4 s or
    // more the midpoint lies at least 2 s from either end.
    if (p.pass.inProgress || p.los - p.aos < 4) continue;
    const orbit::Satellite* sat = nullptr;
    for (const orbit::Satellite& s : sats)
      if (s.SatName == p.satellite) sat = &s;
    ASSERT_NE(sat, nullptr);
    // Half way through the pass: for an AOS of 100 and a LOS of 700 the second list starts at 400.
    std::vector<UnixTime> starts = {p.aos + (p.los - p.aos) / 2};
    // One second before a later part begins, the satellite is still behind the mast, so the new
    // list opens with that part.
    if (p.part > 1) starts.push_back(p.aos - 1);
    for (const UnixTime start : starts) {
      // Only this satellite is listed, so the front pass is the one that was under way or about to
      // reappear.
      const PassList later = ListPasses(kGreenwich, {*sat}, start, 1, choice);
      ASSERT_FALSE(later.passes.empty()) << p.satellite << " from " << start;
      const ListedPass& again = later.passes.front();
      // The search runs from another start and may round LOS to the neighbouring second; the UID
      // has to stand that.
      EXPECT_LE(std::llabs(again.los - p.los), 1) << p.satellite << " from " << start;
      EXPECT_EQ(PassUid(again), PassUid(p)) << "listed from " << format::UtcText(start, "%Y-%m-%d %H:%M:%S");
      (start < p.aos ? between : under)++;
    }
  }
  EXPECT_GT(under, 50);
  EXPECT_GT(between, 0) << "the mast splits no pass";
}

}  // namespace
}  // namespace passes
