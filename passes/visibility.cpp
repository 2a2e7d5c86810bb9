#include "passes/visibility.h"

namespace passes {

namespace {

PointLight LightAt(double t, const LookAt& look, const Instants& when, const SunStation& station) {
  const double jd = when.JulianDate(t);
  PointLight light;
  light.sunlit = sky::ShadowAt(look(t).inertial, sky::SunPositionEquatorial(jd)).sunCentreInView;
  light.sunElevation = sky::SunElevation(sky::SunDirectionEarthFixed(jd), station.latitude, -station.westLongitude);
  return light;
}

}  // namespace

PassVisibility VisibilityOf(const pass_search::Pass& pass, const LookAt& look, const Instants& when,
                            const SunStation& station) {
  PassVisibility v;
  v.aos = LightAt(pass.aos, look, when, station);
  v.tca = LightAt(pass.tca, look, when, station);
  v.los = LightAt(pass.los, look, when, station);
  bool sunlit = v.aos.sunlit || v.tca.sunlit || v.los.sunlit;
  const std::vector<Span> visible = SpansWhere(
      pass.aos, pass.los,
      [&](double t) {
        const PointLight light = LightAt(t, look, when, station);
        sunlit = sunlit || light.sunlit;
        return light.visible();
      },
      kLightSample);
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
