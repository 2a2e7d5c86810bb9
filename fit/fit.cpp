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

// The model's phase along the orbit brought onto SGP4's before the least squares: the
// angle from each model position to the reference position about the orbit's normal,
// made continuous, is fitted by a quadratic in time, and the mean longitude, the mean
// motion and the decay take it up. A record far from its window (days of a decay the
// published value does not follow) can be whole radians off there, where the least
// squares, which work on the positions, would settle in a false minimum there.
Params AlignedPhase(const Params& x, const Evaluation& current, const Track& reference) {
  const std::size_t n = reference.positions.size();
  std::vector<double> angle(n, 0.0), days(n, 0.0);
  double previous = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Position& m = current.positions[i];
    const Position& r = reference.positions[i];
    const Position& next = current.positions[i + 1 < n ? i + 1 : i];
    const Position& before = current.positions[i > 0 ? i - 1 : i];
    const Position motion = {next[0] - before[0], next[1] - before[1], next[2] - before[2]};
    const Position normal = {m[1] * motion[2] - m[2] * motion[1], m[2] * motion[0] - m[0] * motion[2],
                             m[0] * motion[1] - m[1] * motion[0]};
    const Position cross = {m[1] * r[2] - m[2] * r[1], m[2] * r[0] - m[0] * r[2], m[0] * r[1] - m[1] * r[0]};
    const double sine = std::sqrt(cross[0] * cross[0] + cross[1] * cross[1] + cross[2] * cross[2]);
    const double side = cross[0] * normal[0] + cross[1] * normal[1] + cross[2] * normal[2];
    double a = std::atan2(side < 0 ? -sine : sine, m[0] * r[0] + m[1] * r[1] + m[2] * r[2]);
    if (i > 0) a = previous + std::remainder(a - previous, 2.0 * std::numbers::pi);
    angle[i] = previous = a;
    days[i] = reference.minutes[i] / 1440.0;
  }
  // Least squares of a + b u + c u^2, u = days - centre.
  const double centre = 0.5 * (days.front() + days.back());
  std::array<std::array<double, 3>, 3> a{};
  std::array<double, 3> b{};
  for (std::size_t i = 0; i < n; ++i) {
    const double u = days[i] - centre;
    const double f[3] = {1.0, u, u * u};
    for (std::size_t j = 0; j < 3; ++j) {
      b[j] += f[j] * angle[i];
      for (std::size_t k = 0; k < 3; ++k) a[j][k] += f[j] * f[k];
    }
  }
  // Gaussian elimination of the 3 x 3 normal equations.
  for (std::size_t j = 0; j < 3; ++j) {
    if (!(std::fabs(a[j][j]) > 0)) return x;
    for (std::size_t k = j + 1; k < 3; ++k) {
      const double f = a[k][j] / a[j][j];
      for (std::size_t l = j; l < 3; ++l) a[k][l] -= f * a[j][l];
      b[k] -= f * b[j];
    }
  }
  std::array<double, 3> q{};
  for (std::size_t j = 3; j-- > 0;) {
    double v = b[j];
    for (std::size_t k = j + 1; k < 3; ++k) v -= a[j][k] * q[k];
    q[j] = v / a[j][j];
  }
  // Back to the epoch: angle(t) = q0 + q1 (t - c) + q2 (t - c)^2.
  const double turn = 2.0 * std::numbers::pi;
  Params aligned = x;
  aligned[kL] += q[0] - q[1] * centre + q[2] * centre * centre;
  aligned[kN] += (q[1] - 2.0 * q[2] * centre) / turn;
  aligned[kD] += q[2] / turn;
  return aligned;
}

}  // namespace

Outcome FitRecord(const files::ElementRecord& straight, const Track& reference, const Effort& effort) {
  Outcome out;
  out.record = straight;
  Params x = ToParams(straight);
  Evaluation current = Evaluate(x, straight, reference);
  const double samples = static_cast<double>(std::max<std::size_t>(reference.minutes.size(), 1));
  out.straightRms = std::sqrt(current.cost / samples);
  out.fittedRms = out.straightRms;
  if (reference.minutes.size() < 3 || !std::isfinite(current.cost)) return out;
  // Only from far off: near the least squares' own basin the phase's alignment (the
  // angle about the centre, not the mean anomaly) can lead into a worse one.
  constexpr double kFarOffKm = 200;
  if (out.straightRms > kFarOffKm) {
    const Params phased = AlignedPhase(x, current, reference);
    if (Evaluation aligned = Evaluate(phased, straight, reference); aligned.cost < current.cost) {
      x = phased;
      current = std::move(aligned);
    }
  }

  // Difference steps well above the model's own resolution: its orbit count is held in
  // single precision, which rounds the mean anomaly to about 1e-4 of a revolution.
  const double days = std::max(reference.LastDay(), 0.1);
  const double turn = 2.0 * std::numbers::pi;
  const Params steps = {1e-4, 1e-4, 1e-4, 1e-4, 1e-3, 1e-3 / (turn * days), 1e-3 / (turn * days * days)};

  double lambda = 1e-3;
  const std::size_t rows = reference.positions.size() * 3;
  std::vector<std::array<double, kParams>> jacobian(rows);
  for (int iteration = 0; iteration < effort.iterations; ++iteration) {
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
    if (out.iterations >= effort.judgeAfter && std::sqrt(current.cost / samples) > effort.hopelessKm) {
      out.gaveUp = true;
      break;
    }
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
