// An element set as the element sources publish it (two-line elements or OMM), before
// it becomes a record of ELEMENTS.DAT.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace elements {

struct PublishedSet {
  std::string name;          // as published, trailing blanks removed; may be empty (2-line sets)
  std::string catalog;       // catalogue number as published: digits, or Alpha-5 ("A0001")
  long catalogNumber = 0;    // the number it stands for (Alpha-5 decoded)
  int epochYear = 0;         // two digits
  double epochDay = 0;       // day of the year with fraction (1.0 = 1 January 0h UTC)
  float inclination = 0;     // degrees
  float raan = 0;            // degrees
  float eccentricity = 0;
  float argPerigee = 0;      // degrees
  float meanAnomaly = 0;     // degrees
  double meanMotion = 0;     // revolutions per day
  double meanMotionDot = 0;  // first derivative of the mean motion divided by two, rev/day^2
  long revolution = 0;       // revolution number at epoch
  // For SGP4: the drag term and the elements in double precision, as published.
  std::optional<double> bstar;  // B*, per Earth radius; none when the source gave none
  struct Precise {
    double inclination = 0, raan = 0, argPerigee = 0, meanAnomaly = 0;  // degrees
    double eccentricity = 0;
  } precise;
  std::string file;          // where it was read, for messages
  int line = 0;              // first line of the set in that file
};

// Trouble with one set of a file: it is skipped, the others are still read.
struct ReadProblem {
  std::string file;
  int line = 0;
  std::string what;
  std::string Text() const { return file + ":" + std::to_string(line) + ": " + what; }
};

struct ReadResult {
  std::vector<PublishedSet> sets;
  std::vector<ReadProblem> problems;
};

}  // namespace elements
