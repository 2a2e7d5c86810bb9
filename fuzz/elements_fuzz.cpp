// ELEMENTS.DAT: opening, the editor's and the readers' lists, decoding, writing a
// decoded record back, and every satellite the readers would evaluate taken through
// the orbit model, the tracker's map projection and the predictor's row templates.
#include <cmath>
#include <cstdio>

#include "files/element_file.h"
#include "files/map_projection.h"
#include "files/satellite_table.h"
#include "fuzz/fuzz_file.h"
#include "orbit/orbit_model.h"
#include "format/format.h"

namespace {

orbit::OrbitModel& Model() {
  static orbit::OrbitModel* model = [] {
    auto* m = new orbit::OrbitModel;
    m->station = orbit::SetupStationPredictor(38.5f, 90.25f, 150.0);
    m->BuildYearTable();
    return m;
  }();
  return *model;
}

// What the predictor and the tracker do with one satellite they accepted. A set the
// model takes can still overflow at some times (a huge mean motion or decay, a time far
// from the epoch): the programs refuse it there, by SecularFinite and LookAnglesFinite,
// so wherever those pass every shown value must be a finite number in its range.
void Evaluate(orbit::Satellite sat) {
  orbit::OrbitModel& model = Model();
  files::MapProjection projection(*files::MapSettingsForCentre(0));
  model.LookupYearAngle(sat.EpochYear);
  for (double elapsed : {0.0, 0.37, 30.0, 400.0, -3000.0, 1e30 / 1440.0}) {
    const double t = sat.EpochDay + elapsed;
    model.UpdateSecular(sat, t);
    if (!model.SecularFinite(sat)) continue;
    model.ComputeLookAngles(sat, t, true);
    if (!model.LookAnglesFinite()) continue;
    // Angles to a little past their ends (single-precision rounding of 2 pi), and the
    // phase to 256 (a fraction just below 1 of a revolution rounds up).
    constexpr float kSlack = 0.001f;
    if (!(model.Elevation >= -90.0f && model.Elevation <= 90.0f) ||
        !(model.Azimuth >= -kSlack && model.Azimuth <= 360.0f + kSlack) || !(model.Range >= 0.0f) ||
        !(model.SubLat >= -90.0f && model.SubLat <= 90.0f) ||
        !(model.SubLong >= -kSlack && model.SubLong <= 360.0f + kSlack) || !(model.Phase >= 0.0f && model.Phase <= 256.0f))
      __builtin_trap();
    const double doppler = model.DopplerShift(sat.BeaconFreq);
    (void)format::ApplyTemplate("   ###   ###  #####", {model.Azimuth, model.Elevation, doppler});
    (void)format::ApplyTemplate("    #####    #####  ###.#  ###.#   ###",
                                {model.Range, model.OrbitRadius - orbit::EarthRadius,
                                 model.SubLat, model.SubLong, model.Phase});
    (void)projection.MapRowFromLat(model.SubLat);
    (void)projection.MapColumnFromLong(model.SubLong);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string path = fuzz_support::WriteInput("ELEMENTS.DAT", data, size);
  auto file = files::ElementFile::Open(path);
  if (file) {
    int listed = file->ListedCount();
    if (listed < 0 || listed > files::kMaxSatellites) __builtin_trap();
    auto list = files::ReadSatelliteList(*file, files::kMaxSatellites, [](const files::ListedSatellite&) { return true; });
    for (const auto& sat : list.satellites) {
      auto raw = files::EncodeElementRecord(sat.record);
      if (raw) {
        // A record written back from its decoded fields decodes to the same fields.
        const files::ElementRecord again = files::DecodeElementRecord(*raw);
        const files::ElementRecord& r = sat.record;
        if (again.SatName != r.SatName || again.EpochYear != r.EpochYear || again.EpochDay != r.EpochDay ||
            again.Inclination != r.Inclination || again.RAAN != r.RAAN ||
            again.Eccentricity != r.Eccentricity || again.ArgPerigee != r.ArgPerigee ||
            again.MeanAnomaly != r.MeanAnomaly || again.MeanMotion != r.MeanMotion ||
            again.DecayRate != r.DecayRate || again.EpochOrbit != r.EpochOrbit ||
            again.BeaconFreq != r.BeaconFreq)
          __builtin_trap();
      }
      orbit::Satellite s = files::ToSatellite(sat);
      if (orbit::CanEvaluate(s)) Evaluate(s);
    }
    if (!list.satellites.empty()) {
      auto status = file->Write(1, list.satellites.front().record);
      (void)status;
    }
  }
  std::remove(path.c_str());
  std::remove((path + ".tmp").c_str());
  return 0;
}
