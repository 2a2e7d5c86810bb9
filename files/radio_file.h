// RADIO.TXT: the frequencies of the satellites, for the tracker's radio link.
//
// One satellite a line: its name as the tracker shows it (the record name up to its
// first blank), the downlink in MHz and the uplink in MHz (0 for none), separated by
// blanks or tabs. A '#' begins a comment; empty lines are ignored.
//
//   # name   downlink   uplink
//   AO-7     145.9775   0
//   SO-50    436.795    145.850
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace files {

struct RadioChannel {
  std::string name;
  double downlinkMHz = 0;  // above 0
  double uplinkMHz = 0;    // 0: none
};

struct RadioFile {
  std::vector<RadioChannel> channels;
  std::vector<std::string> problems;  // "RADIO.TXT line 3: ...": that line is ignored
};

// A missing file gives no channels and no problems.
RadioFile ReadRadioFile(const std::string& path);
RadioFile ParseRadioText(std::string_view text, const std::string& fileName);

// The channel of a satellite, or null.
const RadioChannel* FindChannel(const RadioFile& file, const std::string& name);

}  // namespace files
