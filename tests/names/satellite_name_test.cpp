/*
 * Checks how a typed key is turned into satellites of a list. The first two tests take the rules
 * one at a time: when a key matches a single name, and when a text is a catalogue number. The
 * others give keys to Find with whole lists and expect either the positions of one satellite's
 * entries or a problem text that says why there are none. The two lists they share are constant,
 * so the tests do not depend on their order.
 */
#include "names/satellite_name.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using names::Satellite;
using Found = std::vector<std::size_t>;

// Names are compared whole once folded: "SO-5" must not find SO50, nor "AO-7" find AO-73. A name
// with brackets answers to the part before them, the part inside, or all of it, but not to a piece
// such as "1C (SO-50)". A key with nothing left after folding, like " - ", matches nothing, not
// even an empty name or empty brackets.
TEST(SatelliteName, CaseBlanksAndDashesDoNotCountAndBracketsHoldADesignation) {
  const struct {
    const char* key;
    const char* name;
    bool matches;
  } cases[] = {
      {"SO-50", "SO50", true},
      {"so50", "SO50", true},
      {"SO 50", "SO50", true},
      {" so - 50 ", "SO50", true},
      {"so-50", "SAUDISAT 1C (SO-50)", true},
      {"Saudisat 1C", "SAUDISAT 1C (SO-50)", true},
      {"saudisat 1c (so-50)", "SAUDISAT 1C (SO-50)", true},
      {"ISS", "ISS (ZARYA)", true},
      {"zarya", "ISS (ZARYA)", true},
      {"rs44", "DOSAAF-85 (RS-44)", true},
      // One catalogue object of two: the satellite and the stage that launched it.
      {"RS-44", "RS-44 & BREEZE-KM R/B", true},
      {"breeze-km r/b", "RS-44 & BREEZE-KM R/B", true},
      {"ks-1q", "CAS-2T & KS-1Q", true},
      {"RS-44 &", "RS-44 & BREEZE-KM R/B", false},
      {"AO 7", "OSCAR 7 (AO-7)", true},
      {"oscar7", "OSCAR 7 (AO-7)", true},
      {"AO-7", "AO-73", false},
      {"AO-73", "AO7", false},
      {"SO-5", "SO50", false},
      {"SO500", "SO50", false},
      {"SO_50", "SO50", false},
      {"SO.50", "SO50", false},
      {"SAUDISAT", "SAUDISAT 1C (SO-50)", false},
      {"1C (SO-50)", "SAUDISAT 1C (SO-50)", false},
      {"", "SO50", false},
      {" - ", "SO50", false},
      {"", "", false},
      {"()", "ISS ()", false},
  };
  for (const auto& c : cases) EXPECT_EQ(names::NameMatches(c.key, c.name), c.matches) << c.key << " / " << c.name;
  // Folding drops the tab, the blank and the dash but keeps the brackets, which still have to mark
  // off the designation.
  EXPECT_EQ(names::Folded("Saudisat 1C\t(So-50)"), "SAUDISAT1C(SO50)");
}

TEST(SatelliteName, CatalogueNumbers) {
  const struct {
    const char* text;
    // Empty means the text is no number, which has to stay distinct from the valid number 0.
    std::optional<long> number;
  } cases[] = {
      {"27607", 27607},     {" 25544\t", 25544},     {"00005", 5},          {"0", 0},
      {"A0001", 100001},    {"a0001", 100001},       {"J2931", 182931},     {"Z9999", 339999},
      {"999999999", 999999999},                      {"1000000000", std::nullopt},
      {"I0001", std::nullopt}, {"O0001", std::nullopt}, {"A001", std::nullopt}, {"2554X", std::nullopt},
      {"SO50", std::nullopt}, {"-5", std::nullopt},   {"+5", std::nullopt},  {"", std::nullopt},
      {"25 544", std::nullopt}, {"99999999999999999999999", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(names::CatalogNumber(c.text), c.number) << c.text;
}

// Sets as an element file publishes them: two of the ISS, each with the record name
// it is stored under.
const std::vector<Satellite> kPublished = {
    {{"SAUDISAT 1C (SO-50)", "SO50"}, 27607}, {{"ISS (ZARYA)", "ISS"}, 25544}, {{"ISS (ZARYA)", "ISS"}, 25544},
    {{"OSCAR 7 (AO-7)", "AO7"}, 7530},        {{"DOSAAF-85 (RS-44)", "RS44"}, 44909},
};
// Records of ELEMENTS.DAT, which know no catalogue number.
const std::vector<Satellite> kRecords = {{{"SO50"}, {}}, {{"SO-50"}, {}}, {{"AO7"}, {}}, {{"AO7"}, {}}};

TEST(SatelliteName, AKeyNamesOneSatelliteWithAllItsEntries) {
  const struct {
    const std::vector<Satellite>* list;
    const char* key;
    // Positions in the list, counted from 0 and in list order. Entries of the same satellite come
    // back together, as 1 and 2 for the ISS.
    Found found;
  } cases[] = {
      {&kPublished, "so-50", {0}},       {&kPublished, "SO 50", {0}},   {&kPublished, "27607", {0}},
      {&kPublished, "iss", {1, 2}},      {&kPublished, "25544", {1, 2}}, {&kPublished, "Zarya", {1, 2}},
      {&kPublished, "rs-44", {4}},       {&kPublished, "44909", {4}},   {&kPublished, "ao 7", {3}},
      {&kPublished, "07530", {3}},
      // A name exactly as stored wins over one that matches only by the rule.
      {&kRecords, "SO-50", {1}},         {&kRecords, "SO50", {0}},      {&kRecords, " SO50 ", {0}},
      {&kRecords, "ao-7", {2, 3}},
  };
  // In kRecords " SO50 " must give entry 0 alone, although SO-50 folds to the same text: blanks
  // around the key do not spoil an exact match.
  for (const auto& c : cases) {
    const names::Lookup lookup = names::Find(c.key, *c.list);
    EXPECT_EQ(lookup.found, c.found) << c.key;
    EXPECT_EQ(lookup.problem, "") << c.key;
  }
}

TEST(SatelliteName, NoMatchListsTheNamesAndTwoMatchesSayWhich) {
  const struct {
    std::vector<Satellite> list;
    const char* key;
    // The whole message. A satellite stored twice is listed once, and the closing advice depends
    // on the matches: the number is asked for when both have one, the exact name when one has
    // none, as with X 2023 and "20 23".
    const char* problem;
  } cases[] = {
      {kPublished, "ao-73",
       "matches no satellite; there are SAUDISAT 1C (SO-50) 27607, ISS (ZARYA) 25544, OSCAR 7 (AO-7) 7530 and "
       "DOSAAF-85 (RS-44) 44909"},
      {kPublished, "", "matches no satellite; there are SAUDISAT 1C (SO-50) 27607, ISS (ZARYA) 25544, OSCAR 7 (AO-7) "
                       "7530 and DOSAAF-85 (RS-44) 44909"},
      {kPublished, "99999", "matches no satellite; there are SAUDISAT 1C (SO-50) 27607, ISS (ZARYA) 25544, OSCAR 7 "
                            "(AO-7) 7530 and DOSAAF-85 (RS-44) 44909"},
      {kRecords, "so 50", "names 2 satellites: SO50 and SO-50; give one's name exactly as it is stored"},
      {{{{"TWIN (SO-50)"}, 25544}, {{"SAUDISAT 1C (SO-50)"}, 27607}, {{"SO-50 B"}, {}}},
       "SO-50",
       "names 2 satellites: TWIN (SO-50) 25544 and SAUDISAT 1C (SO-50) 27607; give the catalogue number of one"},
      {{{{"X"}, 2023}, {{"Y"}, {}}, {{"20 23"}, {}}}, "2023",
       "names 2 satellites: X 2023 and 20 23; give one's name exactly as it is stored"},
      {{}, "ISS", "matches no satellite; there are none"},
  };
  for (const auto& c : cases) {
    const names::Lookup lookup = names::Find(c.key, c.list);
    EXPECT_EQ(lookup.problem, c.problem) << c.key;
    // A key that fits two satellites yields no entries at all, so a caller cannot take the first
    // by mistake.
    EXPECT_TRUE(lookup.found.empty()) << c.key;
  }
}

TEST(SatelliteName, ALongListIsCutInTheMessage) {
  std::vector<Satellite> many;
  // SAT1 gets 90001 and SAT45 gets 90045, so SAT46 matches neither a name nor a number.
  for (int i = 1; i <= 45; ++i) many.push_back({{"SAT" + std::to_string(i)}, 90000 + i});
  const std::string problem = names::Find("SAT46", many).problem;
  EXPECT_EQ(problem.substr(0, 48), "matches no satellite; there are SAT1 90001, SAT2");
  // Forty names are written out and the rest counted: 45 - 40 = 5.
  EXPECT_NE(problem.find(", SAT40 90040 and 5 more"), std::string::npos) << problem;
  EXPECT_EQ(problem.find("SAT41"), std::string::npos) << problem;
  // The cut applies to the message alone: the search still reaches SAT45, at position 44.
  EXPECT_EQ(names::Find("sat 45", many).found, Found{44});
}

}  // namespace
