// Revolution numbers as NORAD counts them, against the published element sets: the
// revolution at epoch and the ascending nodes SGP4 puts between the epoch and each AOS.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "elements/element_sets.h"
#include "elements/record_mapping.h"
#include "elements/tle_reader.h"
#include "files/element_file.h"
#include "files/satellite_table.h"
#include "format/calendar.h"
#include "passes/pass_list.h"
#include "sgp4/sgp4.h"
#include "tests/support/run_program.h"

namespace passes {
namespace {

const Station kGreenwich{51.5f, 0.0f, 45.0, "G0ABC"};

TEST(Revolution, CountedFromTheAscendingNodeAsPublished) {
  const std::string path = std::string(SUITE_SOURCE_DIR) + "/data/amateur-sample.tle";
  const elements::ReadResult read = elements::ReadTleText(test_support::ReadFile(path), path);
  ASSERT_GT(read.sets.size(), 10u);
  int checked = 0, stepped = 0;
  for (const elements::PublishedSet& set : read.sets) {
    // The record as element-import writes it, read back as the programs read it.
    const std::string name = elements::RecordName(set);
    const files::Result<files::RawRecord> raw = files::EncodeElementRecord(elements::ToRecord(set, name, 0));
    ASSERT_TRUE(raw);
    orbit::Satellite sat = files::ToSatellite(files::ListedSatellite{1, name, files::DecodeElementRecord(*raw)});
    sat.SatName = name;

    // Two days from the epoch (to the second).
    const sgp4::Elements sgp = elements::Sgp4ElementsOf(set);
    const UnixTime from = static_cast<UnixTime>(std::ceil((sgp.epochJd - 2440587.5) * 86400.0));
    const PassList list = ListPasses(kGreenwich, {sat}, from, 2, 0);
    sgp4::Propagator propagator(sgp);
    // The ascending nodes from the epoch on: where SGP4's z turns from below 0 to above.
    // A set published at the node counts the revolution just begun, so a crossing in the
    // first minute (SGP4's osculating orbit a little behind the mean one) is no new one.
    std::vector<double> nodes;  // Unix seconds
    double before = propagator.At(1.0).position[2];
    const double epochUnix = (sgp.epochJd - 2440587.5) * 86400.0;
    for (double s = 70; s < 2.2 * 86400; s += 10) {
      const double z = propagator.At(s / 60.0).position[2];
      if (before < 0 && z >= 0) nodes.push_back(epochUnix + s);
      before = z;
    }
    for (const ListedPass& p : list.passes) {
      long passed = 0;
      bool nearNode = false;
      for (double node : nodes) {
        if (node <= static_cast<double>(p.aos)) ++passed;
        nearNode = nearNode || std::fabs(node - static_cast<double>(p.aos)) < 30;
      }
      if (nearNode) continue;  // the two counts may differ by the seconds between the models
      EXPECT_EQ(p.revolution, (set.revolution + passed) % 1000)
          << name << " " << format::UtcText(p.aos, "%m-%d %H:%M:%S") << " published " << set.revolution;
      ++checked;
      if (passed > 0) ++stepped;
    }
  }
  EXPECT_GT(checked, 100);
  EXPECT_GT(stepped, 100);
}

}  // namespace
}  // namespace passes
