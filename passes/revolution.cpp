#include "passes/revolution.h"

#include <cmath>
#include <numbers>

#include "orbit/precise_look.h"

namespace passes {

namespace {

constexpr double kPi = std::numbers::pi;

// A set published at the node has u just below 360 and counts the revolution just
// begun (as element-import takes it).
constexpr double kNodeSlack = 0.5;

}  // namespace

RevolutionCount::RevolutionCount(orbit::OrbitModel& model, const orbit::Satellite& sat) : model_(model), sat_(sat) {
  const double u = orbit::TrueArgumentOfLatitude(sat.Eccentricity, sat.MeanAnomaly, sat.ArgPerigee);
  long rev = std::lround(static_cast<double>(sat.EpochOrbit));
  if (u >= 360.0 - kNodeSlack) rev += 1;
  if (sat.ArgPerigee > 180.0f) rev -= 1;
  published_ = ((rev % 1000) + 1000) % 1000;
  const double nodes = std::floor((u + kNodeSlack) / 360.0);
  pastNode_ = (u - 360.0 * nodes) / 360.0;
  atEpoch_ = NodeCount(sat.EpochDay);
}

double RevolutionCount::NodeCount(double t) {
  const orbit::SecularState secular = model_.UpdateSecular(sat_, t);
  const orbit::Evaluation look = model_.ComputeElevation(sat_, secular, t);
  // The true anomaly on the turn of the mean anomaly (0 to 2 pi from perigee).
  double nu = std::atan2(static_cast<double>(look.PlaneY), static_cast<double>(look.PlaneX));
  if (nu < 0 && secular.CurrentMeanAnomaly > static_cast<float>(kPi / 2)) nu += 2.0 * kPi;
  return static_cast<double>(secular.OrbitNumber) +
         (static_cast<double>(secular.CurrentArgPerigee) + nu * 180.0 / kPi) / 360.0;
}

long RevolutionCount::At(double t) {
  // Modulo 1000 before it is a whole number of a type: a count of 1e35 (a mean anomaly
  // of 1e38 degrees) is beyond every integer type; fmod of a whole double is exact.
  const double passed = std::fmod(std::floor(pastNode_ + (NodeCount(t) - atEpoch_)), 1000.0);
  if (!std::isfinite(passed)) return published_;
  return (((published_ + static_cast<long>(passed)) % 1000) + 1000) % 1000;
}

}  // namespace passes
