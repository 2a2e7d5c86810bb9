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
// from the epoch): the programs refuse it there, by SecularFinite and Evaluation::Finite,
// so wherever those pass every shown value must be a finite number in its range.
void Evaluate(orbit::Satellite sat) {
  orbit::OrbitModel& model = Model();
  files::MapProjection projection(*files::MapSettingsForCentre(0));
  model.LookupYearAngle(sat.EpochYear);
  orbit::RangeRateMemory rangeRate;
  for (double elapsed : {0.0, 0.37, 30.0, 400.0, -3000.0, 1e30 / 1440.0}) {
    const double t = sat.EpochDay + elapsed;
    const orbit::SecularState secular = model.UpdateSecular(sat, t);
    if (!orbit::OrbitModel::SecularFinite(sat, secular)) continue;
    const orbit::Evaluation look = model.ComputeLookAngles(sat, secular, t, &rangeRate);
    if (!look.Finite()) continue;
    // Angles to a little past their ends (single-precision rounding of 2 pi), and the
    // phase to 256 (a fraction just below 1 of a revolution rounds up).
    constexpr float kSlack = 0.001f;
    if (!(look.Elevation >= -90.0f && look.Elevation <= 90.0f) ||
        !(look.Azimuth >= -kSlack && look.Azimuth <= 360.0f + kSlack) || !(look.Range >= 0.0f) ||
        !(look.SubLat >= -90.0f && look.SubLat <= 90.0f) ||
        !(look.SubLong >= -kSlack && look.SubLong <= 360.0f + kSlack) || !(secular.Phase >= 0.0f && secular.Phase <= 256.0f))
      __builtin_trap();
    const double doppler = look.DopplerShift(sat.BeaconFreq);
    (void)format::ApplyTemplate("   ###   ###  #####", {look.Azimuth, look.Elevation, doppler});
    (void)format::ApplyTemplate("    #####    #####  ###.#  ###.#   ###",
                                {look.Range, look.OrbitRadius - orbit::EarthRadius,
                                 look.SubLat, look.SubLong, secular.Phase});
    (void)projection.MapRowFromLat(look.SubLat);
    (void)projection.MapColumnFromLong(look.SubLong);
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
