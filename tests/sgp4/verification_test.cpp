// SGP4/SDP4 against the public verification set of "Revisiting Spacetrack Report #3":
// every case of SGP4-VER.TLE, run over its start, stop and step as the verification
// driver runs it, must give every position of tcppver.out within 1e-6 km and every
// velocity within 1e-6 km/s, and the cases that end early must end at the same time
// with the same error.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "elements/element_sets.h"
#include "elements/tle_reader.h"
#include "sgp4/sgp4.h"
#include "tests/support/run_program.h"

namespace {

struct Case {
  std::string line1, line2;
  double start = 0, stop = 0, step = 0;  // minutes from the epoch
};

struct Expected {
  std::string satellite;
  std::vector<std::array<double, 7>> rows;  // minutes, x y z km, vx vy vz km/s
};

std::vector<Case> ReadCases() {
  std::istringstream in(test_support::ReadFile(std::string(SGP4_DATA_DIR) + "/SGP4-VER.TLE"));
  std::vector<Case> cases;
  std::string line, line1;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("1 ", 0) == 0) line1 = line;
    if (line.rfind("2 ", 0) == 0) {
      Case c;
      c.line1 = line1;
      c.line2 = line.substr(0, 69);
      std::istringstream times(line.substr(69));
      times >> c.start >> c.stop >> c.step;
      cases.push_back(c);
    }
  }
  return cases;
}

std::vector<Expected> ReadExpected() {
  std::istringstream in(test_support::ReadFile(std::string(SGP4_DATA_DIR) + "/tcppver.out"));
  std::vector<Expected> out;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    if (line.find("xx") != std::string::npos) {
      out.push_back({});
      s >> out.back().satellite;
      continue;
    }
    std::array<double, 7> row{};
    for (double& v : row) s >> v;
    if (s && !out.empty()) out.back().rows.push_back(row);
  }
  return out;
}

// The times of the verification driver: the epoch first, then from the start by the
// step, the last step cut to end at the stop.
std::vector<double> DriverTimes(const Case& c) {
  std::vector<double> times{0.0};
  double t = c.start;
  if (std::fabs(t) > 1e-8) t -= c.step;
  while (t < c.stop) {
    t += c.step;
    if (t > c.stop) t = c.stop;
    times.push_back(t);
  }
  return times;
}

}  // namespace

TEST(Sgp4Verification, EveryListedStateAndEveryError) {
  const std::vector<Case> cases = ReadCases();
  const std::vector<Expected> expected = ReadExpected();
  ASSERT_EQ(cases.size(), 33u);
  ASSERT_EQ(expected.size(), cases.size());

  // The cases that end early, by satellite and start, with the error that ends them
  // (the codes the theory's own code gives). Every other case runs to its stop.
  const std::map<std::pair<std::string, double>, sgp4::Error> endsWith = {
      {{"22312", 54.2028672}, sgp4::Error::kMeanEccentricity},  // decaying: eccentricity below -0.001
      {{"28350", 0.0}, sgp4::Error::kMeanEccentricity},         // perigee 127 km
      {{"28872", 0.0}, sgp4::Error::kDecayed},                  // sub-orbital
      {{"29141", 0.0}, sgp4::Error::kDecayed},                  // last stage of decay
      {{"33333", 0.0}, sgp4::Error::kSemiLatusRectum},          // eccentricity 0.995
      {{"33334", 0.0}, sgp4::Error::kPerturbedEccentricity},    // at the epoch already
      {{"20413", 1844000.0}, sgp4::Error::kDecayed},            // 1281 days on
  };

  int states = 0, deepCases = 0;
  double worstPosition = 0, worstVelocity = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const Expected& want = expected[i];
    SCOPED_TRACE("case " + std::to_string(i) + ", satellite " + want.satellite);
    ASSERT_EQ(std::stol(c.line1.substr(2, 5)), std::stol(want.satellite));
    // The lines carry the driver's times after column 69, which the parser does not read.
    const elements::TwoLineSet parsed = elements::ParseTwoLine(c.line1, c.line2);
    ASSERT_TRUE(parsed.set.has_value()) << parsed.problem;
    sgp4::Propagator propagator(elements::Sgp4ElementsOf(*parsed.set));
    deepCases += propagator.deepSpace() ? 1 : 0;

    // Each time until an error ends the run.
    std::vector<std::array<double, 7>> got;
    sgp4::Error ended = sgp4::Error::kNone;
    for (double t : DriverTimes(c)) {
      const sgp4::State s = propagator.At(t);
      if (s.error != sgp4::Error::kNone) {
        ended = s.error;
        break;
      }
      got.push_back({t, s.position[0], s.position[1], s.position[2], s.velocity[0], s.velocity[1], s.velocity[2]});
    }
    auto stop = endsWith.find({want.satellite, c.start});
    EXPECT_EQ(static_cast<int>(ended), stop == endsWith.end() ? 0 : static_cast<int>(stop->second));
    // The driver lists the state at the epoch whatever the propagation gives: after an
    // error there it prints the vectors it still holds, those of the case before.
    if (got.empty() && want.rows.size() == 1 && i > 0) {
      std::array<double, 7> stale = expected[i - 1].rows.back();
      stale[0] = 0.0;
      EXPECT_EQ(want.rows[0], stale);
      continue;
    }
    ASSERT_EQ(got.size(), want.rows.size());
    for (std::size_t k = 0; k < got.size(); ++k) {
      EXPECT_NEAR(got[k][0], want.rows[k][0], 1e-7);
      for (std::size_t axis = 1; axis <= 3; ++axis) {
        EXPECT_NEAR(got[k][axis], want.rows[k][axis], 1e-6) << "position at " << want.rows[k][0] << " min";
        EXPECT_NEAR(got[k][axis + 3], want.rows[k][axis + 3], 1e-6) << "velocity at " << want.rows[k][0] << " min";
        worstPosition = std::max(worstPosition, std::fabs(got[k][axis] - want.rows[k][axis]));
        worstVelocity = std::max(worstVelocity, std::fabs(got[k][axis + 3] - want.rows[k][axis + 3]));
      }
      ++states;
    }
  }
  EXPECT_GT(deepCases, 15);
  std::cout << states << " states, worst position " << worstPosition << " km, worst velocity " << worstVelocity
            << " km/s\n";
}
