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

// What the least squares compare: the model's positions at the track's instants and
// at the edges' (in that order) against the reference positions there. Each position
// gives three rows, its difference times `scale`; each edge one more, its seconds.
struct Rows {
  std::vector<double> minutes;
  std::vector<Position> reference;
  std::size_t track = 0;           // the first `track` positions are the track's
  double scale = 1;
  std::vector<Position> rising;    // per edge
  std::vector<double> seconds;     // per edge: seconds per km along `rising`
  std::vector<bool> atEdge;        // per edge

  std::size_t Count() const { return 3 * minutes.size() + rising.size(); }
  // The row's value for the model's positions `m` minus the reference's.
  double Row(std::size_t row, const std::vector<Position>& m) const {
    if (row < 3 * minutes.size()) return scale * (m[row / 3][row % 3] - reference[row / 3][row % 3]);
    const std::size_t j = row - 3 * minutes.size(), k = track + j;
    const Position d{m[k][0] - reference[k][0], m[k][1] - reference[k][1], m[k][2] - reference[k][2]};
    return seconds[j] * (rising[j][0] * d[0] + rising[j][1] * d[1] + rising[j][2] * d[2]);
  }
  // The row's change for a change of the model's positions from `a` to `b`.
  double Change(std::size_t row, const std::vector<Position>& b, const std::vector<Position>& a) const {
    if (row < 3 * minutes.size()) return scale * (b[row / 3][row % 3] - a[row / 3][row % 3]);
    const std::size_t j = row - 3 * minutes.size(), k = track + j;
    return seconds[j] * (rising[j][0] * (b[k][0] - a[k][0]) + rising[j][1] * (b[k][1] - a[k][1]) +
                         rising[j][2] * (b[k][2] - a[k][2]));
  }
};

Rows RowsOf(const Track& reference, const PassEdges* edges) {
  Rows rows;
  rows.minutes = reference.minutes;
  rows.reference = reference.positions;
  rows.track = reference.minutes.size();
  if (edges == nullptr || edges->samples.empty()) return rows;
  rows.scale = edges->everywhere;
  for (const EdgeSample& e : edges->samples) {
    rows.minutes.push_back(e.minutes);
    rows.reference.push_back(e.position);
    rows.rising.push_back(e.rising);
    rows.seconds.push_back(e.secondsPerKm);
    rows.atEdge.push_back(e.atEdge);
  }
  return rows;
}

// The sum of the rows' squares; infinite when the model cannot evaluate. `trackCost` is
// that of the track's positions alone, unscaled (km^2).
struct Evaluation {
  std::vector<Position> positions;
  double cost = INFINITY;
  double trackCost = INFINITY;
};

Evaluation Evaluate(const Params& x, const files::ElementRecord& straight, const Rows& rows) {
  Evaluation e;
  const std::optional<files::ElementRecord> record = FromParams(x, straight);
  if (!record) {
    e.positions.assign(rows.minutes.size(), Position{NAN, NAN, NAN});
    return e;
  }
  e.positions = ModelPositions(*record, rows.minutes);
  double sum = 0, track = 0;
  for (std::size_t row = 0; row < rows.Count(); ++row) {
    const double r = rows.Row(row, e.positions);
    sum += r * r;
    if (row < 3 * rows.track) {
      const double d = e.positions[row / 3][row % 3] - rows.reference[row / 3][row % 3];
      track += d * d;
    }
  }
  if (std::isfinite(sum)) {
    e.cost = sum;
    e.trackCost = track;
  }
  return e;
}

// The rms of the rises' and sets' seconds.
double EdgeSeconds(const Rows& rows, const Evaluation& e) {
  double sum = 0;
  int n = 0;
  for (std::size_t j = 0; j < rows.rising.size(); ++j) {
    if (!rows.atEdge[j]) continue;
    const double r = rows.Row(3 * rows.minutes.size() + j, e.positions);
    sum += r * r;
    ++n;
  }
  return n > 0 ? std::sqrt(sum / n) : 0.0;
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

Outcome FitRecord(const files::ElementRecord& straight, const Track& reference, const Effort& effort,
                  const PassEdges* edges) {
  Outcome out;
  out.record = straight;
  const Rows rows = RowsOf(reference, edges);
  Params x = ToParams(straight);
  Evaluation current = Evaluate(x, straight, rows);
  const double samples = static_cast<double>(std::max<std::size_t>(reference.minutes.size(), 1));
  const double straightCost = current.cost;
  out.straightRms = std::sqrt(current.trackCost / samples);
  out.fittedRms = out.straightRms;
  out.straightSeconds = out.fittedSeconds = EdgeSeconds(rows, current);
  if (reference.minutes.size() < 3 || !std::isfinite(current.cost)) return out;
  // Only from far off: near the least squares' own basin the phase's alignment (the
  // angle about the centre, not the mean anomaly) can lead into a worse one.
  constexpr double kFarOffKm = 200;
  if (out.straightRms > kFarOffKm) {
    const Params phased = AlignedPhase(x, current, reference);
    if (Evaluation aligned = Evaluate(phased, straight, rows); aligned.cost < current.cost) {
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
  const std::size_t count = rows.Count();
  std::vector<std::array<double, kParams>> jacobian(count);
  for (int iteration = 0; iteration < effort.iterations; ++iteration) {
    for (std::size_t j = 0; j < kParams; ++j) {
      Params xj = x;
      xj[j] += steps[j];
      const Evaluation ej = Evaluate(xj, straight, rows);
      for (std::size_t row = 0; row < count; ++row)
        jacobian[row][j] = rows.Change(row, ej.positions, current.positions) / steps[j];
    }
    std::array<std::array<double, kParams>, kParams> normal{};
    Params gradient{};
    for (std::size_t row = 0; row < count; ++row) {
      const double residual = rows.Row(row, current.positions);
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
        Evaluation e = Evaluate(trial, straight, rows);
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
    if (out.iterations >= effort.judgeAfter && std::sqrt(current.trackCost / samples) > effort.hopelessKm) {
      out.gaveUp = true;
      break;
    }
  }

  out.fittedRms = std::sqrt(current.trackCost / samples);
  // Without edges by the rms, as the log tells it; with them by all that was fitted.
  out.better = edges != nullptr && !edges->samples.empty() ? current.cost < straightCost : out.fittedRms < out.straightRms;
  if (out.better) {
    // As the programs will read it.
    out.record = files::DecodeElementRecord(*files::EncodeElementRecord(*FromParams(x, straight)));
    out.record.SatName = straight.SatName;
  }
  out.fittedSeconds = EdgeSeconds(rows, current);
  return out;
}

}  // namespace fit
