// PASSES.TXT: the pass screen's choices, read leniently and written whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "files/pass_screen_file.h"
#include "tests/support/run_program.h"

namespace files {
namespace {

TEST(PassScreenFile, ChoicesRoundTrip) {
  const PassScreenChoices choices{true, "SO-50", 12.5f};
  const std::string text = PassScreenText(choices);
  EXPECT_EQ(text, "# the pass screen's choices, kept between visits\ntimes: local\nsatellite: SO-50\nmin-elevation: 12.5\n");
  EXPECT_EQ(ParsePassScreenText(text), choices);
  EXPECT_EQ(ParsePassScreenText(PassScreenText({})), PassScreenChoices{});
  // Every digit a single-precision elevation needs is written (found by the fuzzer).
  for (float degrees : {13.50505f, 0.1f, 89.99999f, 1e-30f})
    EXPECT_EQ(ParsePassScreenText(PassScreenText({false, "", degrees})).minElevation, degrees) << degrees;
}

TEST(PassScreenFile, WhatCannotBeUsedIsPassedOver) {
  struct Case {
    const char* text;
    PassScreenChoices choices;
  } cases[] = {
      {"", {}},
      {"times: LOCAL\nmin-elevation: 95\n", {}},
      {"times: local\r\nsatellite:  AO 7  \r\n", {true, "AO 7", 0}},
      {"min-elevation: 1e1 # ten\n", {false, "", 10}},
      {"min-elevation: ten\nsatellite: ISS\n", {false, "ISS", 0}},
      {"colour: green\nno colon here\n", {}},
      {"min-elevation: -1\n", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParsePassScreenText(c.text), c.choices) << c.text;
}

TEST(PassScreenFile, ReadAndReplacedInTheFolder) {
  const std::filesystem::path folder = test_support::FreshFolder("pass-screen-file");
  const std::string path = (folder / "PASSES.TXT").string();
  EXPECT_EQ(ReadPassScreenFile(path), PassScreenChoices{}) << "no file: the defaults";
  ASSERT_TRUE(WritePassScreenFile(path, {true, "ISS", 5}));
  EXPECT_EQ(ReadPassScreenFile(path), (PassScreenChoices{true, "ISS", 5}));
  ASSERT_TRUE(WritePassScreenFile(path, {false, "", 0}));
  EXPECT_EQ(ReadPassScreenFile(path), PassScreenChoices{});
  // Only the file itself: no temporary file left beside it.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 1);
  // A folder where the file would be: not written over, the message names it.
  std::filesystem::remove(path);
  std::filesystem::create_directory(path);
  const Status refused = WritePassScreenFile(path, {true, "", 0});
  EXPECT_FALSE(refused.ok);
  EXPECT_NE(refused.message.find("PASSES.TXT"), std::string::npos) << refused.message;
}

}  // namespace
}  // namespace files
