#include "passes/pass_list.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "files/element_file.h"
#include "file_read/file_read.h"
#include "files/satellite_table.h"
#include "format/calendar.h"
#include "orbit/orbit_model.h"
#include "passes/horizon_passes.h"
#include "passes/revolution.h"
#include "passes/sky_track.h"

namespace passes {

namespace {

// The satellites of ELEMENTS.DAT by the readers' rule (slots 1 to 20, up to an empty
// slot or a record named END), read without creating or changing the file.
Inputs ReadElements(const std::string& path, Inputs in) {
  constexpr std::size_t kListedBytes = static_cast<std::size_t>(files::kMaxSatellites) * files::kRecordSize;
  const file_read::FileBytes bytes = file_read::ReadFileHead(path, kListedBytes);
  if (bytes.outcome == file_read::FileBytes::Outcome::Missing) {
    in.error = path + " is missing: import element sets with element-import, or name the file with --elements";
    return in;
  }
  if (bytes.outcome != file_read::FileBytes::Outcome::Ok) {
    in.error = path + " cannot be read: " + file_read::ReadFailure(bytes);
    return in;
  }
  const files::ElementFile file = files::ElementFile::FromBytes(path, bytes.bytes);
  for (const files::ListedSatellite& listed :
       files::ReadSatelliteList(file, files::kMaxSatellites, [](const files::ListedSatellite&) { return true; })
           .satellites)
    in.satellites.push_back(files::ToSatellite(listed));
  if (in.satellites.empty()) in.error = path + " holds no satellites";
  return in;
}

// Near the horizon the model's rounding makes the elevation a staircase that can cross
// 0 a few times within a second or two; a crossing the search gives as a pass of its own
// that meets or overlaps the pass before (in whole seconds) belongs to that pass.
void Join(ListedPass& earlier, const ListedPass& later) {
  if (later.los > earlier.los) {
    earlier.los = later.los;
    earlier.pass.los = later.pass.los;
    earlier.pass.losAzimuth = later.pass.losAzimuth;
  }
  if (later.pass.maxElevation > earlier.pass.maxElevation) {
    earlier.tca = later.tca;
    earlier.pass.tca = later.pass.tca;
    earlier.pass.tcaAzimuth = later.pass.tcaAzimuth;
    earlier.pass.maxElevation = later.pass.maxElevation;
  }
}

}  // namespace

Inputs ReadInputs(const std::string& elementsPath, const std::string& stationPath) {
  Inputs in;
  const files::StationRead station = files::ReadStationFile(stationPath, 4);
  if (station.outcome == files::StationRead::Outcome::Missing) {
    in.error = stationPath + " is missing: set up the ground station with station-setup, or name the file with --station";
    return in;
  }
  if (station.outcome == files::StationRead::Outcome::Unusable) {
    in.error = station.message;
    return in;
  }
  in.station.lat = station.params.StationLat;
  in.station.westLong = station.params.StationLong;
  in.station.height = station.params.StationHeight;
  in.station.call = files::CutCallSign(station.params.StationCall);
  return ReadElements(elementsPath, std::move(in));
}

float InquiryYearOf(UnixTime instant) { return static_cast<float>((format::UtcParts(instant).tm_year + 1900) % 100); }

double DayNumberOf(UnixTime instant, float epochYear) {
  const std::tm t = format::UtcParts(instant);
  const float year = static_cast<float>((t.tm_year + 1900) % 100);
  const float day = orbit::DayOfYear(year, static_cast<float>(t.tm_mon + 1), static_cast<float>(t.tm_mday));
  const double seconds = t.tm_hour * 3600.0 + t.tm_min * 60.0 + t.tm_sec;
  return orbit::AlignToEpochYear(static_cast<double>(day) + seconds / 86400.0, year, epochYear);
}

PassList ListPasses(const Station& station, const std::vector<orbit::Satellite>& satellites, UnixTime from,
                    double days, float minElevation, const sky::Horizon& horizon) {
  ListChoice choice;
  choice.minElevation = minElevation;
  choice.horizon = horizon;
  return ListPasses(station, satellites, from, days, choice);
}

PassList ListPasses(const Station& station, const std::vector<orbit::Satellite>& satellites, UnixTime from,
                    double days, const ListChoice& choice) {
  const float minElevation = choice.minElevation;
  const sky::Horizon& horizon = choice.horizon;
  const SunStation sunStation{station.lat, station.westLong};
  PassList list;
  list.from = from;
  list.days = days;
  list.ownHorizon = !horizon.Flat();
  orbit::OrbitModel model;
  model.station = orbit::SetupStationPredictor(station.lat, station.westLong, station.height);
  model.BuildYearTable();
  const float inquiryYear = InquiryYearOf(from);
  const int startYear = format::UtcParts(from).tm_year + 1900;
  for (const orbit::Satellite& sat : satellites) {
    if (!orbit::CanEvaluate(sat)) {
      list.leftOut.push_back({sat.SatName, LeftOutSet::Why::CannotEvaluate, 0, startYear});
      continue;
    }
    if (sat.EpochYear != inquiryYear && sat.EpochYear != inquiryYear - 1.0f) {
      list.leftOut.push_back({sat.SatName, LeftOutSet::Why::EpochYear, orbit::FullYear(sat.EpochYear), startYear});
      continue;
    }
    const double start = DayNumberOf(from, sat.EpochYear);
    if (!model.SecularFiniteOver(sat, start, start + days)) {
      list.leftOut.push_back({sat.SatName, LeftOutSet::Why::NotFiniteInSpan, 0, startYear});
      continue;
    }
    const pass_search::SearchResult found = pass_search::FindPasses(model, sat, start, start + days);
    const auto unix = [&](double t) { return static_cast<double>(from) + (t - start) * 86400.0; };
    const auto listedOf = [&](const pass_search::Pass& pass) {
      ListedPass listed;
      listed.satellite = sat.SatName;
      listed.pass = pass;
      listed.aos = pass.inProgress ? from : static_cast<UnixTime>(std::floor(unix(pass.aos)));
      listed.tca = static_cast<UnixTime>(std::floor(unix(pass.tca) + 0.5));
      listed.los = static_cast<UnixTime>(std::ceil(unix(pass.los)));
      return listed;
    };
    std::vector<ListedPass> own;
    if (found.visibility == pass_search::Visibility::AlwaysUp && !horizon.Flat()) {
      // Up over the whole span, but perhaps not always over the station's own horizon:
      // the whole span as one pass, with its highest point still to be found.
      pass_search::Pass whole;
      whole.aos = start;
      whole.los = start + days;
      whole.tca = start - 1.0;
      whole.inProgress = true;
      own.push_back(listedOf(whole));
    } else if (found.visibility != pass_search::Visibility::Passes) {
      const bool up = found.visibility == pass_search::Visibility::AlwaysUp;
      if (up && found.startElevation < minElevation) continue;
      list.steady.push_back({sat.SatName, up, found.startAzimuth, found.startElevation});
      continue;
    }
    for (const pass_search::Pass& pass : found.passes) {
      const ListedPass listed = listedOf(pass);
      if (!own.empty() && listed.aos <= own.back().los)
        Join(own.back(), listed);
      else
        own.push_back(listed);
    }
    orbit::Satellite evaluated = sat;
    const LookAt look = [&](double t) { return ModelLook(model, evaluated, t); };
    RevolutionCount revolutions(model, sat);
    std::vector<ListedPass> parts;
    for (const ListedPass& zero : own) {
      int number = 0;
      for (const pass_search::Pass& part : OverHorizon(zero.pass, horizon, look)) {
        ListedPass listed = listedOf(part);
        listed.part = ++number;
        listed.zeroDegree = zero.pass;
        listed.aos0 = zero.aos;
        listed.middle0 = static_cast<UnixTime>(std::floor(unix((zero.pass.aos + zero.pass.los) / 2) + 0.5));
        listed.los0 = zero.los;
        listed.revolution = revolutions.At(part.aos);
        listed.light = VisibilityOf(part, look, Instants{static_cast<double>(from), start}, sunStation);
        if (listed.light.seen == Seen::Visible) {
          listed.visibleFrom = std::max(listed.aos, static_cast<UnixTime>(std::floor(unix(listed.light.visibleFrom))));
          listed.visibleTo = std::min(listed.los, static_cast<UnixTime>(std::ceil(unix(listed.light.visibleTo))));
        }
        parts.push_back(listed);
      }
    }
    if (found.visibility == pass_search::Visibility::AlwaysUp && parts.size() == 1 &&
        parts.front().pass.aos == start && parts.front().pass.los == start + days) {
      // Over the station's own horizon throughout as well.
      if (!(found.startElevation < minElevation))
        list.steady.push_back({sat.SatName, true, found.startAzimuth, found.startElevation});
      continue;
    }
    if (found.visibility == pass_search::Visibility::AlwaysUp && parts.empty()) {
      list.steady.push_back({sat.SatName, false, found.startAzimuth, found.startElevation});
      continue;
    }
    for (const ListedPass& listed : parts)
      if (!(listed.pass.maxElevation < minElevation) && (!choice.visibleOnly || listed.light.seen == Seen::Visible))
        list.passes.push_back(listed);
  }
  if (choice.visibleOnly) list.steady.clear();
  std::stable_sort(list.passes.begin(), list.passes.end(),
                   [](const ListedPass& a, const ListedPass& b) { return a.aos < b.aos; });
  return list;
}

}  // namespace passes
