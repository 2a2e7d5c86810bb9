/*
 * Turns an argument list into a pass list, a list of windows shared with a second station, or a
 * running watch, and returns the exit status. Control runs straight down through options,
 * settings, input files, the choice of satellites and the horizon to one of those three endings,
 * and a failure on the way returns early: 2 where the request is at fault, 1 where a file, the
 * clock or the output is. The elements are either published sets or the model's own satellites;
 * in.published selects the branch wherever they are used, and the vector of the other kind stays
 * empty. Results go to `out`, messages to `err`, so a redirected listing holds nothing else.
 */
#include "passes/command.h"

#include <cmath>

#include "elements/element_sets.h"
#include "elements/printable.h"
#include "files/horizon_file.h"
#include "names/satellite_name.h"
#include "passes/ical.h"
#include "passes/mutual.h"
#include "passes/options.h"
#include "passes/output.h"
#include "passes/parallel.h"
#include "passes/watch.h"
#include "passes/watch_system.h"

namespace passes {

namespace {

constexpr const char* kUsage = "usage: passes [--from WHEN] [--days N] [--sat NAME]... [--min-elevation DEG] "
                               "[--visible] [--format text|csv|json|ical] [--before MIN] [--local] "
                               "[--elements FILE] [--station FILE] [--horizon FILE|none] [--jobs N] "
                               "[--with PLACE] [--watch [--exec COMMAND]] "
                               "(passes --help tells more)";

}  // namespace

namespace {

// The entries of `all` that `keys` name, in their order; see PickSatellites.
template <class Entry>
std::vector<Entry> Pick(const std::vector<Entry>& all, const std::vector<names::Satellite>& known,
                        const std::vector<std::string>& keys, std::string& problem) {
  // Without --sat nothing is filtered, and `problem` stays as it was.
  if (keys.empty()) return all;
  // Flags instead of a list of hits keep the file's order and drop repeats: keys B, A, B over the
  // entries A, B, C give A, B. The indices found refer to `known`, so its entry i has to describe
  // entry i of `all`, and it may not be the longer of the two.
  std::vector<bool> picked(all.size(), false);
  for (const std::string& key : keys) {
    const names::Lookup lookup = names::Find(key, known);
    // Only the first failing key is kept for the message; RunCommand ends the run when `problem`
    // is not empty, so what was picked besides is not used.
    if (!lookup.problem.empty() && problem.empty()) problem = "--sat " + key + " " + lookup.problem;
    for (std::size_t i : lookup.found) picked[i] = true;
  }
  std::vector<Entry> entries;
  for (std::size_t i = 0; i < all.size(); ++i)
    if (picked[i]) entries.push_back(all[i]);
  return entries;
}

}  // namespace

std::vector<orbit::Satellite> PickSatellites(const std::vector<orbit::Satellite>& all,
                                             const std::vector<names::Satellite>& known,
                                             const std::vector<std::string>& keys, std::string& problem) {
  // One answer is built for each satellite, in the same order, because Pick uses the indices found
  // here on `all`.
  std::vector<names::Satellite> answers;
  for (std::size_t i = 0; i < all.size(); ++i) {
    // `known` may be shorter than `all`: with three satellites and two known entries, the third
    // answers to its SatName alone.
    answers.push_back(i < known.size() ? known[i] : names::Satellite{{all[i].SatName}, std::nullopt});
    // Also as its characters show.
    if (std::string shown = NameText(all[i].SatName); shown != all[i].SatName) answers.back().names.push_back(shown);
  }
  return Pick(all, answers, keys, problem);
}

std::vector<elements::PublishedSet> PickSets(const std::vector<elements::PublishedSet>& all,
                                             const std::vector<std::string>& keys, std::string& problem) {
  std::vector<names::Satellite> known;
  for (const elements::PublishedSet& set : all) known.push_back(elements::NamesOf(set));
  return Pick(all, known, keys, problem);
}

int RunCommand(const std::vector<std::string>& args, const screen::SettingLookup& lookup, UnixTime now,
               std::ostream& out, std::ostream& err) {
  const ParsedOptions parsed = ParseOptions(args);
  if (!parsed.error.empty()) {
    err << "passes: " << parsed.error << "\n" << kUsage << "\n";
    return 2;
  }
  const Options& o = parsed.options;
  if (o.help) {
    out << HelpText();
    return 0;
  }
  screen::SettingSource source{lookup, {}};
  // This must come before ReadSettings, which is handed `source`: it tells the reader that --from
  // stands in for ORBIT_CLOCK.
  if (o.from) source.overridden.push_back("ORBIT_CLOCK");
  screen::Settings settings;
  if (const outcome::Status read = screen::ReadSettings(screen::Program::Passes, settings, source); !read) {
    err << "passes: " << read.message << "\n";
    return 2;
  }
  // --from comes first, then the clock start from the settings, then the caller's `now`.
  const UnixTime from = o.from ? *o.from : settings.clockStart.value_or(now);

  const Inputs in = ReadInputs(o.elements, o.station);
  // These problems cost only the entries they concern and the run goes on; in.error ends it.
  for (const std::string& problem : in.problems) err << "passes: " << elements::Printable(problem) << "; left out\n";
  if (!in.error.empty()) {
    err << "passes: " << in.error << "\n";
    return 1;
  }
  std::string problem;
  const std::vector<orbit::Satellite> sats =
      in.published ? std::vector<orbit::Satellite>() : PickSatellites(in.satellites, in.known, o.sats, problem);
  const std::vector<elements::PublishedSet> sets =
      in.published ? PickSets(in.sets, o.sats, problem) : std::vector<elements::PublishedSet>();
  if (!problem.empty()) {
    err << "passes: " << o.elements << ": " << problem << "\n";
    return 2;
  }
  ListChoice choice;
  choice.minElevation = o.minElevation;
  choice.visibleOnly = o.visibleOnly;
  // A job count of 0 or less means one taken from the cores available.
  choice.jobs = o.jobs > 0 ? o.jobs : AvailableCores();
  if (const std::string path = HorizonPath(o); !path.empty()) {
    const files::HorizonFile file = files::ReadHorizonFile(path);
    // A missing file is an error only when --horizon named it; otherwise the run goes on with the
    // horizon ReadHorizonFile returned.
    if (!file.found && !o.horizon.empty()) {
      err << "passes: --horizon " << path << ": there is no such file\n";
      return 1;
    }
    // A file with problems stops the run instead of being used in part, since a wrong horizon
    // would shift rises and sets unnoticed.
    if (!file.problems.empty()) {
      err << "passes: " << files::HorizonProblemsText(file) << "\n"
          << "passes: " << path << " is not used; --horizon none lists the passes over the 0-degree horizon\n";
      return 1;
    }
    choice.horizon = file.horizon;
  }
  if (o.watch) {
    // The suite's clock runs on from its start (ORBIT_CLOCK) at the computer's pace.
    SystemWatchClock clock(static_cast<double>(from - now));
    if (!clock.ok()) {
      err << "passes: --watch cannot wait on the clock: " << clock.problem() << "\n";
      return 1;
    }
    ShellCommandRunner runner(err);
    // The callback refers to `runner` itself, so both objects have to live in this block until
    // RunWatch returns.
    clock.OnChildEnded([&] { runner.Reap(); });
    // The watch asks for its lists span by span, so start and length come from RunWatch and not
    // from `from` and o.days. The captures are references to locals, which RunWatch must not
    // outlive.
    const Lister lister = [&](UnixTime start, double days) {
      PassList list = in.published ? ListPasses(in.station, sets, start, days, choice)
                                   : ListPasses(in.station, sats, start, days, choice);
      MarkDecaying(list, in.decaying);
      for (const LeftOutSet& set : list.leftOut)
        err << "passes: " << o.elements << ": " << LeftOutText(set) << "; left out\n";
      return list;
    };
    const std::size_t watched = in.published ? sets.size() : sats.size();
    // std::endl flushes this line before RunWatch takes over.
    err << "passes: watching " << watched << (watched == 1 ? " satellite" : " satellites") << " over "
        << StationPosition(in.station) << ", AOS told " << o.beforeMinutes << " min ahead; Ctrl-C ends" << std::endl;
    WatchChoice watch;
    watch.beforeSeconds = o.beforeMinutes * 60.0;
    watch.command = o.exec;
    watch.local = o.local;
    return RunWatch(watch, lister, clock, runner, out);
  }
  if (!o.with.empty()) {
    const outcome::Result<Station> there = ParsePlace(o.with);
    if (!there) {
      err << "passes: " << there.message << "\n" << kUsage << "\n";
      return 2;
    }
    // The other station's passes over its 0-degree horizon, whether or not one can see them there.
    ListChoice theirs;
    theirs.minElevation = o.minElevation;
    theirs.jobs = choice.jobs;
    // Both stations are searched with the same satellites, start and length, so that the two lists
    // can be set against each other.
    const PassList here = in.published ? ListPasses(in.station, sets, from, o.days, choice)
                                       : ListPasses(in.station, sats, from, o.days, choice);
    const PassList away = in.published ? ListPasses(*there, sets, from, o.days, theirs)
                                       : ListPasses(*there, sats, from, o.days, theirs);
    // The left-out sets are told once, from the first station's list; the second search covers the
    // same satellites and span.
    for (const LeftOutSet& set : here.leftOut)
      err << "passes: " << o.elements << ": " << LeftOutText(set) << "; left out\n";
    const std::vector<MutualWindow> windows =
        MutualWindows(here, away, in.station, *there, in.published ? PublishedSeenAt(sets) : ModelSeenAt(sats));
    if (o.form == OutputForm::Csv)
      out << MutualCsv(windows, o.local);
    else if (o.form == OutputForm::Json)
      out << MutualJson(windows);
    else
      out << MutualText(windows, here, in.station, *there, o.local);
    // A buffered write may fail only when it is flushed, so the stream is tested after this; a
    // full disk then gives status 1 and not a cut listing with status 0.
    out.flush();
    if (!out) {
      err << "passes: the output cannot be written\n";
      return 1;
    }
    return 0;
  }
  PassList list = in.published ? ListPasses(in.station, sets, from, o.days, choice)
                               : ListPasses(in.station, sats, from, o.days, choice);
  MarkDecaying(list, in.decaying);
  for (const LeftOutSet& set : list.leftOut) err << "passes: " << o.elements << ": " << LeftOutText(set) << "; left out\n";
  // The run fails only if every satellite searched was left out: 3 of 3 ends with status 1, 2 of 3
  // still lists the third. An empty selection is not counted as a failure here.
  if (const std::size_t searched = in.published ? sets.size() : sats.size();
      searched > 0 && list.leftOut.size() >= searched) {
    err << "passes: " << o.elements << " holds no satellite that can be used over this span\n";
    return 1;
  }
  switch (o.form) {
    case OutputForm::Text:
      out << TextOutput(list, in.station, o.local);
      break;
    case OutputForm::Csv:
      out << CsvOutput(list, o.local);
      // These lines go to `err` in the CSV, JSON and iCal forms, because extra text in `out` would
      // break the format for a program reading it.
      err << SteadyLines(list);
      break;
    case OutputForm::Json:
      out << JsonOutput(list);
      err << SteadyLines(list);
      break;
    case OutputForm::Ical:
      // The calendar is given the clock's time, not `from`, and the warning time in whole seconds:
      // 2.5 minutes become 150, 0.01 minutes (0.6 s) round to 1.
      out << IcalOutput(list, in.station, settings.clockStart.value_or(now),
                        std::lround(o.beforeMinutes * 60.0));
      err << SteadyLines(list);
      break;
  }
  out.flush();
  if (!out) {
    err << "passes: the output cannot be written\n";
    return 1;
  }
  return 0;
}

}  // namespace passes
