#include "passes/visibility.h"

#include <array>
#include <cmath>

#include "passes/light_bounds.h"

namespace passes {

namespace {

// The light along one pass. Each instant's light is what the Sun and `look` give at
// it; where an instant worked out before shows that a verdict cannot have changed
// since (passes/light_bounds.h), the verdict is taken from there instead.
class PassLight {
 public:
  PassLight(const LookAt& look, const Instants& when, const SunStation& station)
      : look_(look), when_(when), station_(station) {}

  PointLight At(double t) {
    const double jd = when_.JulianDate(t);
    const sky::SunPlace sun = sky::SunAt(jd);
    PointLight light;
    light.sunElevation = SunElevation(sun, jd, t);
    if (!KnownSunlit(t, light.sunlit)) light.sunlit = Sunlit(sun, t);
    return light;
  }

  // Whether the pass can be seen at t; `sunlit` becomes true when the satellite is in
  // sunlight then. Once it is known to be sunlit somewhere in the pass, the shadow only
  // matters while the station is dark.
  bool Visible(double t, bool& sunlit) {
    const double jd = when_.JulianDate(t);
    bool haveSun = false;
    sky::SunPlace sun;
    const auto sunAt = [&]() -> const sky::SunPlace& {
      if (!haveSun) sun = sky::SunAt(jd);
      haveSun = true;
      return sun;
    };
    bool dark = false;
    if (!KnownDark(t, dark)) dark = SunElevation(sunAt(), jd, t) < sky::kCivilTwilight;
    if (!dark && sunlit) return false;
    bool lit = false;
    if (!KnownSunlit(t, lit)) lit = Sunlit(sunAt(), t);
    sunlit = sunlit || lit;
    return dark && lit;
  }

 private:
  struct SunSample {
    double t = 0, elevation = 0;
  };
  struct ShadowSample {
    double t = 0;
    Look at;
    bool sunlit = false;
    double sure = -1;  // days either side within which `sunlit` holds
  };

  double SunElevation(const sky::SunPlace& sun, double jd, double t) {
    const double elevation =
        sky::SunElevation(sky::SunDirectionEarthFixed(sun, jd), station_.latitude, -station_.westLongitude);
    suns_[nextSun_++ % suns_.size()] = {t, elevation};
    return elevation;
  }

  bool Sunlit(const sky::SunPlace& sun, double t) {
    ShadowSample sample;
    sample.t = t;
    sample.at = look_(t);
    const sky::Shadow shadow = sky::ShadowAt(sample.at.inertial, sky::SunPositionEquatorial(sun));
    sample.sunlit = shadow.sunCentreInView;
    sample.sure = LimbSideSureDays(sample.at, shadow.limbAngle);
    shadows_[nextShadow_++ % shadows_.size()] = sample;
    return sample.sunlit;
  }

  bool KnownDark(double t, bool& dark) const {
    for (std::size_t i = 0; i < std::min(nextSun_, suns_.size()); ++i) {
      const SunSample& s = suns_[i];
      if (std::fabs(t - s.t) <= SunSideSureDays(s.elevation, sky::kCivilTwilight)) {
        dark = s.elevation < sky::kCivilTwilight;
        return true;
      }
    }
    return false;
  }

  bool KnownSunlit(double t, bool& lit) const {
    for (std::size_t i = 0; i < std::min(nextShadow_, shadows_.size()); ++i) {
      const ShadowSample& s = shadows_[i];
      if (t == s.t || std::fabs(t - s.t) <= s.sure) {
        lit = s.sunlit;
        return true;
      }
    }
    return false;
  }

  const LookAt& look_;
  const Instants& when_;
  const SunStation& station_;
  // The last instants worked out.
  std::array<SunSample, 3> suns_{};
  std::array<ShadowSample, 3> shadows_{};
  std::size_t nextSun_ = 0, nextShadow_ = 0;
};

}  // namespace

PassVisibility VisibilityOf(const pass_search::Pass& pass, const LookAt& look, const Instants& when,
                            const SunStation& station) {
  PassLight light(look, when, station);
  PassVisibility v;
  v.aos = light.At(pass.aos);
  v.tca = light.At(pass.tca);
  v.los = light.At(pass.los);
  bool sunlit = v.aos.sunlit || v.tca.sunlit || v.los.sunlit;
  const std::vector<Span> visible =
      SpansWhere(pass.aos, pass.los, [&](double t) { return light.Visible(t, sunlit); }, kLightSample);
  if (!visible.empty()) {
    v.seen = Seen::Visible;
    v.visibleFrom = visible.front().begin;
    v.visibleTo = visible.back().end;
  } else {
    v.seen = sunlit ? Seen::Sunlit : Seen::Eclipsed;
  }
  return v;
}

std::string SeenText(Seen seen) {
  switch (seen) {
    case Seen::Visible:
      return "visible";
    case Seen::Sunlit:
      return "sunlit";
    case Seen::Eclipsed:
      break;
  }
  return "eclipsed";
}

}  // namespace passes
