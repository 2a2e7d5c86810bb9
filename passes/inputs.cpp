// The station and the element file of the pass list.
#include <algorithm>
#include <filesystem>
#include <string_view>
#include <unordered_map>

#include "elements/element_sets.h"
#include "file_read/file_read.h"
#include "files/element_file.h"
#include "files/fit_file.h"
#include "files/replace_file.h"
#include "files/satellite_table.h"
#include "passes/pass_list.h"

namespace passes {

namespace {

// Whether the head of an element file is text (published sets) rather than
// ELEMENTS.DAT's records, whose single- and double-precision numbers hold NUL and
// other control bytes: text holds none but tabs, line ends and form feeds.
bool IsText(std::string_view head) {
  if (head.empty()) return false;
  return std::none_of(head.begin(), head.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return (b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f') || b == 0x7F;
  });
}

bool LaterEpoch(const elements::PublishedSet& a, const elements::PublishedSet& b) {
  const int yearA = elements::FullEpochYear(a.epochYear), yearB = elements::FullEpochYear(b.epochYear);
  if (yearA != yearB) return yearA > yearB;
  return a.epochDay > b.epochDay;
}

// The published sets of a text, the latest of each satellite; the others and the sets
// that cannot be read are told in `in.problems`.
Inputs ReadPublished(const std::string& path, const std::string& text, Inputs in) {
  const elements::ReadResult read = elements::ReadElementText(text, path);
  for (const elements::ReadProblem& problem : read.problems) in.problems.push_back(problem.Text());
  std::unordered_map<long, std::size_t> bySatellite;  // catalogue number -> index in in.sets
  for (const elements::PublishedSet& set : read.sets) {
    const auto [at, isNew] = bySatellite.try_emplace(set.catalogNumber, in.sets.size());
    if (isNew) {
      in.sets.push_back(set);
      continue;
    }
    elements::PublishedSet& kept = in.sets[at->second];
    const elements::PublishedSet& older = LaterEpoch(set, kept) ? kept : set;
    in.problems.push_back(older.file + ":" + std::to_string(older.line) + ": " +
                          (older.name.empty() ? older.catalog : older.name + " " + older.catalog) +
                          ": a later set of the same satellite is used");
    if (LaterEpoch(set, kept)) kept = set;
  }
  in.published = true;
  if (in.sets.empty()) in.error = path + " holds no element set that can be used";
  return in;
}

// The satellites of ELEMENTS.DAT by the readers' rule (slots 1 to 20, up to an empty
// slot or a record named END), or the published sets of a text file, read without
// creating or changing the file.
Inputs ReadElements(const std::string& path, Inputs in) {
  // What a writer killed while saving left beside the file goes, as at every start.
  files::RemoveStaleTemporaryFiles(path);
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
  if (IsText(bytes.bytes)) {
    const file_read::FileBytes text = file_read::ReadFileHead(path, file_read::kWholeFileLimit);
    if (const std::string why = file_read::ReadFailure(text); !why.empty()) {
      in.error = path + " cannot be read: " + why;
      return in;
    }
    return ReadPublished(path, text.bytes, std::move(in));
  }
  const files::ElementFile file = files::ElementFile::FromBytes(path, bytes.bytes);
  // The fits element-import keeps beside the file: which records decay fast, and the
  // published names and catalogue numbers of the records. A file that cannot be read
  // marks none.
  const files::FitFileRead fits =
      files::ReadFitFile((std::filesystem::path(path).parent_path() / files::kFitFile).string());
  for (const files::ListedSatellite& listed :
       files::ReadSatelliteList(file, files::kMaxSatellites, [](const files::ListedSatellite&) { return true; })
           .satellites) {
    in.satellites.push_back(files::ToSatellite(listed));
    in.known.push_back(files::RecordSatellite(listed.name, file.ReadRaw(listed.slot), fits.file));
    const files::FitEntry* fit = files::EntryOfRecord(fits.file, file.ReadRaw(listed.slot));
    if (fit != nullptr && fit->holdsDays) in.decaying.push_back({in.satellites.back().SatName, fit->from, *fit->holdsDays});
  }
  if (in.satellites.empty()) in.error = path + " holds no satellites";
  return in;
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

}  // namespace passes
