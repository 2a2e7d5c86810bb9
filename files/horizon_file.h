// HORIZON.TXT: the station's own horizon, in the station folder beside QTH.DAT.
//
// One point a line: the azimuth (degrees from north through east, 0 to 360) and the
// elevation of the horizon there (degrees, 0 to 90), separated by blanks or tabs. A
// '#' begins a comment; empty lines are ignored. Between the points the horizon runs
// straight in azimuth, and past the last one on to the first across north; the same
// azimuth twice makes a step.
//
//   # a house in the east, trees in the south-west
//   0     0
//   60    0
//   60    20
//   120   20
//   120   0
//   225   8
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sky/horizon.h"

namespace files {

struct HorizonFile {
  bool found = false;                 // the file is there
  sky::Horizon horizon;               // flat when not found or not usable
  std::vector<std::string> problems;  // "HORIZON.TXT line 3: ...": then the file is not used at all
};

// A missing file gives the flat horizon and no problems.
HorizonFile ReadHorizonFile(const std::string& path);
HorizonFile ParseHorizonText(std::string_view text, const std::string& fileName);

// The problems as one message, for a program that stops on them: the first few, then
// how many more.
std::string HorizonProblemsText(const HorizonFile& file);

}  // namespace files
