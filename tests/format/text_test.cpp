/*
 * Checks the trimming, upper-casing and padding helpers by comparing whole returned strings, so a
 * single stray or missing blank fails a case.
 */
#include "format/text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Stripping stops at the first character outside the set: with "\r" alone, "x\r\n" comes back
// unchanged because the newline ends it.
TEST(Trim, StripsOnlyTheGivenCharactersAtBothEnds) {
  struct Case {
    std::string text, strip, both, right;
  } cases[] = {
      {"  a b  ", " ", "a b", "  a b"},
      {"\t a\t", " ", "\t a\t", "\t a\t"},
      {"\t a\t", " \t", "a", "\t a"},
      {"x\r\n", "\r", "x\r\n", "x\r\n"},
      {"x \r", " \r", "x", "x"},
      {"   ", " ", "", ""},
      {"", " ", "", ""},
      {"a", " ", "a", "a"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format::Trim(c.text, c.strip), c.both) << '"' << c.text << '"';
    EXPECT_EQ(format::TrimRight(c.text, c.strip), c.right) << '"' << c.text << '"';
  }
  EXPECT_EQ(format::Trim("  blanks only by default\t "), "blanks only by default\t");
}

TEST(Upper, ChangesAsciiLettersOnly) {
  // The byte E9h is not ASCII and must pass through as it is.
  EXPECT_EQ(format::Upper("So-50 (zarya) \xe9"), "SO-50 (ZARYA) \xe9");
}

TEST(PaddedName, FillsOrCutsToTheWidth) {
  EXPECT_EQ(format::PaddedName("ISS", 10), "ISS       ");
  EXPECT_EQ(format::PaddedName("ABCDEFGHIJKL", 10), "ABCDEFGHIJ");
  EXPECT_EQ(format::PaddedName("", 3), "   ");
}

}  // namespace
