// LATLONG.DAT: coastline points, numbers separated by commas or line ends, read in
// pairs: latitude (degrees, north positive), then west longitude (degrees, 0..360).
#pragma once

#include <string>
#include <vector>

namespace files {

struct LatLongPoint {
  float lat = 0;
  float westLong = 0;
};

struct LatLongRead {
  enum class Outcome { Ok, Missing, Unusable };
  Outcome outcome = Outcome::Ok;
  std::vector<LatLongPoint> points;  // every pair of the file, in order
  std::string message;               // for Unusable: names the file, the line and the problem
};

// A value that is not a number, an odd count of numbers or no number at all is Unusable.
// Blanks around numbers and empty lines are allowed, lines end in CR LF, LF or CR, a comma
// at the start or end of a line is a separator together with the line end, and the DOS
// end-of-file character 1Ah ends the text. Values are read in single precision.
// A file that cannot be opened is Missing.
LatLongRead ReadLatLongFile(const std::string& path);

}  // namespace files
