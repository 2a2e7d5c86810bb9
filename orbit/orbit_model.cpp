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

float detail::AsinDegrees(float r) {
  if (r >= 1.0f) return 90.0f;
  if (r <= -1.0f) return -90.0f;
  return AtanS(r / SqrtS(1.0f - r * r)) / DegToRad;
}

namespace {

// The angle of the direction (a, b) in radians, 0 to 2pi, counted from the a axis
// towards the b axis, by the five cases of the model in their order.
float DirectionAngle(float a, float b) {
  if (a < 0.0f) return AtanS(b / a) + Pi;
  if (a > 0.0f && b >= 0.0f) return AtanS(b / a);
  if (a > 0.0f && b < 0.0f) return AtanS(b / a) + TwoPi;
  if (a == 0.0f && b < 0.0f) return Pi * 1.5f;
  return Pi * 0.5f;
}

}  // namespace

bool CanEvaluate(const Satellite& sat) {
  const bool finite = std::isfinite(sat.EpochYear) && std::isfinite(sat.EpochDay) &&
                      std::isfinite(sat.Inclination) && std::isfinite(sat.RAAN) &&
                      std::isfinite(sat.Eccentricity) && std::isfinite(sat.ArgPerigee) &&
                      std::isfinite(sat.MeanAnomaly) && std::isfinite(sat.MeanMotion) &&
                      std::isfinite(sat.DecayRate) && std::isfinite(sat.EpochOrbit);
  return finite && sat.Eccentricity >= 0.0f && sat.Eccentricity < 1.0f && sat.MeanMotion > 0.0;
}

namespace detail {
MemoHolder::MemoHolder() : memos_(std::make_unique<ModelMemos>()) {}
MemoHolder::~MemoHolder() = default;
MemoHolder::MemoHolder(const MemoHolder& other) : memos_(std::make_unique<ModelMemos>(*other.memos_)) {}
MemoHolder& MemoHolder::operator=(const MemoHolder& other) {
  if (this != &other) *memos_ = *other.memos_;
  return *this;
}
}  // namespace detail

detail::SatelliteMemo& OrbitModel::MemoOf(const Satellite& sat) {
  const std::uint32_t h = std::bit_cast<std::uint32_t>(sat.Inclination) * 0x9E3779B1u ^
                          std::bit_cast<std::uint32_t>(sat.RAAN) * 0x85EBCA77u ^
                          std::bit_cast<std::uint32_t>(sat.ArgPerigee) * 0xC2B2AE3Du ^
                          static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(sat.MeanMotion) >> 20);
  return (*memos_).satellites[(h ^ (h >> 15)) % detail::kMemoSlots];
}

void OrbitModel::UpdateSecular(Satellite& sat, double t) {
  const double dt = t - sat.EpochDay;
  const float e = sat.Eccentricity;
  detail::SatelliteMemo& memo = MemoOf(sat);

  sat.CurrentMeanMotion = sat.MeanMotion + (dt * sat.DecayRate) * 2.0;
  sat.SemiMajorAxis = detail::CubeRootMemo(
      memo.axis, static_cast<double>(KeplerConstant) / (sat.CurrentMeanMotion * sat.CurrentMeanMotion));

  OneMinusE2 = 1.0f - e * e;
  SqrtOneMinusE2 = SqrtS(OneMinusE2);
  OrbitBase = sat.MeanAnomaly / 360.0f + sat.EpochOrbit;
  // The rate depends on the semi-major axis and the eccentricity alone; the axis, in
  // single, stays the same for many minutes of a run.
  const std::uint32_t axisBits = std::bit_cast<std::uint32_t>(sat.SemiMajorAxis);
  const std::uint32_t eccBits = std::bit_cast<std::uint32_t>(e);
  if (!detail::kReferenceMath && memo.rateValid && memo.rateAxisBits == axisBits &&
      memo.rateEccBits == eccBits) {
    PrecessionRate = memo.rate;
  } else {
    PrecessionRate = (Pow3_5S(EarthRadius / sat.SemiMajorAxis) / (OneMinusE2 * OneMinusE2)) * 9.95f;
    memo.rate = PrecessionRate;
    memo.rateAxisBits = axisBits;
    memo.rateEccBits = eccBits;
    memo.rateValid = true;
  }

  const float incl = sat.Inclination * DegToRad;
  float sinI, cosI;
  detail::SinCosMemo(memo.inclination, incl, sinI, cosI);

  const double drift = dt * static_cast<double>(PrecessionRate);
  CurrentRAAN = static_cast<float>(static_cast<double>(sat.RAAN) - drift * static_cast<double>(cosI));
  const float node = CurrentRAAN * DegToRad;
  float sinO, cosO;
  detail::SinCosMemo(memo.node, node, sinO, cosO);

  const float perigeeFactor = (cosI * cosI) * 2.5f - 0.5f;
  CurrentArgPerigee = static_cast<float>(static_cast<double>(sat.ArgPerigee) +
                                         drift * static_cast<double>(perigeeFactor));
  const float argp = CurrentArgPerigee * DegToRad;
  float sinW, cosW;
  detail::SinCosMemo(memo.perigee, argp, sinW, cosW);

  OrientP[0] = cosW * cosO - sinW * sinO * cosI;
  OrientP[1] = cosW * sinO + sinW * cosO * cosI;
  OrientP[2] = sinW * sinI;
  OrientQ[0] = -sinW * cosO - cosW * sinO * cosI;
  OrientQ[1] = -sinW * sinO + cosW * cosO * cosI;
  OrientQ[2] = cosW * sinI;

  OrbitCount = static_cast<float>((sat.MeanMotion + sat.DecayRate * dt) * dt +
                                  static_cast<double>(OrbitBase));
  OrbitNumber = FloorS(OrbitCount);
  const float fraction = OrbitCount - OrbitNumber;
  Phase = FloorS(fraction * 256.0f);
  CurrentMeanAnomaly = fraction * TwoPi;
}

bool OrbitModel::SecularFinite(const Satellite& sat) const {
  return std::isfinite(sat.CurrentMeanMotion) && std::isfinite(sat.SemiMajorAxis) && sat.SemiMajorAxis > 0.0f &&
         std::isfinite(PrecessionRate) && std::isfinite(CurrentRAAN) && std::isfinite(CurrentArgPerigee) &&
         std::isfinite(OrbitCount);
}

bool OrbitModel::SecularFiniteOver(Satellite sat, double from, double to) {
  for (const double t : {from, to}) {
    UpdateSecular(sat, t);
    if (!SecularFinite(sat)) return false;
  }
  return true;
}

void OrbitModel::ComputeEarthPosition(const Satellite& sat, double t) {
  const float e = sat.Eccentricity;
  const float m = CurrentMeanAnomaly;
  const float a = sat.SemiMajorAxis;

  // The Earth's rotation first: it does not depend on the orbit, so its sine and
  // cosine are under way while Kepler's equation is solved.
  SiderealAngle = static_cast<float>(static_cast<double>(SiderealRate) * t +
                                     static_cast<double>(EpochYearAngle));
  const float theta = (SiderealAngle - FloorS(SiderealAngle)) * TwoPi;
  float s, c;
  detail::SinCosMemo((*memos_).sidereal, theta, s, c);
  s = -s;

  // Kepler's equation by Newton steps from a second-order start.
  const detail::MeanAnomalyTrig trigM = detail::MeanAnomalyTrigOf((*memos_).meanAnomaly, m);
  float ecc = (e * trigM.SinM() + ((e * e) * trigM.Sin2M()) * 0.5f) + m;
  float sinE, cosE, denom;
  int steps = 0;
  for (;;) {
    trigM.SinCosOf(ecc, sinE, cosE);
    denom = 1.0f - e * cosE;
    const float residual = (ecc - e * sinE) - m;
    // A residual that is not a number ends the solution as well as a small one.
    if (!(std::fabs(residual) >= 1E-6f) || steps >= kMaxKeplerSteps) break;
    ecc = ecc - residual / denom;
    ++steps;
  }
  EccAnomaly = ecc;
  KeplerSteps = steps;

  PlaneX = a * (cosE - e);
  PlaneY = (a * SqrtOneMinusE2) * sinE;
  OrbitRadius = a * denom;

  InertialX = OrientP[0] * PlaneX + OrientQ[0] * PlaneY;
  InertialY = OrientP[1] * PlaneX + OrientQ[1] * PlaneY;
  InertialZ = OrientP[2] * PlaneX + OrientQ[2] * PlaneY;

  EarthX = InertialX * c - InertialY * s;
  EarthY = InertialX * s + InertialY * c;
  EarthZ = InertialZ;
}

void OrbitModel::ComputeRange() {
  RelX = EarthX - station.StationX;
  RelY = EarthY - station.StationY;
  RelZ = EarthZ - station.StationZ;
  Range = SqrtS((RelX * RelX + RelY * RelY) + RelZ * RelZ);
}

void OrbitModel::ComputeHorizonComponents() {
  const float relXCosL = RelX * station.StationCosLong;
  const float relYSinL = RelY * station.StationSinLong;
  UpComp = (relXCosL * station.StationCosLat + relYSinL * station.StationCosLat) +
           RelZ * station.StationSinLat;
  NorthComp = (-relXCosL * station.StationSinLat - relYSinL * station.StationSinLat) +
              RelZ * station.StationCosLat;
  EastComp = RelY * station.StationCosLong - RelX * station.StationSinLong;
  Elevation = detail::AsinDegrees(UpComp / Range);
}

void OrbitModel::ComputeLookAngles(const Satellite& sat, double t, bool withRangeRate) {
  ComputeEarthPosition(sat, t);

  // The sub-point needs no station: it is worked out while the range is.
  SubLong = 360.0f - DirectionAngle(EarthX, EarthY) / DegToRad;
  SubLat = detail::AsinDegrees(EarthZ / OrbitRadius);

  ComputeRange();
  if (withRangeRate) {
    if (t != PrevTime) {
      RangeRate = static_cast<float>((static_cast<double>(PrevRange - Range) / (PrevTime - t)) *
                                     1.1574074074074073E-5);
    } else {
      RangeRate = NoRangeRate;
    }
    PrevRange = Range;
    PrevTime = t;
  }

  ComputeHorizonComponents();
  Azimuth = AzimuthOf(NorthComp, EastComp);
}

void OrbitModel::ComputeElevation(const Satellite& sat, double t) {
  ComputeEarthPosition(sat, t);
  ComputeRange();
  ComputeHorizonComponents();
}

float AzimuthOf(float northComp, float eastComp) { return DirectionAngle(northComp, eastComp) / DegToRad; }

bool OrbitModel::LookAnglesFinite() const {
  return std::isfinite(Azimuth) && std::isfinite(Elevation) && std::isfinite(Range) && std::isfinite(OrbitRadius) &&
         std::isfinite(SubLat) && std::isfinite(SubLong);
}

float OrbitModel::DopplerShift(float beaconFreq) const {
  return ((-beaconFreq * RangeRate) * 1000000.0f) / SpeedOfLight;
}

}  // namespace orbit
