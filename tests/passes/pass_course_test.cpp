// AOS and LOS of the model's pass search against the course its staircase follows: the
// parabola fitted by least squares to the model's elevation every 0.02 s over 20 s
// either side of the edge (some eight steps of each clock), where the roundings
// average out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "orbit/orbit_model.h"
#include "pass_search/pass_search.h"
#include "tests/passes/sample_satellites.h"

namespace {

constexpr double kSecond = 1.0 / 86400.0;

struct Station {
  float lat, westLong;
  double height;
};

// Where the course through the model's elevations around `near` crosses the horizon.
double CourseEdge(orbit::OrbitModel& model, orbit::Satellite sat, double near) {
  constexpr int kAside = 1000;
  constexpr double kStep = 0.02 * kSecond;
  double s0 = 0, s2 = 0, s4 = 0, m0 = 0, m1 = 0, m2 = 0;
  for (int k = -kAside; k <= kAside; ++k) {
    const double x = k * kStep / kSecond;  // seconds
    const double el = pass_search::Evaluate(model, sat, near + k * kStep).elevation;
    s0 += 1;
    s2 += x * x;
    s4 += x * x * x * x;
    m0 += el;
    m1 += el * x;
    m2 += el * x * x;
  }
  const double c1 = m1 / s2, det = s0 * s4 - s2 * s2;
  const double c0 = (m0 * s4 - m2 * s2) / det, c2 = (s0 * m2 - s2 * m0) / det;
  const double root = std::sqrt(c1 * c1 - 4 * c2 * c0);
  const double x1 = (-c1 + root) / (2 * c2), x2 = (-c1 - root) / (2 * c2);
  return near + (std::fabs(x1) < std::fabs(x2) ? x1 : x2) * kSecond;
}

double Quantile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(std::ceil(q * static_cast<double>(v.size()))) - 1];
}

struct Case {
  const char* satellite;
  double days;
  double p95;  // seconds: the 95th percentile the AOS and LOS keep to
  double max;  // seconds: the most any edge is off
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.satellite; }

class AgainstTheCourse : public ::testing::TestWithParam<Case> {};

// The outermost instants the single-precision model puts the satellite up lead AO10's
// slow rises and trail its slow sets near apogee by seconds (from these four stations
// over 20 days: 2.4 s at the 95th percentile, 8.8 s at most; IO117 0.26 and 0.45 s, ISS
// 0.20 and 0.26 s); AOS and LOS keep to the course (0.26 and 0.98 s; 0.03 and 0.07 s;
// 0.06 and 0.07 s).
TEST_P(AgainstTheCourse, RisesAndSetsLieOnTheCourse) {
  const Case& c = GetParam();
  const orbit::Satellite sat = test_support::SampleSatellite(c.satellite);
  ASSERT_EQ(sat.SatName, c.satellite);
  std::vector<double> course, outermost;
  for (const Station& place : {Station{51.5f, 0.1f, 45}, Station{40.0f, 105.3f, 1650}, Station{-33.9f, 208.8f, 50},
                               Station{64.8f, 147.7f, 130}}) {
    orbit::OrbitModel model;
    model.station = orbit::SetupStationPredictor(place.lat, place.westLong, place.height);
    model.BuildYearTable();
    const pass_search::SearchResult found = pass_search::FindPasses(model, sat, 335.0, 335.0 + c.days);
    for (const pass_search::Pass& p : found.passes) {
      if (p.inProgress || p.maxElevation < 1.0f) continue;
      for (const auto& [edge, firstOrLast] : {std::pair{p.aos, p.firstUp}, std::pair{p.los, p.lastUp}}) {
        const double truth = CourseEdge(model, sat, firstOrLast);
        ASSERT_TRUE(std::isfinite(truth)) << "day " << firstOrLast;
        course.push_back(std::fabs(edge - truth) / kSecond);
        outermost.push_back(std::fabs(firstOrLast - truth) / kSecond);
      }
    }
  }
  ASSERT_GT(course.size(), 40u);
  EXPECT_LE(Quantile(course, 0.95), c.p95) << "outermost instants: " << Quantile(outermost, 0.95) << " s";
  EXPECT_LE(Quantile(course, 1.0), c.max) << "outermost instants: " << Quantile(outermost, 1.0) << " s";
}

INSTANTIATE_TEST_SUITE_P(SampleSatellites, AgainstTheCourse,
                         ::testing::Values(Case{"AO10", 20.0, 0.4, 1.2}, Case{"IO117", 10.0, 0.05, 0.1},
                                           Case{"ISS", 3.0, 0.1, 0.15}),
                         [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.satellite); });

}  // namespace
