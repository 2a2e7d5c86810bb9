/*
 * Turns the command-line words into a checked Options value, and holds the help text and the rule
 * for the horizon file's path. ParseOptions walks the arguments once from left to right, checking
 * and storing each value as it is met; rules that tie two options together wait until the loop is
 * done, so they hold whatever order the arguments came in. The first problem ends the parse with
 * its text in ParsedOptions::error, and an empty error means success. No file is opened here: file
 * names and the place of --with are kept as strings. HorizonPath wants the finished Options, since
 * its default follows the station path.
 */
#include "passes/options.h"

#include <ctime>
#include <filesystem>

#include "format/calendar.h"
#include "screen/settings.h"
#include "format/decimal.h"

namespace passes {

namespace {

// Reads exactly `count` decimal digits from position `from`; a sign or a blank fails, which a
// library number parser might let through. The length test comes first so that s[i] stays inside
// the string. After a bad digit `value` holds the part read so far, so callers use it only when
// the result is true.
bool Digits(const std::string& s, std::size_t from, std::size_t count, int& value) {
  if (from + count > s.size()) return false;
  value = 0;
  for (std::size_t i = from; i < from + count; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    // "2024" builds up as 2, 20, 202, 2024. The callers ask for 4 digits at most, so int cannot
    // overflow.
    value = value * 10 + (s[i] - '0');
  }
  return true;
}

}  // namespace

// Reads by fixed positions, not by splitting at separators, so every field needs its leading
// zeros: "2024-3-5 7:00" is refused by its length alone.
std::optional<UnixTime> ParseUtcInstant(const std::string& text) {
  // Only `second` needs a start value: the 16-character form has no seconds, and the other five
  // are all set by the time the checks below are passed.
  int year, month, day, hour, minute, second = 0;
  // 16 characters are YYYY-MM-DD HH:MM, 19 have :SS as well. This test must stay ahead of the next
  // one, which indexes up to position 15 without looking at the length again.
  if (text.size() != 16 && text.size() != 19) return std::nullopt;
  if (!Digits(text, 0, 4, year) || text[4] != '-' || !Digits(text, 5, 2, month) || text[7] != '-' ||
      !Digits(text, 8, 2, day) || (text[10] != ' ' && text[10] != 'T') || !Digits(text, 11, 2, hour) ||
      text[13] != ':' || !Digits(text, 14, 2, minute))
    return std::nullopt;
  if (text.size() == 19 && (text[16] != ':' || !Digits(text, 17, 2, second))) return std::nullopt;
  // Digits gives no negative numbers, so hour, minute and second need only an upper limit. A leap
  // second written as :60 is refused. The month has to be known to be 1 to 12 before DaysInMonth
  // is asked about it below.
  if (month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 || second > 59 || year < 1957 ||
      year > 2056)
    return std::nullopt;
  if (day > format::DaysInMonth(year, month)) return std::nullopt;  // 31 April and the like
  return static_cast<UnixTime>(format::UnixSeconds(year, month, day, hour, minute, second));
}

// Builds the options from their defaults; an option given twice keeps its last value, except
// --sat, which adds up. The caller must look at `error` before using `options`, which on failure
// hold whatever was stored before the bad argument.
ParsedOptions ParseOptions(const std::vector<std::string>& args) {
  ParsedOptions parsed;
  // A reference into `parsed`, so what is stored through `o` is part of the value returned.
  Options& o = parsed.options;
  // Sets the error and gives back a copy of `parsed`, so that `return fail(...)` leaves
  // ParseOptions in one step.
  auto fail = [&](std::string text) {
    parsed.error = std::move(text);
    return parsed;
  };
  // Remembers that --format was given at all. o.form cannot tell, as its default is Text too, and
  // --watch refuses even an explicit --format text.
  bool formSet = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::string value;
    bool hasValue = false;
    // Splits --name=value at the first '=', so the value may hold more of them: "--exec=A=1 run"
    // gives --exec and "A=1 run". hasValue is kept apart from the text because "--sat=" does carry
    // a value, an empty one, which must not make the parser take the next word.
    if (const std::size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      hasValue = true;
    }
    // The options that need a value. A new one has to be entered here as well as in the chain
    // below; otherwise its =value form is refused and its following word is parsed as an argument
    // of its own.
    const bool takesValue = arg == "--from" || arg == "--days" || arg == "--sat" || arg == "--min-elevation" ||
                            arg == "--format" || arg == "--elements" || arg == "--station" || arg == "--horizon" ||
                            arg == "--before" || arg == "--jobs" || arg == "--exec" ||
                            arg == "--with";
    if (takesValue && !hasValue) {
      if (i + 1 >= args.size()) return fail(arg + " needs a value");
      // Takes the next word whatever it looks like, so values that begin with a dash get through
      // to their own checks. Moving `i` on keeps the loop from reading the value as an option.
      value = args[++i];
    } else if (!takesValue && hasValue) {
      return fail(arg + " takes no value");
    }
    if (arg == "--help") {
      // Only sets the flag and goes on: a bad argument after --help still ends in an error.
      o.help = true;
    } else if (arg == "--from") {
      if (value == "now") {
        // An empty `from` stands for the clock. "--from now" therefore undoes an earlier instant,
        // and it is accepted beside --watch, whose rule below looks only for a set instant.
        o.from.reset();
      } else if (const std::optional<UnixTime> t = ParseUtcInstant(value)) {
        o.from = t;
      } else {
        return fail("--from \"" + value + "\" is neither now nor a UTC instant YYYY-MM-DD HH:MM[:SS] of 1957 to 2056");
      }
    } else if (arg == "--days") {
      const std::optional<double> d = format::ParseDecimal(value);
      // Written as !(*d > 0), not *d <= 0, because the first also turns away a NaN, for which
      // every comparison is false.
      if (!d || !(*d > 0) || *d > kMostDays)
        return fail("--days \"" + value + "\" is not a number of days above 0 and at most 60");
      o.days = *d;
    } else if (arg == "--sat") {
      if (value.empty()) return fail("--sat needs a satellite name");
      // Each --sat adds a name; an empty list means all satellites, which is why an empty name is
      // refused above.
      o.sats.push_back(value);
    } else if (arg == "--min-elevation") {
      const std::optional<double> d = format::ParseDecimal(value);
      // Both ends are allowed: 0 leaves the elevation unrestricted, 90 asks for a pass straight
      // overhead.
      if (!d || *d < 0 || *d > 90)
        return fail("--min-elevation \"" + value + "\" is not an elevation of 0 to 90 degrees");
      o.minElevation = static_cast<float>(*d);
    } else if (arg == "--format") {
      formSet = true;
      if (value == "text") o.form = OutputForm::Text;
      else if (value == "csv") o.form = OutputForm::Csv;
      else if (value == "json") o.form = OutputForm::Json;
      else if (value == "ical") o.form = OutputForm::Ical;
      else return fail("--format \"" + value + "\" is none of text, csv, json, ical");
    } else if (arg == "--local") {
      o.local = true;
    } else if (arg == "--visible") {
      o.visibleOnly = true;
    } else if (arg == "--watch") {
      o.watch = true;
    } else if (arg == "--with") {
      if (value.empty()) return fail("--with needs a locator or LAT,LON");
      // Only emptiness is tested; the text is kept as typed, so a malformed locator still passes
      // the parse.
      o.with = value;
    } else if (arg == "--exec") {
      if (value.empty()) return fail("--exec needs a command");
      o.exec = value;
    } else if (arg == "--before") {
      const std::optional<double> d = format::ParseDecimal(value);
      // Fractions are accepted, 0.5 being 30 seconds. 0 puts the notice at AOS itself, and 1440 is
      // 24 hours.
      if (!d || *d < 0 || *d > kMostMinutesBefore)
        return fail("--before \"" + value + "\" is not a number of minutes from 0 to 1440");
      o.beforeMinutes = *d;
    } else if (arg == "--elements") {
      if (value.empty()) return fail("--elements needs a file name");
      o.elements = value;
    } else if (arg == "--station") {
      if (value.empty()) return fail("--station needs a file name");
      o.station = value;
    } else if (arg == "--jobs") {
      const std::optional<long> n = format::ParseWholeNumber(value);
      // The range is tested while the number is still a signed long, so the cast to unsigned below
      // cannot wrap a negative one. 0 is refused although Options uses it for "the cores
      // available": that meaning is had by leaving --jobs out.
      if (!n || *n < 1 || *n > static_cast<long>(kMostJobs))
        return fail("--jobs \"" + value + "\" is not a whole number of threads from 1 to " + std::to_string(kMostJobs));
      o.jobs = static_cast<unsigned>(*n);
    } else if (arg == "--horizon") {
      if (value.empty()) return fail("--horizon needs a file name or none");
      // "none" is stored like any file name and gets its meaning in HorizonPath; a file really
      // called none can be given as ./none.
      o.horizon = value;
    } else {
      return fail("unknown argument \"" + arg + "\"");
    }
  }
  // From here on come the rules between options. They must follow the loop, because --watch may
  // stand before or after the option it excludes.
  if (o.watch && o.from) return fail("--watch starts now: it takes no --from");
  if (o.watch && formSet) return fail("--watch tells of the passes as lines of text: it takes no --format");
  if (!o.exec.empty() && !o.watch) return fail("--exec is for --watch");
  if (!o.with.empty() && o.watch) return fail("--with lists the windows shared with another station: not with --watch");
  // Tests the form itself, not formSet: --with goes with an explicit text, csv or json, and only
  // ical is turned away.
  if (!o.with.empty() && o.form == OutputForm::Ical)
    return fail("--with lists the windows shared with another station as text, csv or json, not ical");
  return parsed;
}

std::string HorizonPath(const Options& options) {
  if (options.horizon == "none") return {};
  if (!options.horizon.empty()) return options.horizon;
  return (std::filesystem::path(options.station).parent_path() / "HORIZON.TXT").string();
}

// The limits and defaults in this text (60 days, 1440 minutes, 2 days, 5 minutes) are written by
// hand: whoever changes kMostDays, kMostMinutesBefore or a default in Options must change them
// here, and the first two in the messages of ParseOptions as well. The part on environment
// variables is appended from the screen module for both programs.
std::string HelpText() {
  return std::string(
      "usage: passes [--from WHEN] [--days N] [--sat NAME]... [--min-elevation DEG] [--visible]\n"
      "              [--format text|csv|json|ical] [--before MIN] [--local] [--elements FILE]\n"
      "              [--station FILE] [--horizon FILE|none] [--jobs N] [--with LOCATOR|LAT,LON]\n"
      "       passes --watch [--before MIN] [--exec COMMAND] [--sat NAME]... [--min-elevation DEG]\n"
      "              [--visible] [--local] [--elements FILE] [--station FILE] [--horizon FILE|none]\n"
      "       passes --screen [--keys FILE] [--screen-dump FILE] [--window]\n"
      "\n"
      "When each satellite of the element file can be worked from the station: lists the\n"
      "passes of the satellites over the ground station, sorted by the time they\n"
      "rise: the rise (AOS) with its azimuth, the highest point (TCA) with its elevation and\n"
      "azimuth, the set (LOS) with its azimuth, the duration, the orbit number at AOS (the\n"
      "model's, counted from perigee, as the predictor and the tracker show it), the\n"
      "revolution number at AOS as NORAD counts it (from the ascending node; ELEMENTS.DAT\n"
      "keeps its last three digits) and whether it can be seen: visible (in sunlight while\n"
      "the station is in darkness, the Sun more than 6 degrees below its horizon, with the\n"
      "part of the pass that is so), sunlit (in sunlight, but not while the station is\n"
      "dark) or eclipsed (in Earth's shadow throughout).\n"
      "For ELEMENTS.DAT the positions are those of the predictor's tables: every table row\n"
      "at an elevation of 0 or more lies inside a listed pass, or within seconds of its AOS\n"
      "or LOS where the model's single-precision rounding makes a slow rise or set flicker\n"
      "about the horizon: AOS and LOS are where the course through that flicker crosses\n"
      "it. A file of published element sets (--elements) is propagated with SGP4/SDP4\n"
      "instead, as close to the sky as the elements allow, its orbit number being the\n"
      "revolution number. A pass under way at the start is listed from the start and\n"
      "marked in progress; a satellite above the horizon over the whole span or never\n"
      "above it gets one line saying so (on standard error for csv and json).\n"
      "The passes of a satellite whose elements decay fast, as element-import noted in\n"
      "ELEMENTS.FIT beside ELEMENTS.DAT (its record within 50 km of SGP4 for hours only),\n"
      "are rough guesses: text marks them \"decays fast\" and ends with a line saying how\n"
      "long they hold, csv gets a last column decays_fast (yes/no) and json a key\n"
      "decays_fast (true) on them, both only when the list has such a satellite.\n"
      "\n"
      "  --from WHEN           now (the default, from the suite's clock) or a UTC instant\n"
      "                        \"YYYY-MM-DD HH:MM[:SS]\"\n"
      "  --days N              the span in days, above 0 and at most 60 (default 2)\n"
      "  --sat NAME            only this satellite (record name, and for published sets also\n"
      "                        the published name, its designation in brackets or the\n"
      "                        catalogue number; letter case, blanks and dashes do not\n"
      "                        count: SO-50 is SO50); repeatable\n"
      "  --min-elevation DEG   leave out passes whose highest elevation is below DEG (default 0)\n"
      "  --visible             only the passes one can see (and no line for a satellite that\n"
      "                        is always up or never rises)\n"
      "  --format FORM         text (default), csv (a header row, then the text's fields) or\n"
      "                        json (an array of objects: satellite, aos, tca, los in UTC,\n"
      "                        aos_azimuth, tca_azimuth, los_azimuth, max_elevation, orbit,\n"
      "                        revolution, in_progress, visibility, visible_from,\n"
      "                        visible_to (null when not visible), and at aos, tca and\n"
      "                        los: _sunlit, _station_dark, _sun_elevation) or ical (an\n"
      "                        RFC 5545 calendar: an event per pass from AOS to LOS, with\n"
      "                        the azimuths and an alarm --before minutes ahead; a pass\n"
      "                        keeps its UID from one calendar to the next)\n"
      "  --before MIN          minutes before AOS for the calendar's alarm and the watch's\n"
      "                        notice, 0 to 1440 (default 5)\n"
      "  --watch               wait, from now on, for the passes (of the --sat satellites,\n"
      "                        over --min-elevation, --visible ones): a line --before minutes\n"
      "                        ahead of each AOS and one at each LOS, the command of --exec\n"
      "                        run then; a pass under way is told at once. The wait blocks\n"
      "                        (no busy loop); when the clock jumps ahead (a computer woken\n"
      "                        from sleep) the passes it jumped over are named as skipped,\n"
      "                        when it goes back the list starts again. Ctrl-C ends it at\n"
      "                        once (status 130)\n"
      "  --exec COMMAND        with --watch: run COMMAND (by /bin/sh -c, not waited for) at\n"
      "                        each event, the pass in its environment only: ORBIT_EVENT\n"
      "                        (aos, los), ORBIT_SAT, ORBIT_AOS, ORBIT_TCA, ORBIT_LOS (UTC),\n"
      "                        ORBIT_AOS_UNIX, ORBIT_LOS_UNIX, ORBIT_DURATION (s),\n"
      "                        ORBIT_AOS_AZ, ORBIT_TCA_AZ, ORBIT_LOS_AZ, ORBIT_MAX_EL,\n"
      "                        ORBIT_ORBIT, ORBIT_REVOLUTION, ORBIT_VISIBILITY, ORBIT_UID\n"
      "  --with PLACE          the windows shared with another station instead of the passes:\n"
      "                        the spans in which a satellite is above the station's horizon\n"
      "                        and the other station's 0-degree one, for a QSO, with both\n"
      "                        stations' elevation and azimuth at the span's middle. PLACE:\n"
      "                        a Maidenhead locator (FN20, JO01dh; the middle of its square)\n"
      "                        or LAT,LON in degrees, north and west positive as QTH.DAT\n"
      "                        holds them, or with N, S, E, W after each (40.7N,74.0W);\n"
      "                        --min-elevation holds for both, --visible for this station\n"
      "                        (json: satellite, from, to, duration, middle, here_elevation,\n"
      "                        here_azimuth, there_elevation, there_azimuth)\n"
      "  --local               text and csv times in the local time zone (TZ) instead of UTC\n"
      "  --elements FILE       the element file (default ELEMENTS.DAT), told by its content:\n"
      "                        ELEMENTS.DAT's records, or published element sets of any\n"
      "                        number of satellites as two-line sets (with or without name\n"
      "                        lines) or OMM CSV or JSON, each listed under the record name\n"
      "                        element-import would give it (SO50 for \"SAUDISAT 1C\n"
      "                        (SO-50)\"), the latest set of a satellite used. A set that\n"
      "                        cannot be read or that SGP4 cannot propagate over the span\n"
      "                        (decayed, elements it cannot use) is named on standard\n"
      "                        error and left out\n"
      "  --station FILE        the station file (default QTH.DAT)\n"
      "  --horizon FILE|none   the station's own horizon (default HORIZON.TXT beside the\n"
      "                        station file, when there is one): AOS and LOS where the\n"
      "                        satellite crosses it, a pass hidden in the middle split in\n"
      "                        two; json keeps the 0-degree times as aos_0deg and los_0deg.\n"
      "                        none: the 0-degree horizon all round\n"
      "  --jobs N              search N satellites at once on N threads (default: the cores\n"
      "                        this process may use); the list is the same for any N\n"
      "  --screen              the menu's pass screen: the next two days of passes of all\n"
      "                        satellites, a screenful at a time (Space or PgDn next, PgUp\n"
      "                        back, Esc or 0 back to the menu); Up and Down choose a pass,\n"
      "                        Enter shows its sky view (a polar plot and a table of its\n"
      "                        minutes with the Doppler shift), L local times, F a filter;\n"
      "                        passes --screen --help says more\n"
      "  --help                show this text\n"
      "\n"
      "Files, in the current folder unless named: ELEMENTS.DAT (read; every set must be of\n"
      "the start year or the year before, others are named on standard error and left\n"
      "out; published sets of --elements have no such limit), QTH.DAT (read) and\n"
      "HORIZON.TXT (read when there: a point a line, azimuth and elevation in degrees,\n"
      "# comments; see orbit-suite(5)). Nothing is written.\n"
      "\n"
      "Exit status: 0 done; 1 a file is missing or unusable; 2 a bad argument.\n") +
      screen::EnvironmentHelp({screen::Program::Passes, screen::Program::PassScreen});
}

}  // namespace passes
