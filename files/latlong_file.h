// LATLONG.DAT: coastline points, numbers separated by commas or line ends, read in
// pairs: latitude (degrees, north positive), then west longitude (degrees, 0..360).
#pragma once

#include <string>
#include <string_view>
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

// A value that is not a number or too large for single precision, an odd count of
// numbers or no number at all is Unusable.
// Blanks around numbers and empty lines are allowed, lines end in CR LF, LF or CR, a comma
// at the start or end of a line is a separator together with the line end, and the DOS
// end-of-file character 1Ah ends the text. Values are read in single precision.
// No file at `path` is Missing; one that is there but cannot be read (a folder, FIFO or
// device, more than 64 MiB) is Unusable, with a message saying why.
LatLongRead ReadLatLongFile(const std::string& path);
// The same for the bytes of such a file, read already; `path` is for the messages.
LatLongRead ParseLatLongFile(std::string_view bytes, const std::string& path);

}  // namespace files
