#include "passes/horizon_passes.h"

namespace passes {

namespace {

bool Clears(const sky::Horizon& horizon, const Look& look) {
  return horizon.Clears(static_cast<double>(look.azimuth), static_cast<double>(look.elevation));
}

}  // namespace

std::vector<pass_search::Pass> OverHorizon(const pass_search::Pass& pass, const sky::Horizon& horizon,
                                           const LookAt& look) {
  if (horizon.Flat()) return {pass};
  std::vector<pass_search::Pass> parts;
  for (const Span& span : SpansWhere(pass.aos, pass.los, [&](double t) { return Clears(horizon, look(t)); })) {
    pass_search::Pass part = pass;
    const Look aos = look(span.begin), los = look(span.end);
    part.aos = span.begin;
    part.aosAzimuth = aos.azimuth;
    part.aosOrbit = aos.orbitNumber;
    part.los = span.end;
    part.losAzimuth = los.azimuth;
    part.inProgress = pass.inProgress && span.begin == pass.aos;
    if (pass.tca < span.begin || pass.tca > span.end) {
      // The highest point of the part lies on a slope of the pass: the highest sample.
      const Look* best = aos.elevation >= los.elevation ? &aos : &los;
      part.tca = best == &aos ? span.begin : span.end;
      part.maxElevation = best->elevation;
      part.tcaAzimuth = best->azimuth;
      for (double t = span.begin + kSpanSample; t < span.end; t += kSpanSample) {
        const Look inside = look(t);
        if (inside.elevation > part.maxElevation) {
          part.tca = t;
          part.maxElevation = inside.elevation;
          part.tcaAzimuth = inside.azimuth;
        }
      }
    }
    parts.push_back(part);
  }
  return parts;
}

}  // namespace passes
