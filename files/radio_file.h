// RADIO.TXT: the frequencies of the satellites, for the tracker's radio link.
//
// One satellite a line: its name (matched by the suite's rule for names: SO-50 is SO50),
// the downlink and the uplink in MHz (0 for none), separated by blanks or tabs, and
// after them, in any order, optional words: the mode as Hamlib names it (USB, LSB, CW,
// FM, ...), `tone=HZ` for the CTCSS tone the uplink needs, `offset=HZ` for the
// operator's own correction of the downlink. A linear transponder gives both passbands
// as LOW-HIGH and says `inverting` or `normal`. A '#' begins a comment; empty lines are
// ignored.
//
//   # name   downlink            uplink              more
//   AO-7     145.9775            0
//   SO-50    436.795             145.850             FM tone=67.0
//   RS44     435.610-435.640     145.935-145.965     inverting USB offset=-120
//
// Lines from element-import --transmitters follow a line kImportedMarker; the user's
// lines come before it, and the first line for a satellite counts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "names/satellite_name.h"

namespace files {

inline constexpr const char* kRadioFile = "RADIO.TXT";

struct RadioChannel {
  std::string name;
  int line = 0;               // its line in the file, from 1
  double downlinkMHz = 0;     // above 0; a passband's low edge
  double downlinkHighMHz = 0; // a passband's high edge; downlinkMHz for a single frequency
  double uplinkMHz = 0;       // 0: none
  double uplinkHighMHz = 0;
  bool inverting = false;
  std::string mode;           // empty: not given
  double toneHz = 0;          // 0: none
  double offsetHz = 0;
  bool IsTransponder() const { return downlinkHighMHz > downlinkMHz; }
};

struct RadioFile {
  std::vector<RadioChannel> channels;
  std::vector<std::string> problems;  // "RADIO.TXT line 3: ...": that line is ignored
};

// A missing file gives no channels and no problems.
RadioFile ReadRadioFile(const std::string& path);
RadioFile ParseRadioText(std::string_view text, const std::string& fileName);

// The channel of exactly this name, or null.
const RadioChannel* FindChannel(const RadioFile& file, const std::string& name);

// Which channel each of `satellites` has (an index into file.channels, or -1), by the
// rule for names. A line that names no satellite or several, or a second line for one,
// becomes a problem (and is used for none).
std::vector<int> AssignChannels(RadioFile& file, const std::vector<names::Satellite>& satellites,
                                const std::string& fileName);

}  // namespace files
