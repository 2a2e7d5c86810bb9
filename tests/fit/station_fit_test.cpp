// The fit for a station's rises and sets: the model's pass times over that station,
// from its own pass search, come closer to those of a pass search over SGP4 than with
// the fit for the positions alone, and the orbit stays close everywhere else. (AO-10's
// are not: the Moon's and the Sun's pull, which the model lacks, leave it 1-2 s off
// whichever way it is fitted.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "elements/element_sets.h"
#include "elements/record_mapping.h"
#include "elements/tle_reader.h"
#include "files/element_file.h"
#include "files/fit_file.h"
#include "files/satellite_table.h"
#include "fit/fit.h"
#include "fit/pass_edges.h"
#include "fit/set_fit.h"
#include "pass_search/pass_search.h"
#include "pass_search/sgp4_propagator.h"

namespace {

elements::PublishedSet SetOf(const char* threeLines) {
  auto read = elements::ReadTleText(threeLines, "test");
  EXPECT_EQ(read.sets.size(), 1u);
  return read.sets.at(0);
}

// The differences in seconds of the rises and of the sets (together) of `record` over
// `station` from SGP4's, for the passes both find within `window`.
std::vector<double> PassSeconds(const elements::PublishedSet& set, const files::ElementRecord& record,
                                const fit::Window& window, const files::FitStation& station) {
  pass_search::Sgp4Satellite published;
  published.elements = elements::Sgp4ElementsOf(set);
  pass_search::Sgp4Propagator sgp4(published, {station.latitude, -station.westLongitude, station.height},
                                   published.elements.epochJd);
  const pass_search::SearchResult truth = pass_search::FindPasses(sgp4, window.fromDay, window.toDay);

  const auto raw = files::EncodeElementRecord(record);
  const orbit::Satellite sat = files::ToSatellite({1, record.SatName, files::DecodeElementRecord(*raw)});
  orbit::OrbitModel model;
  model.station = orbit::SetupStationPredictor(station.latitude, station.westLongitude, station.height);
  model.BuildYearTable();
  const pass_search::SearchResult found =
      pass_search::FindPasses(model, sat, sat.EpochDay + window.fromDay, sat.EpochDay + window.toDay);
  std::vector<double> seconds;
  for (const pass_search::Pass& p : found.passes) {
    if (p.inProgress || p.los > sat.EpochDay + window.toDay) continue;
    const double aos = p.aos - sat.EpochDay, los = p.los - sat.EpochDay;
    for (const pass_search::Pass& q : truth.passes) {
      if (q.inProgress || q.los < aos || q.aos > los) continue;
      seconds.push_back(std::fabs(aos - q.aos) * 86400.0);
      seconds.push_back(std::fabs(los - q.los) * 86400.0);
      break;
    }
  }
  return seconds;
}

double Rms(const std::vector<double>& v) {
  double sum = 0;
  for (const double x : v) sum += x * x;
  return v.empty() ? NAN : std::sqrt(sum / static_cast<double>(v.size()));
}

double Percentile95(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? NAN : v[static_cast<std::size_t>(std::ceil(0.95 * static_cast<double>(v.size()))) - 1];
}

TEST(StationFit, ThePassTimesOverTheStationComeCloserThanWithThePositionsAlone) {
  struct Case {
    const char* label;
    const char* set;
    files::FitStation station;
    double share;   // the station fit's rms at most this share of the other's
    double within;  // seconds: its 95th percentile at most
    double km;      // its rms from SGP4 over the window at most
  } cases[] = {
      {"low orbit over Greenwich",
       "ISS (ZARYA)\n"
       "1 25544U 98067A   26329.13827942  .00005490  00000+0  10559-3 0  9998\n"
       "2 25544  51.6318 223.5847 0007441  62.8824 297.2922 15.49581740596707\n",
       {51.5f, 0.0f, 45}, 0.6, 1.0, 5.0},
      {"polar low orbit over Fairbanks",
       "FUNCUBE-1 (AO-73)\n"
       "1 39444U 13066AE  26329.43265852  .00004507  00000+0  26650-3 0  9994\n"
       "2 39444  97.8474 304.6700 0035379  17.3584 342.8845 15.11483996704002\n",
       {64.8f, 147.7f, 130}, 0.9, 1.0, 5.0},
      {"medium orbit over Sydney",
       "GREENCUBE (IO-117)\n"
       "1 53109U 22080E   26329.11225656 -.00000003  00000+0  00000+0 0  9992\n"
       "2 53109  70.1275 242.2576 0008884 256.3010 103.6660  6.42583613102402\n",
       {-33.9f, 208.8f, 50}, 0.9, 0.6, 3.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const elements::PublishedSet set = SetOf(c.set);
    const files::ElementRecord straight = elements::ToRecord(set, elements::RecordName(set), 0);
    const fit::Window window{3, 10};  // a week from three days after the epoch
    const fit::FitStep everywhere = fit::FitToSgp4(set, straight, window);
    const fit::FitStep forStation = fit::FitToSgp4(set, straight, window, &c.station);
    ASSERT_TRUE(forStation.better) << forStation.log;
    ASSERT_TRUE(forStation.station.has_value());
    EXPECT_EQ(*forStation.station, c.station);
    EXPECT_FALSE(everywhere.station.has_value());
    EXPECT_NE(forStation.log.find(" rises and sets over the station "), std::string::npos) << forStation.log;

    const std::vector<double> plain = PassSeconds(set, everywhere.record, window, c.station);
    const std::vector<double> weighted = PassSeconds(set, forStation.record, window, c.station);
    ASSERT_GT(weighted.size(), 40u);
    EXPECT_LT(Rms(weighted), c.share * Rms(plain)) << Rms(weighted) << " s against " << Rms(plain) << " s";
    EXPECT_LT(Percentile95(weighted), c.within);
    const fit::Track track = fit::ReferenceTrack(elements::Sgp4ElementsOf(set), window);
    EXPECT_LT(fit::RmsDistance(fit::ModelPositions(forStation.record, track.minutes), track.positions), c.km);
  }
}

// A satellite that never rises nor sets over the station (a geostationary one seen
// from under it) is fitted as for anywhere: the same record, and no station noted.
TEST(StationFit, ASatelliteWithoutRisesOrSetsIsFittedAsAnywhere) {
  const elements::PublishedSet set = SetOf(
      "ES'HAIL 2\n"
      "1 43700U 18090A   26329.41103604  .00000160  00000+0  00000+0 0  9998\n"
      "2 43700   0.0164 279.5023 0001964   3.0940 315.5310  1.00269280 29299\n");
  const files::ElementRecord straight = elements::ToRecord(set, elements::RecordName(set), 0);
  const files::FitStation qatar{25.3f, 308.5f, 10};
  const fit::FitStep anywhere = fit::FitToSgp4(set, straight, fit::Window{0, 7});
  const fit::FitStep there = fit::FitToSgp4(set, straight, fit::Window{0, 7}, &qatar);
  EXPECT_FALSE(there.station.has_value());
  EXPECT_EQ(there.edges, 0);
  EXPECT_EQ(*files::EncodeElementRecord(there.record), *files::EncodeElementRecord(anywhere.record));
  EXPECT_EQ(there.log, anywhere.log);
}

}  // namespace
