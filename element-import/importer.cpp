#include "element-import/importer.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <optional>

#include "element-import/record_mapping.h"
#include "element-import/tle_reader.h"

namespace elementimport {

namespace {

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string Padded(std::string name) {
  name.resize(10, ' ');
  return name;
}

std::string Describe(const PublishedSet& s) {
  std::string name = s.name.empty() ? "(no name)" : s.name;
  return name + " " + s.catalog;
}

std::string EpochText(const PublishedSet& s) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02d%012.8f", s.epochYear, s.epochDay);
  return buf;
}

bool Later(const PublishedSet& a, const PublishedSet& b) {
  // Two-digit years: 57..99 before 00..56.
  auto full = [](int y) { return y >= 57 ? 1900 + y : 2000 + y; };
  if (full(a.epochYear) != full(b.epochYear)) return full(a.epochYear) > full(b.epochYear);
  return a.epochDay > b.epochDay;
}

std::string CleanName(const std::string& wanted) {
  std::string out;
  for (char c : wanted)
    if (std::isalnum(static_cast<unsigned char>(c))) out += c;
  if (out.size() > 10) out.resize(10);
  return out;
}

}  // namespace

bool MatchesKey(const PublishedSet& set, const std::string& key) {
  long number = DecodeCatalogNumber(key);
  if (number >= 0 && number == set.catalogNumber) return true;
  std::string k = Upper(key);
  return k == Upper(set.name) || (!Designator(set.name).empty() && k == Upper(Designator(set.name))) ||
         k == Upper(RecordName(set));
}

ImportOutcome Import(const std::vector<PublishedSet>& sets, const ImportOptions& options, files::ElementFile& file) {
  ImportOutcome out;
  auto& log = out.log;

  // Pick.
  std::vector<const PublishedSet*> picked;
  for (const auto& s : sets) {
    bool take = options.sats.empty();
    for (const auto& key : options.sats) take = take || MatchesKey(s, key);
    if (take) picked.push_back(&s);
  }
  for (const auto& key : options.sats) {
    bool found = std::any_of(sets.begin(), sets.end(), [&](const PublishedSet& s) { return MatchesKey(s, key); });
    if (!found) log.push_back("no element set matches --sat " + key);
  }

  // One set per satellite: the latest epoch wins.
  std::vector<const PublishedSet*> unique;
  for (const PublishedSet* s : picked) {
    auto same = std::find_if(unique.begin(), unique.end(),
                             [&](const PublishedSet* u) { return u->catalogNumber == s->catalogNumber; });
    if (same == unique.end()) { unique.push_back(s); continue; }
    const PublishedSet* older = Later(*s, **same) ? *same : s;
    if (older == *same) *same = s;
    log.push_back("skipped " + Describe(*older) + " (" + older->file + ":" + std::to_string(older->line) +
                  "): a later element set of the same satellite is imported");
  }

  // Names.
  struct Planned {
    const PublishedSet* set;
    std::string name;
  };
  std::vector<Planned> planned;
  for (const PublishedSet* s : unique) {
    std::string name = RecordName(*s);
    for (const auto& [key, wanted] : options.names)
      if (MatchesKey(*s, key)) name = CleanName(wanted);
    if (name.empty()) {
      log.push_back("skipped " + Describe(*s) + ": it has no name of letters or digits; give one with --name");
      continue;
    }
    planned.push_back({s, name});
  }
  bool clash = false;
  for (std::size_t i = 0; i < planned.size(); ++i)
    for (std::size_t j = i + 1; j < planned.size(); ++j)
      if (planned[i].name == planned[j].name) {
        log.push_back("error: " + Describe(*planned[i].set) + " and " + Describe(*planned[j].set) +
                      " would both be named " + planned[i].name + "; separate them with --name KEY=NAME");
        clash = true;
      }
  if (clash) {
    log.push_back("nothing written");
    return out;
  }
  if (planned.empty()) {
    log.push_back("no element set to import; nothing written");
    return out;
  }

  // Merge.
  int listed = options.replaceAll ? 0 : file.ListedCount();
  std::vector<files::RawRecord> slots;
  for (int slot = 1; slot <= listed; ++slot) slots.push_back(file.ReadRaw(slot));
  std::vector<std::string> lines;
  bool anyEncoded = false;
  for (const Planned& p : planned) {
    int at = -1;
    for (std::size_t i = 0; i < slots.size(); ++i)
      if (std::string(slots[i].begin(), slots[i].begin() + 10) == Padded(p.name)) at = static_cast<int>(i);
    std::optional<float> beacon;
    for (const auto& [key, mhz] : options.beacons)
      if (MatchesKey(*p.set, key) || Upper(key) == Upper(p.name)) beacon = mhz;
    if (!beacon) beacon = at >= 0 ? files::DecodeElementRecord(slots[static_cast<std::size_t>(at)]).BeaconFreq : 0.0f;
    auto raw = files::EncodeElementRecord(ToRecord(*p.set, p.name, *beacon));
    if (!raw) {
      log.push_back("skipped " + Describe(*p.set) + ": " + raw.message);
      continue;
    }
    anyEncoded = true;
    std::string verb = at >= 0 ? "replaced" : "added";
    if (at >= 0) slots[static_cast<std::size_t>(at)] = *raw;
    else { slots.push_back(*raw); at = static_cast<int>(slots.size()) - 1; }
    char buf[200];
    std::snprintf(buf, sizeof buf, "%-8s %-10s slot %2d  %s, epoch %s, orbit %d (revolution %ld), beacon %.7g MHz",
                  verb.c_str(), p.name.c_str(), at + 1, Describe(*p.set).c_str(), EpochText(*p.set).c_str(),
                  RecordEpochOrbit(*p.set), p.set->revolution, static_cast<double>(*beacon));
    lines.push_back(buf);
  }
  if (!anyEncoded) {
    log.push_back("no element set could be stored; nothing written");
    return out;
  }
  if (slots.size() > files::kMaxSatellites) {
    log.push_back("error: " + std::to_string(slots.size()) + " satellites would be in " + file.path() +
                  ", which holds at most 20; nothing written (pick fewer with --sat, or use --replace-all)");
    return out;
  }

  std::vector<std::pair<int, files::RawRecord>> writes;
  for (std::size_t i = 0; i < slots.size(); ++i) writes.push_back({static_cast<int>(i) + 1, slots[i]});
  for (int slot = static_cast<int>(slots.size()) + 1; slot <= file.ListedCount(); ++slot)
    writes.push_back({slot, files::EmptyRecord()});
  files::Status st = file.WriteRaw(writes);
  if (!st) {
    log.push_back("error: " + st.message + "; nothing written");
    return out;
  }
  out.written = true;
  log.insert(log.end(), lines.begin(), lines.end());
  log.push_back("orbit numbers: the last three digits of the revolution number, counted from perigee "
                "(rev - [u >= 359.5] + [w > 180], u = w + true anomaly)");
  return out;
}

}  // namespace elementimport
