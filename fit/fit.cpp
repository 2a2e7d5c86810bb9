// Levenberg-Marquardt on equinoctial elements, the model evaluated through the record.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "fit/fit.h"

namespace fit {

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;
constexpr std::size_t kParams = 7;
using Params = std::array<double, kParams>;
// p, q: tan(i/2) times the sine and cosine of the node; h, k: the eccentricity times
// the sine and cosine of the longitude of perigee; L: the mean longitude (radians);
// n: the mean motion (revolutions per day); d: the decay (revolutions per day^2).
constexpr std::size_t kP = 0, kQ = 1, kH = 2, kK = 3, kL = 4, kN = 5, kD = 6;

Params ToParams(const files::ElementRecord& r) {
  const double i = r.Inclination * kDeg, node = r.RAAN * kDeg;
  const double perigee = node + r.ArgPerigee * kDeg;
  const double t = std::tan(i / 2.0);
  return {t * std::sin(node), t * std::cos(node), r.Eccentricity * std::sin(perigee),
          r.Eccentricity * std::cos(perigee), perigee + r.MeanAnomaly * kDeg, r.MeanMotion, r.DecayRate};
}

double Wrap360(double degrees) {
  double w = std::fmod(degrees, 360.0);
  if (w < 0) w += 360.0;
  return w;
}

// The record of a parameter set; none for an orbit the model cannot take (eccentricity
// 1 or more, mean motion not above 0, values beyond single precision).
std::optional<files::ElementRecord> FromParams(const Params& x, const files::ElementRecord& straight) {
  for (double v : x)
    if (!std::isfinite(v)) return std::nullopt;
  const double e = std::hypot(x[kH], x[kK]);
  if (!(e < 1.0) || !(x[kN] > 0.0) || std::fabs(x[kD]) > 1e30) return std::nullopt;
  files::ElementRecord r = straight;
  const double node = std::atan2(x[kP], x[kQ]);
  const double perigee = std::atan2(x[kH], x[kK]);
  r.Inclination = static_cast<float>(2.0 * std::atan(std::hypot(x[kP], x[kQ])) / kDeg);
  r.RAAN = static_cast<float>(Wrap360(node / kDeg));
  r.Eccentricity = static_cast<float>(e);
  r.ArgPerigee = static_cast<float>(Wrap360((perigee - node) / kDeg));
  // The mean anomaly on the straight one's turn, so that the orbit count keeps its step.
  const double m = (x[kL] - perigee) / kDeg;
  r.MeanAnomaly = static_cast<float>(straight.MeanAnomaly + std::remainder(m - straight.MeanAnomaly, 360.0));
  r.MeanMotion = x[kN];
  r.DecayRate = x[kD];
  return r;
}

// Sum of squared distances to the reference; infinite when the model cannot evaluate.
struct Evaluation {
  std::vector<Position> positions;
  double cost = INFINITY;
};

Evaluation Evaluate(const Params& x, const files::ElementRecord& straight, const Track& reference) {
  Evaluation e;
  const std::optional<files::ElementRecord> record = FromParams(x, straight);
  if (!record) {
    e.positions.assign(reference.minutes.size(), Position{NAN, NAN, NAN});
    return e;
  }
  e.positions = ModelPositions(*record, reference.minutes);
  double sum = 0;
  for (std::size_t i = 0; i < e.positions.size(); ++i)
    for (std::size_t k = 0; k < 3; ++k) {
      const double d = e.positions[i][k] - reference.positions[i][k];
      sum += d * d;
    }
  if (std::isfinite(sum)) e.cost = sum;
  return e;
}

// Solves A x = b for a symmetric positive definite A (Cholesky); false when it is not.
bool SolveSymmetric(std::array<std::array<double, kParams>, kParams> a, Params b, Params& x) {
  for (std::size_t j = 0; j < kParams; ++j) {
    double d = a[j][j];
    for (std::size_t k = 0; k < j; ++k) d -= a[j][k] * a[j][k];
    if (!(d > 0)) return false;
    a[j][j] = std::sqrt(d);
    for (std::size_t i = j + 1; i < kParams; ++i) {
      double s = a[i][j];
      for (std::size_t k = 0; k < j; ++k) s -= a[i][k] * a[j][k];
      a[i][j] = s / a[j][j];
    }
  }
  for (std::size_t i = 0; i < kParams; ++i) {
    for (std::size_t k = 0; k < i; ++k) b[i] -= a[i][k] * b[k];
    b[i] /= a[i][i];
  }
  for (std::size_t i = kParams; i-- > 0;) {
    for (std::size_t k = i + 1; k < kParams; ++k) b[i] -= a[k][i] * b[k];
    b[i] /= a[i][i];
  }
  x = b;
  return true;
}

}  // namespace

Outcome FitRecord(const files::ElementRecord& straight, const Track& reference) {
  Outcome out;
  out.record = straight;
  Params x = ToParams(straight);
  Evaluation current = Evaluate(x, straight, reference);
  const double samples = static_cast<double>(std::max<std::size_t>(reference.minutes.size(), 1));
  out.straightRms = std::sqrt(current.cost / samples);
  out.fittedRms = out.straightRms;
  if (reference.minutes.size() < 3 || !std::isfinite(current.cost)) return out;

  // Difference steps well above the model's own resolution: its orbit count is held in
  // single precision, which rounds the mean anomaly to about 1e-4 of a revolution.
  const double days = std::max(reference.Days(), 0.1);
  const double turn = 2.0 * std::numbers::pi;
  const Params steps = {1e-4, 1e-4, 1e-4, 1e-4, 1e-3, 1e-3 / (turn * days), 1e-3 / (turn * days * days)};

  double lambda = 1e-3;
  const std::size_t rows = reference.positions.size() * 3;
  std::vector<std::array<double, kParams>> jacobian(rows);
  for (int iteration = 0; iteration < 30; ++iteration) {
    for (std::size_t j = 0; j < kParams; ++j) {
      Params xj = x;
      xj[j] += steps[j];
      const Evaluation ej = Evaluate(xj, straight, reference);
      for (std::size_t i = 0; i < reference.positions.size(); ++i)
        for (std::size_t k = 0; k < 3; ++k)
          jacobian[i * 3 + k][j] = (ej.positions[i][k] - current.positions[i][k]) / steps[j];
    }
    std::array<std::array<double, kParams>, kParams> normal{};
    Params gradient{};
    for (std::size_t row = 0; row < rows; ++row) {
      const double residual = current.positions[row / 3][row % 3] - reference.positions[row / 3][row % 3];
      for (std::size_t a = 0; a < kParams; ++a) {
        gradient[a] -= jacobian[row][a] * residual;
        for (std::size_t b = 0; b <= a; ++b) normal[a][b] += jacobian[row][a] * jacobian[row][b];
      }
    }
    for (std::size_t a = 0; a < kParams; ++a)
      for (std::size_t b = 0; b < a; ++b) normal[b][a] = normal[a][b];

    bool accepted = false;
    double previous = current.cost;
    for (int attempt = 0; attempt < 12 && !accepted; ++attempt) {
      auto damped = normal;
      for (std::size_t a = 0; a < kParams; ++a) damped[a][a] += lambda * normal[a][a];
      Params delta{};
      if (SolveSymmetric(damped, gradient, delta)) {
        Params trial = x;
        for (std::size_t a = 0; a < kParams; ++a) trial[a] += delta[a];
        Evaluation e = Evaluate(trial, straight, reference);
        if (e.cost < current.cost) {
          x = trial;
          current = std::move(e);
          accepted = true;
          lambda = std::max(lambda / 10.0, 1e-9);
          break;
        }
      }
      lambda *= 10.0;
    }
    out.iterations = iteration + 1;
    if (!accepted || previous - current.cost < 1e-4 * previous) break;
  }

  out.fittedRms = std::sqrt(current.cost / samples);
  if (out.fittedRms < out.straightRms) {
    // As the programs will read it.
    out.record = files::DecodeElementRecord(*files::EncodeElementRecord(*FromParams(x, straight)));
    out.record.SatName = straight.SatName;
  }
  return out;
}

}  // namespace fit
