// The sample satellites of data/amateur-sample.tle as the model's satellites, read
// by the importer's own reader and mapping, so the tests see what ELEMENTS.DAT holds
// after the first run.
#pragma once

#include <string>
#include <vector>

#include "elements/record_mapping.h"
#include "elements/tle_reader.h"
#include "files/element_file.h"
#include "files/satellite_table.h"
#include "orbit/satellite.h"
#include "tests/support/run_program.h"

namespace test_support {

inline std::vector<orbit::Satellite> SampleSatellites() {
  const std::string path = std::string(SUITE_SOURCE_DIR) + "/data/amateur-sample.tle";
  const elements::ReadResult read = elements::ReadTleText(ReadFile(path), path);
  std::vector<orbit::Satellite> sats;
  int slot = 0;
  for (const elements::PublishedSet& set : read.sets) {
    const std::string name = elements::RecordName(set);
    const files::ElementRecord record = elements::ToRecord(set, name, 145.8f);
    // Through the file's encoding, as the programs read it.
    const files::Result<files::RawRecord> raw = files::EncodeElementRecord(record);
    sats.push_back(files::ToSatellite(files::ListedSatellite{++slot, name, files::DecodeElementRecord(*raw)}));
    sats.back().SatName = name;
  }
  return sats;
}

inline orbit::Satellite SampleSatellite(const std::string& name) {
  for (const orbit::Satellite& s : SampleSatellites())
    if (s.SatName == name) return s;
  return {};
}

}  // namespace test_support
