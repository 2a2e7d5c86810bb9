// Runs the orbit model over real element sets, stations and time steps and prints a
// digest of every result bit. The suite builds it three ways (ordinary, with
// ORBIT_REFERENCE_MATH, and unoptimised) and requires the same digests from all.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "file_read/file_read.h"
#include "orbit/orbit_model.h"
#include "orbit/satellite.h"

namespace {

// Folds the bytes of the model's results into 64-bit digests and prints them, so that two builds
// can be compared by their text output alone. Element sets from the files named on the command
// line are joined by synthetic orbits, and each set runs at every station, first alone in long
// time runs and then in turn with the others. Each step goes from the year angle through the
// secular update to the look angles. Xor followed by multiplication makes a digest depend on the
// order of values, so reordering the Add calls or the loops changes it.
struct Digest {
  std::uint64_t h = 1469598103934665603ull;
  void Add(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  void Add(float x) { Add(&x, sizeof x); }
  void Add(double x) { Add(&x, sizeof x); }
};

void AddResults(Digest& d, const orbit::SecularState& m, const orbit::Evaluation& e, const orbit::Satellite& s) {
  d.Add(s.CurrentMeanMotion);
  d.Add(s.SemiMajorAxis);
  // A braced list needs one element type, so a double added among these floats fails to compile
  // instead of being rounded before it is hashed.
  for (float v : {m.OneMinusE2, m.SqrtOneMinusE2, m.OrbitBase, m.PrecessionRate, m.CurrentRAAN,
                  m.CurrentArgPerigee, m.OrientP[0], m.OrientP[1], m.OrientP[2], m.OrientQ[0],
                  m.OrientQ[1], m.OrientQ[2], m.OrbitCount, m.OrbitNumber, m.Phase,
                  m.CurrentMeanAnomaly, e.EccAnomaly, e.PlaneX, e.PlaneY, e.OrbitRadius,
                  e.InertialX, e.InertialY, e.InertialZ, e.SiderealAngle, e.EarthX, e.EarthY,
                  e.EarthZ, e.Range, e.RangeRate, e.UpComp, e.NorthComp, e.EastComp,
                  e.Elevation, e.Azimuth, e.SubLat, e.SubLong}) {
    d.Add(v);
  }
  // The cast picks an overload: an integer would convert equally well to float and double, and the
  // call would be ambiguous.
  d.Add(static_cast<double>(e.KeplerSteps));
}

// The sets of a file of three-line element sets; none (with the reason on standard
// error) when the file cannot be read.
std::vector<orbit::Satellite> ReadTwoLineFile(const std::string& path) {
  std::vector<orbit::Satellite> out;
  const file_read::FileBytes file = file_read::ReadWholeFile(path);
  if (const std::string why = file_read::ReadFailure(file); !why.empty()) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), why.c_str());
    return out;
  }
  std::istringstream in(file.bytes);
  std::string name, l1, l2;
  // Sets are taken strictly three lines at a time, so an incomplete group at the end is dropped,
  // while a stray blank line would shift all later groups.
  while (std::getline(in, name) && std::getline(in, l1) && std::getline(in, l2)) {
    orbit::Satellite s;
    s.SatName = name.substr(0, name.find(' '));
    // Fields sit at fixed columns, counted here from zero. A line too short for a field's start,
    // or text that is not a number, raises an exception that is not caught here.
    s.EpochYear = std::stof(l1.substr(18, 2));
    s.EpochDay = std::stod(l1.substr(20, 12));
    s.DecayRate = std::stod(l1.substr(33, 10));
    s.Inclination = std::stof(l2.substr(8, 8));
    s.RAAN = std::stof(l2.substr(17, 8));
    // The element set leaves out the decimal point: 0007441 becomes 0.0007441.
    s.Eccentricity = std::stof("0." + l2.substr(26, 7));
    s.ArgPerigee = std::stof(l2.substr(34, 8));
    s.MeanAnomaly = std::stof(l2.substr(43, 8));
    s.MeanMotion = std::stod(l2.substr(52, 11));
    s.EpochOrbit = std::stof(l2.substr(63, 5));
    s.BeaconFreq = 145.8f;
    out.push_back(s);
  }
  return out;
}

orbit::Satellite Synthetic(float e, double n, float incl) {
  orbit::Satellite s;
  s.SatName = "SYNTH";
  s.EpochYear = 26;
  s.EpochDay = 300.5;
  s.Inclination = incl;
  s.RAAN = 123.4f;
  s.Eccentricity = e;
  s.ArgPerigee = 270.0f;
  s.MeanAnomaly = 10.0f;
  s.MeanMotion = n;
  s.DecayRate = 1e-7;
  s.EpochOrbit = 1234;
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s TLE-FILE...\n", argv[0]);
    return 2;
  }
  std::vector<orbit::Satellite> sats;
  for (int i = 1; i < argc; ++i) {
    auto more = ReadTwoLineFile(argv[i]);
    if (more.empty()) {
      std::fprintf(stderr, "%s: no element sets\n", argv[i]);
      return 2;
    }
    sats.insert(sats.end(), more.begin(), more.end());
  }
  for (float e : {0.0f, 0.05f, 0.3f, 0.7f, 0.74f, 0.95f}) sats.push_back(Synthetic(e, 2.0, 63.4f));
  sats.push_back(Synthetic(0.0002f, 1.0027, 0.05f));  // geostationary
  sats.push_back(Synthetic(0.001f, 16.2, 97.0f));      // low and polar

  struct Station { float lat, westLong; double height; bool predictor; };
  const Station stations[] = {{52.2f, 0.1f, 30.0, true}, {-33.9f, 208.6f, 1234.5, false},
                              {89.5f, 270.0f, 0.0, true}, {0.0f, 0.0f, 0.0, false}};
  Digest total;
  int index = 0;
  for (const Station& st : stations) {
    orbit::OrbitModel model;
    model.station = st.predictor ? orbit::SetupStationPredictor(st.lat, st.westLong, st.height)
                                 : orbit::SetupStationTracker(st.lat, st.westLong,
                                                              static_cast<float>(st.height));
    model.BuildYearTable();
    // One memory serves all satellites and step sizes of a station, so a digest can depend on the
    // runs before it.
    orbit::RangeRateMemory memory;
    // The predictor's runs: one satellite at a time, steps of 10 s, 1 min and 1 h.
    for (orbit::Satellite sat : sats) {
      Digest d;
      model.LookupYearAngle(sat.EpochYear);
      for (float stepMinutes : {1.0f / 6.0f, 1.0f, 60.0f}) {
        const double step = orbit::PredictorTimeStep(stepMinutes);
        // Starting six hours before the epoch covers times on both sides of it: 600 steps of 10 s
        // end before the epoch, those of 1 min pass it after 360 steps, and those of 1 h run on
        // for 25 days.
        double t = sat.EpochDay - 0.25;
        for (int i = 0; i < 600; ++i, t += step) {
          const orbit::SecularState secular = model.UpdateSecular(sat, t);
          const orbit::Evaluation look = model.ComputeLookAngles(sat, secular, t, st.predictor ? &memory : nullptr);
          AddResults(d, secular, look, sat);
          d.Add(look.DopplerShift(sat.BeaconFreq));
        }
      }
      std::printf("%d %s %016llx\n", index++, sat.SatName.c_str(),
                  static_cast<unsigned long long>(d.h));
      total.Add(&d.h, sizeof d.h);
    }
    // The tracker's refresh: every satellite in turn, the clock a second on each time.
    Digest d;
    double clock = 0;
    for (int round = 0; round < 40; ++round) {
      // Taken by reference, unlike the copies above, so whatever an evaluation stores in a
      // satellite carries over to later rounds and stations.
      for (orbit::Satellite& sat : sats) {
        model.LookupYearAngle(sat.EpochYear);
        const double t = sat.EpochDay + 0.1 + clock;
        const orbit::SecularState secular = model.UpdateSecular(sat, t);
        AddResults(d, secular, model.ComputeLookAngles(sat, secular, t), sat);
        // The clock moves on after each satellite, not each round: with 20 sets, one satellite is
        // seen again 20 seconds later.
        clock += 1.1574074E-5;
      }
    }
    std::printf("tracker %016llx\n", static_cast<unsigned long long>(d.h));
    total.Add(&d.h, sizeof d.h);
  }
  std::printf("total %016llx\n", static_cast<unsigned long long>(total.h));
  return 0;
}
