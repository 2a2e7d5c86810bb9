// How close the model comes to SGP4 with the straight and with the fitted elements:
// per satellite and per orbit class, the rms distance over days 0-1, 1-3 and 3-7 after
// the epoch (and 10-14, past the fit's window), Earth-fixed, every 10 minutes.
//   fit_figures [TLE-FILE]   (default: the sample sets of data/amateur-sample.tle)
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "element-import/fit_step.h"
#include "elements/element_sets.h"
#include "elements/record_mapping.h"
#include "elements/tle_reader.h"
#include "file_read/file_read.h"
#include "fit/fit.h"

namespace {

struct Span {
  double from, to;  // days
};
constexpr Span kSpans[] = {{0, 1}, {1, 3}, {3, 7}, {10, 14}};
constexpr int kSpanCount = 4;

// Sum of squared distances and count per span.
struct Sums {
  double sq[kSpanCount] = {};
  int n[kSpanCount] = {};
  void Add(const fit::Track& truth, const std::vector<fit::Position>& model) {
    for (std::size_t i = 0; i < truth.minutes.size(); ++i) {
      const double day = truth.minutes[i] / 1440.0;
      double d2 = 0;
      for (std::size_t k = 0; k < 3; ++k) d2 += std::pow(model[i][k] - truth.positions[i][k], 2);
      for (int s = 0; s < kSpanCount; ++s)
        if (day >= kSpans[s].from && day <= kSpans[s].to) {
          sq[s] += d2;
          ++n[s];
        }
    }
  }
  double Rms(int s) const { return n[s] ? std::sqrt(sq[s] / n[s]) : NAN; }
};

const char* OrbitClass(const sgp4::Elements& e) {
  const double revsPerDay = e.meanMotion * 1440.0 / (2 * 3.14159265358979323846);
  if (revsPerDay < 1.1) return "geostationary";
  if (e.eccentricity > 0.3) return "high eccentricity";
  if (revsPerDay < 11.0) return "medium";
  return "low";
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
  std::printf("%-10s %-17s %s\n", "", "", "rms km, straight / fitted: days 0-1      1-3          3-7        10-14");
  std::map<std::string, std::pair<Sums, Sums>> classes;
  for (const auto& set : read.sets) {
    const sgp4::Elements truth = elements::Sgp4ElementsOf(set);
    const files::ElementRecord straight = elements::ToRecord(set, elements::RecordName(set), 0);
    const fit::Track window = fit::ReferenceTrack(truth, 7.0);
    const fit::Outcome fitted = fit::FitRecord(straight, window);
    const fit::Track all = fit::ReferenceTrack(truth, 14.0);
    Sums s, f;
    s.Add(all, fit::ModelPositions(straight, all.minutes));
    f.Add(all, fit::ModelPositions(fitted.record, all.minutes));
    const char* cls = OrbitClass(truth);
    classes[cls].first.Add(all, fit::ModelPositions(straight, all.minutes));
    classes[cls].second.Add(all, fit::ModelPositions(fitted.record, all.minutes));
    std::printf("%-10s %-17s", straight.SatName.c_str(), cls);
    for (int k = 0; k < kSpanCount; ++k) std::printf("  %6.1f/%6.1f", s.Rms(k), f.Rms(k));
    std::printf("%s\n", fitted.Better() ? "" : "  (fit not kept)");
  }
  std::printf("\nper orbit class\n");
  for (const auto& [cls, sums] : classes) {
    std::printf("%-28s", cls.c_str());
    for (int k = 0; k < kSpanCount; ++k) std::printf("  %6.1f/%6.1f", sums.first.Rms(k), sums.second.Rms(k));
    std::printf("\n");
  }
  return 0;
}
