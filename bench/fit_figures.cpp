// How close the orbit model comes to SGP4 on the same element sets, day by day over the
// two weeks after the epoch, three ways:
//   straight   the elements as published;
//   at epoch   fitted once over the 7 days after the epoch;
//   clock      fitted as element-import fits them for a clock that moves on: over the
//              7 days (3 for a high eccentric orbit far out, fit::DefaultFitDays) from
//              0h of the clock's day, refitted once they have passed. Each
//              day of the two weeks is taken with the records of every clock that
//              gives a window over it (clocks 0 to 13 days after the epoch), each
//              record over its own window only;
//   station    the same, fitted for the rises and sets over one station as well (as
//              element-import does with the station of QTH.DAT): a fit for each of the
//              four stations, its pass times taken at that station alone;
//   elsewhere  those records' pass times at the other three stations (a pass list for
//              another place than the station's).
// Distances: the rms of the Earth-fixed positions every 10 minutes. Pass times: the
// rise (AOS) and set (LOS) of the model's pass search against a search of SGP4's
// positions, from four stations, in seconds: median, 95th percentile and maximum of
// the differences of AOS and LOS together.
//   fit_figures [TLE-FILE]   (default: the sample sets of data/amateur-sample.tle)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/sgp4_passes.h"
#include "elements/element_sets.h"
#include "elements/record_mapping.h"
#include "elements/tle_reader.h"
#include "file_read/file_read.h"
#include "files/satellite_table.h"
#include "fit/fit.h"
#include "fit/pass_edges.h"
#include "fit/set_fit.h"
#include "pass_search/pass_search.h"

namespace {

constexpr int kDays = 14;
constexpr int kWindowDays = fit::kDefaultFitDays;
enum Way { kStraight, kAtEpoch, kClock, kStation, kElsewhere, kWays };
const char* const kWayNames[kWays] = {"straight", "at epoch", "clock", "station", "elsewhere"};

struct StationPlace {
  float lat, westLong;
  double height;
};
constexpr StationPlace kStations[] = {{51.5f, 0.1f, 45}, {40.0f, 105.3f, 1650}, {-33.9f, 208.8f, 50}, {64.8f, 147.7f, 130}};

// Per day after the epoch: squared distances and pass-time differences.
struct Day {
  double sq = 0;
  long samples = 0;
  std::vector<double> passSeconds;  // |AOS| and |LOS| differences
  std::vector<double> degrees;      // the angle between the directions from the first station, when up
  long missed = 0, extra = 0;       // passes only SGP4 finds, only the model finds
};
struct Figures {
  Day days[kWays][kDays];
  void Merge(const Figures& other) {
    for (int w = 0; w < kWays; ++w)
      for (int d = 0; d < kDays; ++d) {
        Day& a = days[w][d];
        const Day& b = other.days[w][d];
        a.sq += b.sq;
        a.samples += b.samples;
        a.passSeconds.insert(a.passSeconds.end(), b.passSeconds.begin(), b.passSeconds.end());
        a.degrees.insert(a.degrees.end(), b.degrees.begin(), b.degrees.end());
        a.missed += b.missed;
        a.extra += b.extra;
      }
  }
};

double Rms(const Day& d) { return d.samples ? std::sqrt(d.sq / static_cast<double>(d.samples)) : NAN; }

double Quantile(std::vector<double> v, double q) {
  if (v.empty()) return NAN;
  std::sort(v.begin(), v.end());
  const auto at = static_cast<std::size_t>(std::ceil(q * static_cast<double>(v.size()))) - 1;
  return v[std::min(at, v.size() - 1)];
}

// By the orbit, and by the import's verdict on the fit at the epoch.
const char* OrbitClass(const elements::PublishedSet& set, const fit::FitStep& atEpoch) {
  if (set.meanMotion < 1.1) return "geostationary";
  if (set.eccentricity > 0.3) return "high eccentricity";
  if (set.meanMotion < 11.0) return "medium";
  if (atEpoch.decaysFast) return "low, decaying fast";
  return "low";
}

// The record as the programs read it, and its satellite.
orbit::Satellite SatelliteOf(const files::ElementRecord& record) {
  const auto raw = files::EncodeElementRecord(record);
  return files::ToSatellite({1, record.SatName, files::DecodeElementRecord(*raw)});
}

// Pass-time differences by the highest elevation of the pass: below 2 degrees, 2 to
// 10, 10 and more; and 2 and more (the 95th percentile without the passes that barely
// rise); then by where the satellite is at the rise or set: beyond its mean distance
// from the Earth's centre ("far": an eccentric orbit's apogee half) or within it.
constexpr int kBands = 6;
using Bands = std::vector<double>[kBands];
const char* const kBandNames[kBands] = {"0-2", "2-10", "10-90", "2-90", "far", "near"};

// Adds the distances of `record` from `truth` (by day) and its passes against SGP4's
// inside `window` (days after the epoch, within the two weeks), from every station, or
// from station `only` alone, or from all but it (`elsewhere`).
void Compare(const files::ElementRecord& record, const fit::Track& truth, const fit::Window& window,
             const std::vector<std::vector<bench::Sgp4Pass>>& sgp4Passes, Day* days, Bands& bands,
             int only = -1, bool elsewhere = false) {
  const std::vector<fit::Position> model = fit::ModelPositions(record, truth.minutes);
  const orbit::StationGeometry first =
      orbit::SetupStationPredictor(kStations[0].lat, kStations[0].westLong, kStations[0].height);
  const fit::Position station{first.StationX, first.StationY, first.StationZ};
  const fit::Position up{first.StationCosLat * first.StationCosLong, first.StationCosLat * first.StationSinLong,
                         first.StationSinLat};
  for (std::size_t i = 0; i < truth.minutes.size(); ++i) {
    const double day = truth.minutes[i] / 1440.0;
    if (day < window.fromDay || day > window.toDay) continue;
    const int d = static_cast<int>(std::floor(day));
    if (d < 0 || d >= kDays) continue;
    double d2 = 0;
    for (std::size_t k = 0; k < 3; ++k) d2 += (model[i][k] - truth.positions[i][k]) * (model[i][k] - truth.positions[i][k]);
    if (!std::isfinite(d2)) continue;
    days[d].sq += d2;
    ++days[d].samples;
    fit::Position a, b;
    double aa = 0, bb = 0, ab = 0, height = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      a[k] = truth.positions[i][k] - station[k];
      b[k] = model[i][k] - station[k];
      aa += a[k] * a[k];
      bb += b[k] * b[k];
      ab += a[k] * b[k];
      height += a[k] * up[k];
    }
    if (height > 0 && only <= 0 && !elsewhere) days[d].degrees.push_back(std::acos(std::min(1.0, ab / std::sqrt(aa * bb))) * 180.0 / M_PI);
  }
  double nearest = INFINITY, farthest = 0;
  for (const fit::Position& p : truth.positions) {
    const double r = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    nearest = std::min(nearest, r);
    farthest = std::max(farthest, r);
  }
  const double meanDistance = 0.5 * (nearest + farthest);
  const orbit::Satellite sat = SatelliteOf(record);
  if (!orbit::CanEvaluate(sat)) return;
  const double from = std::max(window.fromDay, 0.0), to = std::min(window.toDay, static_cast<double>(kDays));
  for (std::size_t s = 0; s < std::size(kStations); ++s) {
    if (only >= 0 && (s == static_cast<std::size_t>(only)) == elsewhere) continue;
    orbit::OrbitModel orbitModel;
    orbitModel.station = orbit::SetupStationPredictor(kStations[s].lat, kStations[s].westLong, kStations[s].height);
    orbitModel.BuildYearTable();
    const pass_search::SearchResult found =
        pass_search::FindPasses(orbitModel, sat, sat.EpochDay + from, sat.EpochDay + to);
    std::vector<bool> matched(sgp4Passes[s].size(), false);
    for (const pass_search::Pass& p : found.passes) {
      if (p.inProgress || p.los > sat.EpochDay + to) continue;
      const double aos = (p.aos - sat.EpochDay) * 1440.0, los = (p.los - sat.EpochDay) * 1440.0;
      const int d = static_cast<int>(std::floor(aos / 1440.0));
      bool found1 = false;
      for (std::size_t k = 0; k < sgp4Passes[s].size(); ++k) {
        const bench::Sgp4Pass& q = sgp4Passes[s][k];
        if (q.los < aos || q.aos > los) continue;
        matched[k] = found1 = true;
        days[d].passSeconds.push_back(std::fabs(aos - q.aos) * 60.0);
        days[d].passSeconds.push_back(std::fabs(los - q.los) * 60.0);
        const int band = q.maxElevation < 2 ? 0 : q.maxElevation < 10 ? 1 : 2;
        for (const int b : {band, band > 0 ? 3 : -1}) {
          if (b < 0) continue;
          bands[b].push_back(std::fabs(aos - q.aos) * 60.0);
          bands[b].push_back(std::fabs(los - q.los) * 60.0);
        }
        bands[q.aosRadius > meanDistance ? 4 : 5].push_back(std::fabs(aos - q.aos) * 60.0);
        bands[q.losRadius > meanDistance ? 4 : 5].push_back(std::fabs(los - q.los) * 60.0);
        break;
      }
      if (!found1) ++days[d].extra;
    }
    for (std::size_t k = 0; k < sgp4Passes[s].size(); ++k) {
      const bench::Sgp4Pass& q = sgp4Passes[s][k];
      if (!matched[k] && q.aos >= from * 1440.0 && q.los <= to * 1440.0)
        ++days[static_cast<int>(std::floor(q.aos / 1440.0))].missed;
    }
  }
}

struct SetResult {
  std::string name, cls;
  Figures figures;
  Bands bands[kWays];
  int iterations = 0;    // of the fit at the epoch
  bool kept = true;      // the fit at the epoch was better than the straight set
};

SetResult Measure(const elements::PublishedSet& set) {
  SetResult result;
  const sgp4::Elements mean = elements::Sgp4ElementsOf(set);
  const files::ElementRecord straight = elements::ToRecord(set, elements::RecordName(set), 0);
  result.name = straight.SatName;
  const fit::Track truth = fit::ReferenceTrack(mean, kDays + kWindowDays);
  std::vector<std::vector<bench::Sgp4Pass>> sgp4Passes;
  for (const StationPlace& place : kStations)
    sgp4Passes.push_back(bench::Sgp4Passes(
        mean, orbit::SetupStationPredictor(place.lat, place.westLong, place.height), 0.0,
        (kDays + kWindowDays) * 1440.0));

  Compare(straight, truth, fit::Window{0, kDays}, sgp4Passes, result.figures.days[kStraight], result.bands[kStraight]);
  const fit::FitStep atEpoch = fit::FitToSgp4(set, straight, fit::Window{0, kWindowDays});
  result.cls = OrbitClass(set, atEpoch);
  result.iterations = atEpoch.iterations;
  result.kept = atEpoch.rms < atEpoch.straightRms;
  Compare(atEpoch.record, truth, fit::Window{0, kDays}, sgp4Passes, result.figures.days[kAtEpoch],
          result.bands[kAtEpoch]);
  const double epoch = fit::RecordEpochUnixSeconds(straight);
  for (int clock = 0; clock < kDays; ++clock) {
    const auto now = static_cast<std::int64_t>(std::floor(epoch)) + clock * 86400;
    const fit::Window window = fit::FitWindowAt(straight, now, fit::DefaultFitDays(set));
    const fit::FitStep step = fit::FitToSgp4(set, straight, window);
    // Each record over the window it was fitted for (a day for a set that decays fast).
    Compare(step.record, truth, step.window, sgp4Passes, result.figures.days[kClock], result.bands[kClock]);
    for (std::size_t s = 0; s < std::size(kStations); ++s) {
      const files::FitStation station{kStations[s].lat, kStations[s].westLong, kStations[s].height};
      const fit::FitStep forStation = fit::FitToSgp4(set, straight, window, &station);
      Compare(forStation.record, truth, forStation.window, sgp4Passes, result.figures.days[kStation],
              result.bands[kStation], static_cast<int>(s));
      Compare(forStation.record, truth, forStation.window, sgp4Passes, result.figures.days[kElsewhere],
              result.bands[kElsewhere], static_cast<int>(s), true);
    }
  }
  return result;
}

void PrintClass(const std::string& cls, int sets, const Figures& f) {
  std::printf("\n%s (%d set%s): rms km | direction from 51.5 N, 95%% degrees | pass times s, median / 95%% / max "
              "(passes, missed+extra)\n",
              cls.c_str(), sets, sets == 1 ? "" : "s");
  std::printf("day ");
  for (int part = 0; part < 2; ++part) {
    for (int w = 0; w < kWays; ++w) std::printf(" %9s", kWayNames[w]);
    std::printf(" |");
  }
  for (int w = 0; w < kWays; ++w) std::printf(" %-26s", kWayNames[w]);
  std::printf("\n");
  for (int d = 0; d < kDays; ++d) {
    std::printf("%3d ", d);
    for (int w = 0; w < kWays; ++w) std::printf(" %9.1f", Rms(f.days[w][d]));
    std::printf(" |");
    for (int w = 0; w < kWays; ++w) std::printf(" %9.3f", Quantile(f.days[w][d].degrees, 0.95));
    std::printf(" |");
    for (int w = 0; w < kWays; ++w) {
      const Day& day = f.days[w][d];
      char cell[64];
      if (day.passSeconds.empty()) std::snprintf(cell, sizeof cell, "-");
      else
        std::snprintf(cell, sizeof cell, "%.2f/%.2f/%.1f (%zu,%ld)", Quantile(day.passSeconds, 0.5),
                      Quantile(day.passSeconds, 0.95), Quantile(day.passSeconds, 1.0), day.passSeconds.size() / 2,
                      day.missed + day.extra);
      std::printf(" %-26s", cell);
    }
    std::printf("\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string path = argc > 1 ? argv[1] : SUITE_SOURCE_DIR "/data/amateur-sample.tle";
  const file_read::FileBytes file = file_read::ReadWholeFile(path);
  if (const std::string why = file_read::ReadFailure(file); !why.empty()) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), why.c_str());
    return 1;
  }
  const auto read = elements::ReadTleText(file.bytes, path);
  if (read.sets.empty()) {
    std::fprintf(stderr, "%s: no element sets\n", path.c_str());
    return 1;
  }
  std::vector<SetResult> results(read.sets.size());
  std::size_t next = 0;
  std::mutex lock;
  std::vector<std::thread> workers;
  for (unsigned w = 0; w < std::max(1u, std::thread::hardware_concurrency()); ++w)
    workers.emplace_back([&] {
      for (;;) {
        std::size_t i;
        {
          std::lock_guard<std::mutex> hold(lock);
          if (next >= read.sets.size()) return;
          i = next++;
        }
        results[i] = Measure(read.sets[i]);
      }
    });
  for (std::thread& t : workers) t.join();

  std::printf("%-10s %-18s %s\n", "", "", "rms km days 0-7 / 7-14: straight, at epoch, clock | pass p95 s, clock, station | fit at epoch");
  struct ClassFigures {
    int sets = 0;
    Figures figures;
    Bands bands[kWays];
  };
  std::map<std::string, ClassFigures> classes;
  for (const SetResult& r : results) {
    auto span = [&](int w, int from, int to) {
      Day all;
      for (int d = from; d < to; ++d) {
        all.sq += r.figures.days[w][d].sq;
        all.samples += r.figures.days[w][d].samples;
      }
      return Rms(all);
    };
    std::vector<double> seconds[kWays];
    for (int w = kClock; w <= kStation; ++w)
      for (int d = 0; d < kDays; ++d)
        seconds[w].insert(seconds[w].end(), r.figures.days[w][d].passSeconds.begin(),
                          r.figures.days[w][d].passSeconds.end());
    std::printf("%-10s %-18s %6.1f %6.1f %6.1f / %6.1f %6.1f %6.1f | %6.2f %6.2f | %2d iterations%s\n", r.name.c_str(),
                r.cls.c_str(), span(kStraight, 0, 7), span(kAtEpoch, 0, 7), span(kClock, 0, 7),
                span(kStraight, 7, kDays), span(kAtEpoch, 7, kDays), span(kClock, 7, kDays),
                Quantile(seconds[kClock], 0.95), Quantile(seconds[kStation], 0.95), r.iterations,
                r.kept ? "" : " (fit not kept)");
    ClassFigures& c = classes[r.cls];
    ++c.sets;
    c.figures.Merge(r.figures);
    for (int w = 0; w < kWays; ++w)
      for (int b = 0; b < kBands; ++b) c.bands[w][b].insert(c.bands[w][b].end(), r.bands[w][b].begin(), r.bands[w][b].end());
  }
  for (const auto& [cls, c] : classes) PrintClass(cls, c.sets, c.figures);
  // The summary the README gives.
  constexpr int kGroups = 5;
  const int groupStart[kGroups + 1] = {0, 1, 3, 7, 10, kDays};
  std::printf("\nsummary: rms km on days 0-1, 1-3, 3-7, 7-10, 10-14 | pass times s on days 0-6 and 7-13, median / "
              "95%% / max | the worst day's 95%%\n");
  for (const auto& [cls, c] : classes)
    for (int w = kStraight; w < kWays; ++w) {
      std::printf("%-20s %-9s", cls.c_str(), kWayNames[w]);
      for (int g = 0; g < kGroups; ++g) {
        Day all;
        for (int d = groupStart[g]; d < groupStart[g + 1]; ++d) {
          all.sq += c.figures.days[w][d].sq;
          all.samples += c.figures.days[w][d].samples;
        }
        std::printf(" %6.1f", Rms(all));
      }
      std::printf(" |");
      double worst = NAN;
      for (int half = 0; half < 2; ++half) {
        std::vector<double> v;
        for (int d = half * 7; d < half * 7 + 7; ++d) {
          const std::vector<double>& day = c.figures.days[w][d].passSeconds;
          v.insert(v.end(), day.begin(), day.end());
          if (!day.empty()) worst = std::isnan(worst) ? Quantile(day, 0.95) : std::max(worst, Quantile(day, 0.95));
        }
        if (v.empty()) std::printf(" %-16s", "-");
        else std::printf(" %4.1f/%4.1f/%5.1f  ", Quantile(v, 0.5), Quantile(v, 0.95), Quantile(v, 1.0));
      }
      std::printf(" | %4.1f\n", worst);
    }

  std::printf("\npass times s over the two weeks by the pass's highest elevation (degrees), median / 95%% / max "
              "(passes); then by the satellite's distance at the rise or set, beyond its mean or within it (edges)\n");
  std::printf("%-20s %-6s", "", "");
  for (int w = 0; w < kWays; ++w) std::printf(" %-24s", kWayNames[w]);
  std::printf("\n");
  for (const auto& [cls, c] : classes)
    for (int b = 0; b < kBands; ++b) {
      if (c.bands[kStraight][b].empty() && c.bands[kClock][b].empty()) continue;
      std::printf("%-20s %-6s", cls.c_str(), kBandNames[b]);
      for (int w = 0; w < kWays; ++w) {
        char cell[64] = "-";
        const std::vector<double>& v = c.bands[w][b];
        if (!v.empty())
          std::snprintf(cell, sizeof cell, "%.2f/%.2f/%.1f (%zu)", Quantile(v, 0.5), Quantile(v, 0.95), Quantile(v, 1.0),
                        b < 4 ? v.size() / 2 : v.size());
        std::printf(" %-24s", cell);
      }
      std::printf("\n");
    }
  return 0;
}
