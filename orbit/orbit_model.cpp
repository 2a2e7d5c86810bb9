// The evaluation half of the orbit model: secular update of the elements, Kepler's
// equation, the rotation into Earth-fixed axes, and the look angles and sub-point.
#include "orbit/orbit_model.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "orbit/fast_math.h"
#include "orbit/satellite.h"

namespace orbit {

using detail::AtanS;
using detail::FloorS;
using detail::Pow3_5S;
using detail::SinCosS;
using detail::SqrtS;

// Uses asin(r) = atan(r / sqrt(1 - r^2)): r = 0.5 gives atan(0.5774) and so 30 degrees. The two
// tests must come first, since at 1 the quotient divides by zero and a ratio that rounding pushed
// past 1 would put a negative number under the root. A NaN fails both tests and comes out as NaN,
// which Finite() then reports.
float detail::AsinDegrees(float r) {
  if (r >= 1.0f) return 90.0f;
  if (r <= -1.0f) return -90.0f;
  return AtanS(r / SqrtS(1.0f - r * r)) / DegToRad;
}

namespace {

// The angle of the direction (a, b) in radians, 0 to 2pi, counted from the a axis
// towards the b axis, by the five cases of the model in their order.
float DirectionAngle(float a, float b) {
  // The arctangent covers only -pi/2 to pi/2, so half a turn is added on this side: (-1, 1) gives
  // -45 + 180 = 135 degrees.
  if (a < 0.0f) return AtanS(b / a) + Pi;
  if (a > 0.0f && b >= 0.0f) return AtanS(b / a);
  // A whole turn lifts the negative arctangent into range: (1, -1) gives -45 + 360 = 315 degrees.
  if (a > 0.0f && b < 0.0f) return AtanS(b / a) + TwoPi;
  if (a == 0.0f && b < 0.0f) return Pi * 1.5f;
  // Reached for a zero a with b not negative, including the zero vector, and also when a is NaN,
  // so a finite angle does not prove finite input.
  return Pi * 0.5f;
}

}  // namespace

bool CanEvaluate(const Satellite& sat) {
  const bool finite = std::isfinite(sat.EpochYear) && std::isfinite(sat.EpochDay) &&
                      std::isfinite(sat.Inclination) && std::isfinite(sat.RAAN) &&
                      std::isfinite(sat.Eccentricity) && std::isfinite(sat.ArgPerigee) &&
                      std::isfinite(sat.MeanAnomaly) && std::isfinite(sat.MeanMotion) &&
                      std::isfinite(sat.DecayRate) && std::isfinite(sat.EpochOrbit);
  // An eccentricity below 1 keeps 1 - e^2 and Kepler's divisor 1 - e cos E above zero, and a
  // positive mean motion keeps K / n^2 defined. This judges the elements at the epoch only; what
  // decay makes of them later is judged by SecularFinite.
  return finite && sat.Eccentricity >= 0.0f && sat.Eccentricity < 1.0f && sat.MeanMotion > 0.0;
}

namespace detail {
// Both constructors allocate and no move is declared, so a moved-from holder is copied instead and
// operator* never meets a null pointer.
MemoHolder::MemoHolder() : memos_(std::make_unique<ModelMemos>()) {}
MemoHolder::~MemoHolder() = default;
MemoHolder::MemoHolder(const MemoHolder& other) : memos_(std::make_unique<ModelMemos>(*other.memos_)) {}
MemoHolder& MemoHolder::operator=(const MemoHolder& other) {
  if (this != &other) *memos_ = *other.memos_;
  return *this;
}
}  // namespace detail

detail::SatelliteMemo& OrbitModel::MemoOf(const Satellite& sat) {
  // Hashes only elements that UpdateSecular leaves alone, so a satellite finds the same slot on
  // its next call. The shift keeps the upper 32 mantissa bits of the mean motion, and folding h >>
  // 15 in lets high bits affect the remainder.
  const std::uint32_t h = std::bit_cast<std::uint32_t>(sat.Inclination) * 0x9E3779B1u ^
                          std::bit_cast<std::uint32_t>(sat.RAAN) * 0x85EBCA77u ^
                          std::bit_cast<std::uint32_t>(sat.ArgPerigee) * 0xC2B2AE3Du ^
                          static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(sat.MeanMotion) >> 20);
  return (*memos_).satellites[(h ^ (h >> 15)) % detail::kMemoSlots];
}

// The order matters: the axis feeds the precession rate, which feeds the node and perigee, which
// feed the orientation vectors. The position code reads SemiMajorAxis from the satellite, so this
// must run for the same t before it.
SecularState OrbitModel::UpdateSecular(Satellite& sat, double t) {
  SecularState out;
  const double dt = t - sat.EpochDay;
  const float e = sat.Eccentricity;
  detail::SatelliteMemo& memo = MemoOf(sat);

  // The factor 2 makes this the time derivative of the orbit count below, (n + d dt) dt. With n =
  // 15, d = 0.001 and dt = 10 days it is 15.02.
  sat.CurrentMeanMotion = sat.MeanMotion + (dt * sat.DecayRate) * 2.0;
  sat.SemiMajorAxis = detail::CubeRootMemo(
      memo.axis, static_cast<double>(KeplerConstant) / (sat.CurrentMeanMotion * sat.CurrentMeanMotion));

  out.OneMinusE2 = 1.0f - e * e;
  out.SqrtOneMinusE2 = SqrtS(out.OneMinusE2);
  // A mean anomaly of 90 degrees at orbit 1000 gives 1000.25 revolutions.
  out.OrbitBase = sat.MeanAnomaly / 360.0f + sat.EpochOrbit;
  // The rate depends on the semi-major axis and the eccentricity alone; the axis, in
  // single, stays the same for many minutes of a run.
  const std::uint32_t axisBits = std::bit_cast<std::uint32_t>(sat.SemiMajorAxis);
  const std::uint32_t eccBits = std::bit_cast<std::uint32_t>(e);
  // Satellites can share a slot, so the stored rate is taken only if both inputs match bit for
  // bit; otherwise it is recomputed and the slot overwritten.
  if (!detail::kReferenceMath && memo.rateValid && memo.rateAxisBits == axisBits &&
      memo.rateEccBits == eccBits) {
    out.PrecessionRate = memo.rate;
  } else {
    out.PrecessionRate = (Pow3_5S(EarthRadius / sat.SemiMajorAxis) / (out.OneMinusE2 * out.OneMinusE2)) * 9.95f;
    memo.rate = out.PrecessionRate;
    memo.rateAxisBits = axisBits;
    memo.rateEccBits = eccBits;
    memo.rateValid = true;
  }

  const float incl = sat.Inclination * DegToRad;
  float sinI, cosI;
  detail::SinCosMemo(memo.inclination, incl, sinI, cosI);

  const double drift = dt * static_cast<double>(out.PrecessionRate);
  // The node drifts backwards for inclinations below 90 degrees and forwards above, following the
  // sign of cosI.
  out.CurrentRAAN = static_cast<float>(static_cast<double>(sat.RAAN) - drift * static_cast<double>(cosI));
  const float node = out.CurrentRAAN * DegToRad;
  float sinO, cosO;
  detail::SinCosMemo(memo.node, node, sinO, cosO);

  // Zero where cosI squared is 0.2, near 63.4 degrees: there the perigee stands still. It is 2 for
  // an equatorial orbit.
  const float perigeeFactor = (cosI * cosI) * 2.5f - 0.5f;
  out.CurrentArgPerigee = static_cast<float>(static_cast<double>(sat.ArgPerigee) +
                                         drift * static_cast<double>(perigeeFactor));
  const float argp = out.CurrentArgPerigee * DegToRad;
  float sinW, cosW;
  detail::SinCosMemo(memo.perigee, argp, sinW, cosW);

  // P is the unit vector towards perigee and Q the one a quarter turn ahead in the orbit plane.
  // With all three angles zero they are the X and Y axes.
  out.OrientP[0] = cosW * cosO - sinW * sinO * cosI;
  out.OrientP[1] = cosW * sinO + sinW * cosO * cosI;
  out.OrientP[2] = sinW * sinI;
  out.OrientQ[0] = -sinW * cosO - cosW * sinO * cosI;
  out.OrientQ[1] = -sinW * sinO + cosW * cosO * cosI;
  out.OrientQ[2] = cosW * sinI;

  out.OrbitCount = static_cast<float>((sat.MeanMotion + sat.DecayRate * dt) * dt +
                                  static_cast<double>(out.OrbitBase));
  out.OrbitNumber = FloorS(out.OrbitCount);
  // A count of 1234.75 gives orbit 1234, phase 192 and a mean anomaly of 1.5 pi.
  const float fraction = out.OrbitCount - out.OrbitNumber;
  out.Phase = FloorS(fraction * 256.0f);
  out.CurrentMeanAnomaly = fraction * TwoPi;
  return out;
}

bool OrbitModel::SecularFinite(const Satellite& sat, const SecularState& secular) {
  // The axis needs its own test against 0: a finite but huge mean motion overflows when squared,
  // and K divided by infinity is a finite 0.
  return std::isfinite(sat.CurrentMeanMotion) && std::isfinite(sat.SemiMajorAxis) && sat.SemiMajorAxis > 0.0f &&
         std::isfinite(secular.PrecessionRate) && std::isfinite(secular.CurrentRAAN) &&
         std::isfinite(secular.CurrentArgPerigee) && std::isfinite(secular.OrbitCount);
}

// The satellite comes by value because UpdateSecular writes the mean motion and axis into its
// argument; the caller's keep their current instant.
bool OrbitModel::SecularFiniteOver(Satellite sat, double from, double to) {
  for (const double t : {from, to}) {
    if (!SecularFinite(sat, UpdateSecular(sat, t))) return false;
  }
  return true;
}

void OrbitModel::ComputeEarthPosition(const Satellite& sat, const SecularState& secular, double t, Evaluation& out) {
  const float e = sat.Eccentricity;
  const float m = secular.CurrentMeanAnomaly;
  const float a = sat.SemiMajorAxis;

  // The Earth's rotation first: it does not depend on the orbit, so its sine and
  // cosine are under way while Kepler's equation is solved.
  out.SiderealAngle = static_cast<float>(static_cast<double>(SiderealRate) * t +
                                     static_cast<double>(EpochYearAngle));
  const float theta = (out.SiderealAngle - FloorS(out.SiderealAngle)) * TwoPi;
  float s, c;
  detail::SinCosMemo((*memos_).sidereal, theta, s, c);
  // The negated sine turns the inertial axes into the rotating ones. At theta = 90 degrees the
  // inertial point (1, 0) becomes (0, -1), a quarter turn west.
  s = -s;

  // Kepler's equation by Newton steps from a second-order start.
  const detail::MeanAnomalyTrig trigM = detail::MeanAnomalyTrigOf((*memos_).meanAnomaly, m);
  float ecc = (e * trigM.SinM() + ((e * e) * trigM.Sin2M()) * 0.5f) + m;
  float sinE, cosE, denom;
  int steps = 0;
  for (;;) {
    // Sine, cosine and divisor are formed before the exit test, so the values used after the loop
    // belong to the final ecc.
    trigM.SinCosOf(ecc, sinE, cosE);
    denom = 1.0f - e * cosE;
    const float residual = (ecc - e * sinE) - m;
    // A residual that is not a number ends the solution as well as a small one.
    if (!(std::fabs(residual) >= 1E-6f) || steps >= kMaxKeplerSteps) break;
    // The divisor is the derivative of the residual. For e = 0.1 and m = 1.5708 the start 1.6708
    // leaves a residual of 0.0005, and one step gives 1.6703.
    ecc = ecc - residual / denom;
    ++steps;
  }
  out.EccAnomaly = ecc;
  out.KeplerSteps = steps;

  // Measured from the Earth's centre at the focus, with X towards perigee. For a = 10000 and e =
  // 0.1, X and the radius are both 9000 at perigee.
  out.PlaneX = a * (cosE - e);
  out.PlaneY = (a * secular.SqrtOneMinusE2) * sinE;
  out.OrbitRadius = a * denom;

  out.InertialX = secular.OrientP[0] * out.PlaneX + secular.OrientQ[0] * out.PlaneY;
  out.InertialY = secular.OrientP[1] * out.PlaneX + secular.OrientQ[1] * out.PlaneY;
  out.InertialZ = secular.OrientP[2] * out.PlaneX + secular.OrientQ[2] * out.PlaneY;

  out.EarthX = out.InertialX * c - out.InertialY * s;
  out.EarthY = out.InertialX * s + out.InertialY * c;
  out.EarthZ = out.InertialZ;
}

void OrbitModel::ComputeRange(Evaluation& out) const {
  out.RelX = out.EarthX - station.StationX;
  out.RelY = out.EarthY - station.StationY;
  out.RelZ = out.EarthZ - station.StationZ;
  out.Range = SqrtS((out.RelX * out.RelX + out.RelY * out.RelY) + out.RelZ * out.RelZ);
}

void OrbitModel::ComputeHorizonComponents(Evaluation& out) const {
  const float relXCosL = out.RelX * station.StationCosLong;
  const float relYSinL = out.RelY * station.StationSinLong;
  // Projects the station-to-satellite vector on the local axes. For a station at latitude and
  // longitude 0, up is RelX, north RelZ and east RelY. Range must already be set, as up / Range is
  // the sine of the elevation.
  out.UpComp = (relXCosL * station.StationCosLat + relYSinL * station.StationCosLat) +
           out.RelZ * station.StationSinLat;
  out.NorthComp = (-relXCosL * station.StationSinLat - relYSinL * station.StationSinLat) +
              out.RelZ * station.StationCosLat;
  out.EastComp = out.RelY * station.StationCosLong - out.RelX * station.StationSinLong;
  out.Elevation = detail::AsinDegrees(out.UpComp / out.Range);
}

Evaluation OrbitModel::ComputeLookAngles(const Satellite& sat, const SecularState& secular, double t,
                                         RangeRateMemory* rangeRate) {
  Evaluation out;
  ComputeEarthPosition(sat, secular, t, out);

  // The sub-point needs no station: it is worked out while the range is.
  out.SubLong = 360.0f - DirectionAngle(out.EarthX, out.EarthY) / DegToRad;
  out.SubLat = detail::AsinDegrees(out.EarthZ / out.OrbitRadius);

  ComputeRange(out);
  if (rangeRate != nullptr) {
    RangeRateMemory& memory = *rangeRate;
    if (t != memory.PrevTime) {
      // Both differences are previous minus current, so their signs cancel and a growing range is
      // positive. The factor is 1/86400, from days to seconds: 60 km more in one minute gives 1
      // km/s.
      out.RangeRate = static_cast<float>((static_cast<double>(memory.PrevRange - out.Range) / (memory.PrevTime - t)) *
                                         1.1574074074074073E-5);
    } else {
      out.RangeRate = NoRangeRate;
    }
    memory.PrevRange = out.Range;
    memory.PrevTime = t;
  }

  ComputeHorizonComponents(out);
  out.Azimuth = AzimuthOf(out.NorthComp, out.EastComp);
  return out;
}

Evaluation OrbitModel::ComputeElevation(const Satellite& sat, const SecularState& secular, double t) {
  Evaluation out;
  ComputeEarthPosition(sat, secular, t, out);
  ComputeRange(out);
  ComputeHorizonComponents(out);
  // Azimuth, RangeRate and the sub-point keep their initial zeros.
  return out;
}

// North is the first axis, so due east (0, 1) gives 90 and due south (-1, 0) gives 180.
float AzimuthOf(float northComp, float eastComp) { return DirectionAngle(northComp, eastComp) / DegToRad; }

bool Evaluation::Finite() const {
  return std::isfinite(Azimuth) && std::isfinite(Elevation) && std::isfinite(Range) && std::isfinite(OrbitRadius) &&
         std::isfinite(SubLat) && std::isfinite(SubLong);
}

float Evaluation::DopplerShift(float beaconFreq) const {
  // The million turns MHz into Hz. A 145.8 MHz beacon receding at 7 km/s shifts by about -3404 Hz.
  return ((-beaconFreq * RangeRate) * 1000000.0f) / SpeedOfLight;
}

}  // namespace orbit
