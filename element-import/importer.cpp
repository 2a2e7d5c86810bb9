#include "element-import/importer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <unordered_map>

#include "element-import/kept_fits.h"
#include "elements/element_sets.h"
#include "elements/record_mapping.h"
#include "elements/tle_reader.h"
#include "files/element_values.h"
#include "fit/set_fit.h"
#include "format/calendar.h"
#include "format/decimal.h"
#include "format/text.h"
#include "names/satellite_name.h"

namespace element_import {

namespace {

using files::element_layout::kSatNameWidth;

std::string Describe(const elements::PublishedSet& set) {
  std::string name = set.name.empty() ? "(no name)" : set.name;
  return name + " " + set.catalog;
}

std::string EpochText(const elements::PublishedSet& set) {
  char text[40];
  std::snprintf(text, sizeof text, "%02d%012.8f", set.epochYear, set.epochDay);
  return text;
}

bool HasLaterEpoch(const elements::PublishedSet& a, const elements::PublishedSet& b) {
  const int yearA = elements::FullEpochYear(a.epochYear), yearB = elements::FullEpochYear(b.epochYear);
  if (yearA != yearB) return yearA > yearB;
  return a.epochDay > b.epochDay;
}

// A set on its way into the file, under the record name it gets.
struct NamedSet {
  const elements::PublishedSet* set;
  std::string name;
};

constexpr std::size_t kSlots = files::kMaxSatellites;

// What the merge made of the file's slots 1..20.
struct MergedSlots {
  std::array<files::RawRecord, kSlots> slots{};
  std::array<bool, kSlots> changed{};
  std::array<std::optional<files::FitEntry>, kSlots> fits;  // of a slot changed: its fit
  std::vector<std::string> report;  // a line per stored set, for after the write
  std::vector<std::string> refits;  // a line per record fitted again
  std::vector<std::string> notes;   // a line per record not fitted again, changed since its fit
  std::vector<std::pair<std::string, long>> stored;  // record name, catalogue number
  int satellites = 0;               // satellites the file would hold

  std::vector<std::pair<int, files::RawRecord>> Writes() const {
    std::vector<std::pair<int, files::RawRecord>> writes;
    for (std::size_t i = 0; i < kSlots; ++i)
      if (changed[i]) writes.push_back({static_cast<int>(i) + 1, slots[i]});
    return writes;
  }
};

// The sets that --sat asks for (all when it is not given): every set of the satellite
// each key names. A key that names none, or more than one, is told in the log.
std::vector<const elements::PublishedSet*> PickSets(const std::vector<elements::PublishedSet>& sets, const ImportOptions& options,
                                          std::vector<std::string>& log) {
  // In the order of --sat, which becomes the order of new slots (the tracker shows the
  // first eight); without --sat in the order of the files.
  std::vector<const elements::PublishedSet*> picked;
  auto take = [&](const elements::PublishedSet& set) {
    if (std::find(picked.begin(), picked.end(), &set) == picked.end()) picked.push_back(&set);
  };
  if (options.sats.empty())
    for (const auto& set : sets) take(set);
  if (options.sats.empty()) return picked;
  std::vector<names::Satellite> known;
  for (const auto& set : sets) known.push_back(elements::NamesOf(set));
  for (const auto& key : options.sats) {
    const names::Lookup lookup = names::Find(key, known);
    if (!lookup.problem.empty()) log.push_back("--sat " + key + " " + lookup.problem);
    for (std::size_t i : lookup.found) take(sets[i]);
  }
  return picked;
}

// One set per satellite: the latest epoch wins, the others are told as skipped (of two
// with the same epoch, the first read). Linear in the number of sets.
std::vector<const elements::PublishedSet*> KeepLatestPerSatellite(const std::vector<const elements::PublishedSet*>& picked,
                                                        std::vector<std::string>& log) {
  std::vector<const elements::PublishedSet*> latest;
  std::unordered_map<long, std::size_t> bySatellite;  // catalogue number -> index in `latest`
  for (const elements::PublishedSet* set : picked) {
    const auto [found, isNew] = bySatellite.try_emplace(set->catalogNumber, latest.size());
    if (isNew) {
      latest.push_back(set);
      continue;
    }
    const elements::PublishedSet*& kept = latest[found->second];
    const bool later = HasLaterEpoch(*set, *kept);
    const bool same = !later && !HasLaterEpoch(*kept, *set);
    const elements::PublishedSet* skipped = later ? kept : set;
    if (later) kept = set;
    log.push_back("skipped " + Describe(*skipped) + " (" + skipped->file + ":" + std::to_string(skipped->line) +
                  (same ? "): an element set of the same satellite with the same epoch is imported"
                        : "): a later element set of the same satellite is imported"));
  }
  return latest;
}

// The record name of each set: its own, or the one --name gives (the last for a
// satellite); a set left without a name is skipped. A key that names none of the sets,
// or more than one satellite, is told in the log.
std::vector<NamedSet> NameSets(const std::vector<const elements::PublishedSet*>& sets, const ImportOptions& options,
                               std::vector<std::string>& log) {
  std::vector<std::string> recordNames;
  std::vector<names::Satellite> known;
  for (const elements::PublishedSet* set : sets) {
    recordNames.push_back(elements::RecordName(*set));
    known.push_back(elements::NamesOf(*set));
  }
  for (const auto& [key, wanted] : options.names) {
    const names::Lookup lookup = names::Find(key, known);
    if (!lookup.problem.empty()) log.push_back("--name " + key + " " + lookup.problem);
    for (std::size_t i : lookup.found) recordNames[i] = elements::RecordNameOf(wanted);
  }
  std::vector<NamedSet> named;
  for (std::size_t i = 0; i < sets.size(); ++i) {
    const elements::PublishedSet* set = sets[i];
    const std::string& name = recordNames[i];
    if (name.empty()) {
      log.push_back("skipped " + Describe(*set) + ": it has no name of letters or digits; give one with --name");
      continue;
    }
    named.push_back({set, name});
  }
  return named;
}

// True when two or more sets would get the same record name; each such name is told
// once, with the first sets that would take it. Linear in the number of sets.
bool ReportNameClashes(const std::vector<NamedSet>& named, std::vector<std::string>& log) {
  constexpr std::size_t kNamedInMessage = 3;
  std::vector<std::vector<const elements::PublishedSet*>> groups;
  std::unordered_map<std::string, std::size_t> byName;  // record name -> index in `groups`
  for (const NamedSet& entry : named) {
    const auto [found, isNew] = byName.try_emplace(entry.name, groups.size());
    if (isNew) groups.emplace_back();
    groups[found->second].push_back(entry.set);
  }
  bool clash = false;
  for (const NamedSet& entry : named) {
    const std::vector<const elements::PublishedSet*>& group = groups[byName.at(entry.name)];
    if (group.size() < 2 || group.front() != entry.set) continue;  // told at its first set
    std::string sets;
    const std::size_t listed = std::min(group.size(), kNamedInMessage);
    for (std::size_t k = 0; k < listed; ++k) {
      if (k > 0) sets += (k + 1 == listed && listed == group.size()) ? " and " : ", ";
      sets += Describe(*group[k]);
    }
    if (listed < group.size()) sets += " and " + std::to_string(group.size() - listed) + " more element sets";
    log.push_back("error: " + sets + (group.size() == 2 ? " would both be named " : " would all be named ") +
                  entry.name + "; separate them with --name KEY=NAME");
    clash = true;
  }
  return clash;
}

// The beacon --beacon gives each set, by its names and the record name it gets (the
// last for a satellite). A key that names none of the sets, or more than one
// satellite, is told in the log.
std::vector<std::optional<float>> GivenBeacons(const std::vector<NamedSet>& named, const ImportOptions& options,
                                               std::vector<std::string>& log) {
  std::vector<names::Satellite> known;
  for (const NamedSet& entry : named) {
    known.push_back(elements::NamesOf(*entry.set));
    known.back().names.push_back(entry.name);
  }
  std::vector<std::optional<float>> beacons(named.size());
  for (const auto& [key, mhz] : options.beacons) {
    const names::Lookup lookup = names::Find(key, known);
    if (!lookup.problem.empty()) log.push_back("--beacon " + key + " " + lookup.problem);
    for (std::size_t i : lookup.found) beacons[i] = mhz;
  }
  return beacons;
}

// The beacon of a set: from --beacon, else that of the record it replaces, else 0.
float BeaconOf(const std::optional<float>& given, const files::RawRecord* replaced) {
  if (given) return *given;
  return replaced != nullptr ? files::DecodeElementRecord(*replaced).BeaconFreq : 0.0f;
}

// False (told) when `entry` would go into a record made from another satellite (by
// its catalogue number in IMPORT.TXT): a source that swapped two names must not swap
// the orbits.
bool SameSatellite(const NamedSet& entry, const ImportOptions& options, std::vector<std::string>& log) {
  for (const auto& [record, number] : options.catalogs) {
    if (format::Upper(record) != format::Upper(entry.name) || number == entry.set->catalogNumber) continue;
    log.push_back("refused " + entry.name + ": the set named " + (entry.set->name.empty() ? "(no name)" : entry.set->name) +
                  " (" + entry.set->file + ":" + std::to_string(entry.set->line) + ") is catalogue number " +
                  std::to_string(entry.set->catalogNumber) + ", but the record " + entry.name +
                  " was made from number " + std::to_string(number) +
                  " (IMPORT.TXT): the source may have mixed up the names; the record is kept as it is");
    return false;
  }
  return true;
}

// Each set put in place among slots 1..20: over the record of the same name, else in
// the first empty slot (a gap between records first); no other record moves. With
// --replace-all every slot starts empty. A set that cannot be encoded is skipped; a set
// with no empty slot left is counted in `satellites` and not placed.
MergedSlots MergeIntoSlots(const std::vector<NamedSet>& named, const ImportOptions& options,
                           const files::ElementFile& file, std::vector<std::string>& log) {
  const std::vector<std::optional<float>> given = GivenBeacons(named, options, log);
  MergedSlots merged;
  std::array<files::RawRecord, kSlots>& slots = merged.slots;
  std::array<bool, kSlots> occupied{};
  std::array<bool, kSlots>& changed = merged.changed;
  for (std::size_t i = 0; i < kSlots; ++i) {
    slots[i] = file.ReadRaw(static_cast<int>(i) + 1);
    occupied[i] = !files::IsEmptySlot(slots[i]);
    if (options.replaceAll && occupied[i]) {
      slots[i] = files::EmptyRecord();
      occupied[i] = false;
      changed[i] = true;
    }
  }
  int unplaced = 0;
  for (std::size_t n = 0; n < named.size(); ++n) {
    const NamedSet& entry = named[n];
    const std::string padded = format::PaddedName(entry.name, kSatNameWidth);
    std::optional<std::size_t> at;
    for (std::size_t i = 0; i < kSlots && !at; ++i)
      if (occupied[i] && std::string(slots[i].begin(), slots[i].begin() + kSatNameWidth) == padded) at = i;
    const bool replacing = at.has_value();
    if (!SameSatellite(entry, options, log)) continue;
    if (options.epochs) {
      std::optional<files::ElementRecord> replaced;
      if (replacing) replaced = files::DecodeElementRecord(slots[*at]);
      if (!EpochAllows(*entry.set, entry.name, replaced ? &*replaced : nullptr, *options.epochs, log)) continue;
    }
    const float beacon = BeaconOf(given[n], replacing ? &slots[*at] : nullptr);
    files::ElementRecord record = elements::ToRecord(*entry.set, entry.name, beacon);
    std::optional<fit::FitStep> fitted;
    const int fitDays = options.fitDays.value_or(fit::DefaultFitDays(*entry.set));
    if (options.fit) {
      fitted = fit::FitToSgp4(*entry.set, record, fit::FitWindowAt(record, options.now, fitDays),
                              options.station ? &*options.station : nullptr);
      record = fitted->record;
    }
    auto raw = files::EncodeElementRecord(record);
    if (!raw) {
      log.push_back("skipped " + Describe(*entry.set) + ": " + raw.message);
      continue;
    }
    for (std::size_t i = 0; i < kSlots && !at; ++i)
      if (!occupied[i]) at = i;
    if (!at) {
      ++unplaced;
      continue;
    }
    slots[*at] = *raw;
    occupied[*at] = true;
    changed[*at] = true;
    merged.fits[*at] = fitted ? FitEntryOf(*entry.set, *fitted, *raw, fitDays) : std::nullopt;
    char line[200];
    std::snprintf(line, sizeof line, "%-8s %-10s slot %2d  %s, epoch %s, orbit %d (revolution %ld), beacon %.7g MHz",
                  replacing ? "replaced" : "added", entry.name.c_str(), static_cast<int>(*at) + 1,
                  Describe(*entry.set).c_str(), EpochText(*entry.set).c_str(), elements::RecordEpochOrbit(*entry.set),
                  entry.set->revolution, static_cast<double>(beacon));
    merged.report.push_back(line);
    merged.stored.push_back({entry.name, entry.set->catalogNumber});
    if (fitted) merged.report.push_back("  " + fitted->log);
    if (fitted && !fitted->warning.empty()) merged.report.push_back(fitted->warning);
  }
  for (std::size_t i = 0; i < kSlots; ++i) merged.satellites += occupied[i] ? 1 : 0;
  merged.satellites += unplaced;
  return merged;
}

// A record whose fit no longer holds it because its name or elements were changed
// since (in the element editor) is told once its name has an entry: it is left as it
// is, and its entry goes at the next write.
void ToldEdited(const files::FitFile& kept, const files::RawRecord& raw, std::vector<std::string>& log) {
  const std::string name = files::TrimmedName(raw);
  for (const files::FitEntry& e : kept.entries)
    if (e.record == name) {
      log.push_back(name + ": changed since its fit (element editor), so it is not fitted again; import its "
                           "elements anew for a fit");
      return;
    }
}

// The records the merge leaves alone whose fit window has ended by `now`, or that were
// fitted for another station than the one of the options, fitted again from the set
// ELEMENTS.FIT keeps (only while a record is as its fit left it).
void RefitPassed(MergedSlots& merged, const ImportOptions& options) {
  if (options.kept == nullptr) return;
  for (std::size_t i = 0; i < kSlots; ++i) {
    if (merged.changed[i] || files::IsEmptySlot(merged.slots[i])) continue;
    const files::FitEntry* entry = files::EntryOfRecord(*options.kept, merged.slots[i]);
    if (entry == nullptr) {
      ToldEdited(*options.kept, merged.slots[i], merged.notes);
      continue;
    }
    if (entry->to > options.now && !files::StationMoved(*entry, options.station)) continue;
    const std::optional<Refit> refit = RefitRecord(*entry, merged.slots[i], options.now, options.station);
    if (!refit) {
      merged.refits.push_back(entry->record + ": its fit ended " + format::UtcText(entry->to, "%Y-%m-%d %H:%M") +
                              ", and its kept set gives no orbit to fit again for now; update its elements");
      continue;
    }
    merged.slots[i] = refit->raw;
    merged.changed[i] = true;
    merged.fits[i] = refit->entry;
    merged.refits.insert(merged.refits.end(), refit->log.begin(), refit->log.end());
  }
}

// The fits of the file's records after the write: those made now, and those kept of
// the records left as their fit left them.
files::FitFile FitsAfter(const MergedSlots& merged, const ImportOptions& options) {
  files::FitFile fits;
  for (std::size_t i = 0; i < kSlots; ++i) {
    if (files::IsEmptySlot(merged.slots[i])) continue;
    if (merged.changed[i]) {
      if (merged.fits[i]) fits.entries.push_back(*merged.fits[i]);
    } else if (options.kept != nullptr) {
      if (const files::FitEntry* kept = files::EntryOfRecord(*options.kept, merged.slots[i])) {
        fits.entries.push_back(*kept);
        fits.entries.back().stored = merged.slots[i];  // its beacon as the editor may have set it
      }
    }
  }
  return fits;
}

// What to do about too many satellites, without an option already given.
std::string TooManyHint(const ImportOptions& options) {
  const std::string most = std::to_string(files::kMaxSatellites);
  if (options.sats.empty() && !options.replaceAll)
    return "pick some with --sat, or use --replace-all to drop the records already there";
  if (options.sats.empty()) return "pick at most " + most + " with --sat";
  if (!options.replaceAll) return "name fewer satellites, or use --replace-all to drop the records already there";
  return "name at most " + most + " satellites";
}

}  // namespace

std::optional<float> BeaconMHz(std::string_view text) {
  const std::optional<float> mhz = format::ParseDecimalSingle(text);
  if (!mhz || !files::ElementValueProblem(files::ElementValue::BeaconFreq, *mhz).empty()) return std::nullopt;
  return *mhz == 0.0f ? 0.0f : *mhz;  // "-0" is no beacon, as 0 is, and is shown so
}

bool MatchesKey(const elements::PublishedSet& set, const std::string& key) {
  return names::Matches(key, elements::NamesOf(set));
}

ImportOutcome Import(const std::vector<elements::PublishedSet>& sets, const ImportOptions& options,
                     files::ElementFile& file) {
  ImportOutcome outcome;
  std::vector<std::string>& log = outcome.log;

  const std::vector<NamedSet> named = NameSets(KeepLatestPerSatellite(PickSets(sets, options, log), log), options, log);
  if (ReportNameClashes(named, log)) {
    log.push_back("nothing written");
    return outcome;
  }
  if (named.empty() && !options.refitPassed) {
    log.push_back("no element set to import; nothing written");
    return outcome;
  }

  MergedSlots merged = MergeIntoSlots(named, options, file, log);
  if (options.refitPassed) RefitPassed(merged, options);
  // Too many first: a full file and only new satellites store nothing, and the user is
  // told why and what to do.
  if (merged.satellites > files::kMaxSatellites) {
    log.insert(log.end(), merged.notes.begin(), merged.notes.end());
    log.push_back("error: " + std::to_string(merged.satellites) + " satellites would be in " + file.path() +
                  ", which holds at most " + std::to_string(files::kMaxSatellites) +
                  "; nothing written (" + TooManyHint(options) + ")");
    return outcome;
  }
  if (merged.report.empty() && merged.refits.empty()) {
    log.insert(log.end(), merged.notes.begin(), merged.notes.end());
    // Without ELEMENTS.FIT's fits (it could not be used, and was told) nothing was looked at.
    const char* nothing = options.kept != nullptr ? "no element set to import, no fit out of date; nothing written"
                                                  : "no element set to import; nothing written";
    log.push_back(named.empty() ? nothing : "no element set could be stored; nothing written");
    return outcome;
  }

  if (files::Status written = file.WriteRaw(merged.Writes()); !written) {
    log.push_back("error: " + written.message + "; nothing written");
    return outcome;
  }
  outcome.written = true;
  outcome.fits = FitsAfter(merged, options);
  outcome.stored = merged.stored;
  log.insert(log.end(), merged.report.begin(), merged.report.end());
  log.insert(log.end(), merged.refits.begin(), merged.refits.end());
  log.insert(log.end(), merged.notes.begin(), merged.notes.end());
  if (!merged.report.empty())
    log.push_back("orbit numbers: the last three digits of the revolution number, counted from perigee "
                  "(rev - [u >= 359.5] + [w > 180], u = w + true anomaly)");
  return outcome;
}

}  // namespace element_import
