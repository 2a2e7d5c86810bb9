/*
 * Runs one element-import command from its words to an exit status. Run parses the options, merges
 * in the saved choice, reads the sources into sets, then opens ELEMENTS.DAT under its lock,
 * imports, and writes ELEMENTS.FIT, IMPORT.TXT and RADIO.TXT afterwards. The options travel in one
 * Arguments value that the early steps fill and the later ones read, while settings_ holds the
 * folder that data file paths are built from. The order matters: what was typed has to be noted
 * before the saved choice is mixed in. A transmitters list without sources takes a shorter path.
 */
#include "element-import/import_run.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <ostream>
#include <optional>
#include <string>
#include <unistd.h>

#include "element-import/element_source.h"
#include "element-import/importer.h"
#include "element-import/radio_lines.h"
#include "element-import/saved_update.h"
#include "element-import/transmitters.h"
#include "elements/element_sets.h"
#include "elements/printable.h"
#include "file_read/file_read.h"
#include "files/element_file.h"
#include "files/fit_file.h"
#include "files/radio_file.h"
#include "files/station_file.h"
#include "fit/set_fit.h"
#include "format/decimal.h"
#include "net/http_fetch.h"
#include "screen/settings.h"

namespace element_import {

namespace {

// The limits and defaults in this text are typed by hand, so a change in the code needs one here
// too: the 20 seconds of timeoutSeconds, the 3 to 60 days checked for --fit-days, the 30 seconds
// of kLockWaitMs and the exit statuses Run returns.
const char* kHelp =
    "Usage: element-import [--sat KEY]... [--beacon KEY=MHZ]... [--name KEY=NAME]...\n"
    "                      [--replace-all] [--fit-days N] [--fit-everywhere | --no-fit]\n"
    "                      [--force] [--timeout S] [--no-save] [--transmitters FILE|URL]\n"
    "                      FILE|URL...\n"
    "       element-import --transmitters FILE|URL [--no-save] [--timeout S]\n"
    "       element-import --update\n"
    "\n"
    "Brings published element sets into ELEMENTS.DAT in the current folder, for the\n"
    "predictor and the tracker. FILE holds two-line element sets (with or without name\n"
    "lines, CR LF or LF, Alpha-5 catalogue numbers too) or OMM records in CSV or JSON,\n"
    "as the usual element sources publish them; '-' reads standard input. A URL\n"
    "(http:// or https://, one per run) is fetched, redirects followed, for example\n"
    "  https://celestrak.org/NORAD/elements/gp.php?GROUP=amateur&FORMAT=tle\n"
    "\n"
    "Fetching: the reply must be element sets (an HTML page or an empty reply is refused\n"
    "and nothing is written). It is kept as ELEMENTS.SRC beside ELEMENTS.DAT with the URL\n"
    "and the time. Within two hours of that time the server is not asked again (element\n"
    "sources ask for this) and ELEMENTS.SRC is imported; later the server is asked with\n"
    "If-Modified-Since (the server's time of the document, or the time of the fetch when\n"
    "that is after the clock), and an unchanged document is imported from ELEMENTS.SRC.\n"
    "  --timeout S       give up on a server after S seconds (default 20)\n"
    "  --force           ask the server anew even within two hours; import sets the epoch\n"
    "                    rules below would keep out\n"
    "\n"
    "Saved update: an import with --sat or --beacon that writes ELEMENTS.DAT saves its\n"
    "sources, satellites (in slot order), beacons, names and the fit's choices\n"
    "(--fit-days, --no-fit, --fit-everywhere) in IMPORT.TXT in this folder.\n"
    "A later run without --sat uses that choice, and --update runs it from its sources:\n"
    "  element-import --sat ISS --sat SO-50 --beacon ISS=145.8 URL    (once)\n"
    "  element-import --update                                        (every update)\n"
    "  --no-save         do not write IMPORT.TXT\n"
    "IMPORT.TXT also keeps the catalogue number each record was made from: a run of the\n"
    "saved choice refuses, and names, a set of another number for that record, so that\n"
    "a source that mixes up two satellites' names cannot swap their orbits.\n"
    "\n"
    "Frequencies: --transmitters FILE|URL reads the SatNOGS DB's transmitters list (the\n"
    "JSON of https://db.satnogs.org/api/transmitters/?format=json) and writes RADIO.TXT's\n"
    "lines for the tracker, for the satellites of ELEMENTS.DAT whose catalogue number is\n"
    "known (from this import's sets or IMPORT.TXT): alive entries only, a transponder or\n"
    "transceiver before a beacon, voice before CW before data, the description as the\n"
    "line's comment, a CTCSS tone from it (\"CTCSS 67.0 Hz\"). Each satellite is told\n"
    "with the entry chosen, so that a wrong match (the two sources may give one launch's\n"
    "objects other numbers) shows, and a line of your own is then the cure: the lines go\n"
    "after RADIO.TXT's marker line and are replaced at each import; your lines before it\n"
    "are kept, and a satellite with one of them gets none. The data are the SatNOGS DB's,\n"
    "CC BY-SA 4.0 (said in the lines' header comment). The list is part of the saved\n"
    "update, so --update (menu entry 6) refreshes both. Without FILE or URL of element\n"
    "sets, --transmitters writes the lines for the records ELEMENTS.DAT holds, by the\n"
    "catalogue numbers IMPORT.TXT keeps, and adds the list to IMPORT.TXT's update.\n"
    "Each fit (below) is kept in ELEMENTS.FIT with the published set it was made from.\n"
    "When the clock has passed a record's fit window, --update fits it again for the\n"
    "days from now, also when the server is not asked (the two hours) or cannot be\n"
    "reached; then only ELEMENTS.DAT and ELEMENTS.FIT change, and the log says so:\n"
    "\"ISS: refitted for 2027-01-03 to 01-10 from the set of 12-20, 2.1 km rms\". A\n"
    "record whose name or elements were changed in the element editor since its fit is\n"
    "left as it is, and the log says so; a beacon frequency set there keeps the fit.\n"
    "\n"
    "Epochs: a set never replaces a newer set of the same record (it is kept and said so);\n"
    "a set more than 30 days old is imported with a warning; a set from before the year\n"
    "before this one is refused, as the predictor and the tracker refuse it. --force\n"
    "imports both. The current time is the clock's, or ORBIT_CLOCK (MM-DD-YYYY HH:MM:SS).\n"
    "\n"
    "  --sat KEY         import only these satellites (default: every set in the files);\n"
    "                    KEY is a catalogue number or a name: the published name, the\n"
    "                    part before its brackets or its designation in brackets (SO-50\n"
    "                    in \"SAUDISAT 1C (SO-50)\"), one of the objects it joins with \" & \"\n"
    "                    (RS-44 in \"RS-44 & BREEZE-KM R/B\"), or the record name; letter\n"
    "                    case, blanks and dashes do not count (SO-50 = so50 = \"SO 50\"). A KEY\n"
    "                    that names no satellite is told with the names there are, one\n"
    "                    that names two with both\n"
    "  --beacon KEY=MHZ  the beacon frequency for a satellite; otherwise the frequency of\n"
    "                    the record of the same name is kept, else 0\n"
    "  --name KEY=NAME   the record name for a satellite (letters and digits, at most 10)\n"
    "  --replace-all     start from an empty ELEMENTS.DAT instead of merging\n"
    "  --fit-days N      fit each set for N days from the clock's day (3 to 60; default 7,\n"
    "                    and 3 for a high eccentric orbit: a period of 225 minutes or\n"
    "                    more and an eccentricity above 0.3, as AO-10's)\n"
    "  --fit-everywhere  fit the positions alone, not the rises and sets over the station\n"
    "  --no-fit          store the elements as published, without the fit\n"
    "\n"
    "The fit: published element sets are mean elements of the SGP4/SDP4 theory, and\n"
    "the suite's simpler orbit model, given them as they stand, places a low satellite\n"
    "some 10 km from where SGP4 puts it (AOS 2-3 s early, LOS 2-3 s late), AO-10 some\n"
    "70 km and a geostationary one some 25 km; most of the low-orbit error is a\n"
    "long-period term the model does not have. So each set is first run through SGP4\n"
    "every 10 minutes over the N days the programs will be used in: from 0h UTC of the\n"
    "clock's day (from the epoch when that is later), and the model's own inclination,\n"
    "node, eccentricity, argument of perigee, mean anomaly, mean motion and decay\n"
    "(epoch kept) are adjusted by least squares until the model, evaluated exactly as\n"
    "the predictor and the tracker evaluate it and with the values as ELEMENTS.DAT\n"
    "stores them, follows those positions as closely as it can: about 2-3 km for low\n"
    "orbits, 5-8 km for AO-10, 5-10 km for a geostationary one, in the second week\n"
    "after the epoch as in the first. The model cannot follow SGP4 closer than that (it\n"
    "has no short-period terms), so with a station in QTH.DAT the fit weighs first what\n"
    "decides the pass times there: at each rise and set over the station that SGP4\n"
    "gives in the window, the model's position is taken as the seconds it moves the rise\n"
    "or set, and the positions elsewhere count little. Low orbits then rise and set\n"
    "within about 0.7 s of SGP4's over the station (95th percentile; 1.3 s fitted for\n"
    "the positions alone), and are some 3-4 km from SGP4 elsewhere; passes seen from\n"
    "another place are then about 2 s off. ELEMENTS.FIT notes the station: once\n"
    "QTH.DAT places it elsewhere, the menu says the fits are out of date and --update\n"
    "fits them again. --fit-everywhere fits the positions alone, as without QTH.DAT.\n"
    "The fitted set is kept only when it comes closer than the straight one; the log\n"
    "tells for each satellite, e.g. \"ISS: fitted for 2026-12-20 to 12-27, 2.4 km rms\n"
    "(straight 9.8 km); 94 rises and sets over the station 0.4 s rms from SGP4's\n"
    "(straight 3.8 s)\". Fitted values\n"
    "differ from the TLE text, and the element editor shows what is stored: the ISS's\n"
    "inclination 51.6318 becomes about 51.61, its decay is the fitted one.\n"
    "A set that decays faster than the model can follow (a published decay of 0.003\n"
    "rev/day^2 or more, or a fit that stays far from SGP4) is fitted for one day only,\n"
    "and a set whose record is more than 50 km from SGP4 before its window ends is\n"
    "imported with a warning of how long it holds (\"decays fast: within 50 km for\n"
    "about 30 hours\"): update such elements daily.\n"
    "\n"
    "Record names are made of letters and digits, at most 10: the designator in\n"
    "parentheses when the name has one (\"SAUDISAT 1C (SO-50)\" gives SO50), else the\n"
    "name before any parenthesis (\"ISS (ZARYA)\" gives ISS), without a rocket body\n"
    "published with it (\"RS-44 & BREEZE-KM R/B\" gives RS44). A set whose record name\n"
    "is already in the file replaces that record in its slot; new ones go into the\n"
    "empty slots, the first first (a gap between records too); no other record moves.\n"
    "The file holds at most 20 satellites: when more would be needed, nothing is written.\n"
    "Each TLE line's checksum and format are checked; a bad set is skipped with its file\n"
    "and line, the others are still imported. So is a set the orbit model cannot use: a\n"
    "mean motion not above 0, an eccentricity outside 0 to below 1, an epoch day outside\n"
    "1 to below 367, an epoch year outside 1957 to 2056, a number not in plain decimal\n"
    "form (0x1p4, inf). An input is read up to 64 MiB, JSON up to 64 levels deep. Names\n"
    "and other text from the files are printed with control bytes as \\xHH.\n"
    "\n"
    "Orbit numbers: the record keeps only the last three digits of the published\n"
    "revolution number, since the model counts orbits in single precision and a large\n"
    "count costs accuracy. They are adjusted so that the count, which steps at perigee,\n"
    "agrees with the published count, which steps at the ascending node, over most of\n"
    "each orbit: (rev - [u >= 359.5] + [w > 180]) mod 1000, where w is the argument of\n"
    "perigee and u = w + v the true argument of latitude (v the true anomaly from the\n"
    "mean anomaly M and the eccentricity, on the same turn as M + w), from the published\n"
    "elements. Sets published at the ascending node have M + w just below 360 but u just\n"
    "past it, and keep their published number.\n"
    "\n"
    "With --no-fit the decay rate stored is the first derivative of the mean motion\n"
    "divided by two, as published (rev/day^2). ELEMENTS.DAT is replaced in one step, never half written,\n"
    "under a lock on the file: a second import or the element editor waits its turn\n"
    "(up to 30 seconds) and then works on the file this one wrote.\n"
    "Exit status: 0 when ELEMENTS.DAT was written (--transmitters alone: RADIO.TXT), 1\n"
    "when nothing could be imported (also when --update, its sources failing, could only\n"
    "fit records again), 2 for a usage error.\n";

// How long to wait for another writer of ELEMENTS.DAT.
constexpr int kLockWaitMs = 30000;

// The whole of an input file, or of standard input for "-"; the message when it cannot
// be read. A pipe given by name (a shell's <(command)) is read as a
// stream, like "-"; more than file_read::kWholeFileLimit bytes are refused (standard
// input from /dev/zero would fill the memory).
outcome::Result<std::string> ReadInput(const std::string& name) {
  // Both branches pass the same size limit, so a file, a pipe and standard input are refused at
  // the same length.
  file_read::FileBytes file = name == "-" ? file_read::ReadStreamOf(STDIN_FILENO, file_read::kWholeFileLimit)
                                          : file_read::ReadFileOrPipe(name, file_read::kWholeFileLimit);
  // An empty text from ReadFailure means the read succeeded; any other text becomes the message,
  // after the name the user would recognise.
  if (const std::string why = file_read::ReadFailure(file); !why.empty())
    return outcome::Result<std::string>::Error((name == "-" ? std::string("standard input") : name) +
                                               ": cannot be read: " + why);
  return outcome::Result<std::string>::Of(std::move(file.bytes));
}

// Splits KEY=VALUE at the last equals sign, so a key may hold one itself: "A=B=145.8" gives the
// key "A=B" and the value "145.8". On false, key and value are left as they were.
bool SplitPair(const std::string& arg, std::string& key, std::string& value) {
  std::size_t eq = arg.rfind('=');
  // Both halves must hold something: "ISS", "=145.8" and "ISS=" are all refused here, before
  // either output is set.
  if (eq == std::string::npos || eq == 0 || eq + 1 == arg.size()) return false;
  key = arg.substr(0, eq);
  value = arg.substr(eq + 1);
  return true;
}

// What the command line asks for.
struct Arguments {
  // Filled first from the command line, then by TakeSavedUpdate, and handed to the importer with
  // the clock, the station and the kept fits that Run adds.
  element_import::ImportOptions options;
  std::vector<std::string> inputs;
  // The text is kept beside the parsed value in options.beacons, because IMPORT.TXT is to show
  // 145.8 as it was typed and not a float turned back into digits.
  std::vector<std::pair<std::string, std::string>> beaconsTyped;  // KEY, MHZ as typed
  bool force = false;
  bool update = false;   // --update: the saved update of IMPORT.TXT
  bool noSave = false;   // --no-save
  long timeoutSeconds = 20;
  // Used to look up numbers for records this run does not store itself. It is filled even when
  // --sat sets the saved satellites aside.
  std::vector<std::pair<std::string, long>> savedCatalogs;  // IMPORT.TXT's, as it was
  std::string transmitters;  // --transmitters FILE|URL, or IMPORT.TXT's
  // Stops the fit settings of IMPORT.TXT from overriding typed ones, which the values alone could
  // not tell from the defaults.
  bool fitChosen = false;      // --fit-days, --no-fit or --fit-everywhere typed
  bool fitEverywhere = false;  // --fit-everywhere, or IMPORT.TXT's
};

// One run of the command: its options, its settings, its data files in its folder.
class ImportCommand {
 public:
  // The streams are held by reference, so those in `run` must outlive the command. The folder is
  // set here because the data file paths depend on it; the clock comes later, when Run reads the
  // settings.
  explicit ImportCommand(const ImportRun& run) : out_(run.out), err_(run.err), lookup_(run.lookup) {
    settings_.dataFolder = run.folder;
  }
  int Run(const std::vector<std::string>& words);

 private:
  std::string DataFile(const std::string& name) const { return settings_.DataFile(name); }
  int Usage(const std::string& what);
  // Reads the options into `args`; -1 when the import is to go ahead, else the exit
  // status (0 after --help, 2 after a usage error, already told).
  int ParseArguments(const std::vector<std::string>& words, Arguments& args);
  bool TakeSavedUpdate(Arguments& args, bool& missing);
  void SaveChoice(const Arguments& args, const element_import::ImportOutcome& outcome, const files::ElementFile& file);
  std::vector<std::pair<std::string, long>> RecordNumbers(const Arguments& args,
                                                          const element_import::ImportOutcome& outcome,
                                                          const files::ElementFile& file);
  bool ImportTransmitters(const Arguments& args, const element_import::ImportOutcome& outcome,
                          const files::ElementFile& file, std::int64_t now);
  int TransmittersOnly(const Arguments& args, std::int64_t now);
  bool FitsKept() const;
  std::optional<files::FitStation> FitStation() const;
  std::string FailureText(std::string message, const Arguments& args) const;
  bool FetchUrl(const std::string& url, const Arguments& args, std::int64_t now, std::string& text);
  std::vector<elements::PublishedSet> ReadSets(const Arguments& args, std::int64_t now, bool& fetchFailed);

  std::ostream& out_;
  std::ostream& err_;
  screen::SettingLookup lookup_;
  screen::Settings settings_;
};

// Returns the exit status for a usage error, so that a caller can tell the user and leave in one
// statement. The text may repeat an argument, hence the escaping of control bytes.
int ImportCommand::Usage(const std::string& what) {
  err_ << "element-import: " << elements::Printable(what) << "\nTry 'element-import --help'.\n";
  return 2;
}


// Goes through the words once, taking an option's value along with it, and leaves the checks
// between options until all are known, so their order on the line does not matter. --sat, --beacon
// and --name add up; of a repeated --timeout, --fit-days or --transmitters the last one counts.
int ImportCommand::ParseArguments(const std::vector<std::string>& words, Arguments& args) {
  element_import::ImportOptions& options = args.options;
  // IMPORT.TXT keeps the choice one item a line: an argument with a line end in it would
  // make lines of its own there (a `replace-all` smuggled in after a name).
  for (const std::string& word : words)
    if (word.find_first_of("\r\n") != std::string::npos) return Usage(word + ": an argument cannot hold a line end");
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& arg = words[i];
    // Takes the next word and moves `i` past it, so that the loop does not read the value as an
    // option of its own. The word is taken as it stands, even with a dash in front. False, with
    // `text` untouched, when the line ends here.
    auto value = [&](std::string& text) {
      if (i + 1 >= words.size()) return false;
      text = words[++i];
      return true;
    };
    std::string text, key, rest;
    // Leaves at once with status 0: options before it have no effect and words after it are not
    // looked at, apart from the line-end check above, which has covered them all.
    if (arg == "--help" || arg == "-h") {
      out_ << kHelp << screen::EnvironmentHelp({screen::Program::ElementImport});
      return 0;
    } else if (arg == "--sat") {
      if (!value(text)) return Usage("--sat needs a KEY");
      options.sats.push_back(text);
    } else if (arg == "--beacon") {
      // The order of the two tests counts: SplitPair works on the text that value() has just
      // fetched.
      if (!value(text) || !SplitPair(text, key, rest)) return Usage("--beacon needs KEY=MHZ");
      // Parsed now rather than at import, so that a mistyped frequency ends as a usage error
      // before a source is read or a server asked.
      const std::optional<float> mhz = element_import::BeaconMHz(rest);
      if (!mhz)
        return Usage("--beacon " + text + ": \"" + rest + "\" is not a frequency in MHz (" +
                     element_import::kBeaconRange + ")");
      // The number goes to the importer and the text to SaveChoice; the two lists are filled
      // together and hold the same keys in the same order.
      options.beacons.push_back({key, *mhz});
      args.beaconsTyped.push_back({key, rest});
    } else if (arg == "--name") {
      if (!value(text) || !SplitPair(text, key, rest)) return Usage("--name needs KEY=NAME");
      options.names.push_back({key, rest});
    } else if (arg == "--no-fit") {
      // Only the switch is cleared. A --fit-days on the same line still sets the day count but
      // does not turn the fit back on.
      options.fit = false;
      args.fitChosen = true;
    } else if (arg == "--fit-everywhere") {
      args.fitEverywhere = true;
      args.fitChosen = true;
    } else if (arg == "--fit-days") {
      args.fitChosen = true;
      std::string days;
      if (!value(days)) return Usage("--fit-days needs a number of days");
      const std::optional<long> n = format::ParseWholeNumber(days);
      // The bounds come from the fit's own constants, while the message spells them out, so both
      // have to change together. Passing the test also makes the cast to int below harmless.
      if (!n || *n < fit::kMinFitDays || *n > fit::kMaxFitDays)
        return Usage("--fit-days " + days + ": give a whole number of days from 3 to 60");
      options.fitDays = static_cast<int>(*n);
    } else if (arg == "--replace-all") {
      options.replaceAll = true;
    } else if (arg == "--force") {
      args.force = true;
    } else if (arg == "--update") {
      args.update = true;
    } else if (arg == "--no-save") {
      args.noSave = true;
    } else if (arg == "--transmitters") {
      // Written straight into `args`: a list named here is what later keeps TakeSavedUpdate from
      // filling in the saved one.
      if (!value(args.transmitters)) return Usage("--transmitters needs a FILE or URL");
    } else if (arg == "--timeout") {
      if (!value(text)) return Usage("--timeout needs a number of seconds");
      const std::optional<long> seconds = format::ParseWholeNumber(text);
      // An empty result (not a whole number) is tested first, since the value may be read only
      // when there is one.
      if (!seconds || *seconds < 1 || *seconds > 3600)
        return Usage("--timeout " + text + ": a whole number of seconds, 1 to 3600");
      args.timeoutSeconds = *seconds;
    } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
      // A lone "-" is let through to the inputs, where ReadInput takes it for standard input;
      // other words that begin with a dash and were not matched above are errors.
      return Usage("unknown option " + arg);
    } else {
      args.inputs.push_back(arg);
    }
  }
  // Checked after the loop because --update may stand before or after a file name.
  if (args.update && !args.inputs.empty()) return Usage("--update takes its sources from IMPORT.TXT, not from the command line");
  // The transmitters list alone is for the satellites ELEMENTS.DAT already holds.
  const bool listOnly = !args.transmitters.empty() && options.sats.empty() && options.beacons.empty() &&
                        options.names.empty() && !options.replaceAll;
  // A list may stand without a FILE only when no option asks for a change of the records:
  // "--transmitters list.json" passes, "--transmitters list.json --sat ISS" ends here. The fit
  // options, --force and --timeout do not count. Run relies on this check when it takes an empty
  // input list without --update for the list-only case.
  if (!args.update && args.inputs.empty() && !listOnly) return Usage("no FILE given");
  int urls = 0;
  // Only the element sources are counted, so one URL for the sets and another for the transmitters
  // list can go together.
  for (const auto& input : args.inputs) urls += net::IsHttpUrl(input) ? 1 : 0;
  if (urls > 1) return Usage("one URL at a time (ELEMENTS.SRC keeps the sets of one)");
  return -1;
}

// Takes the saved choice of IMPORT.TXT into `args` when no --sat is given (and its
// sources for --update); the command line's beacons and names come after the saved
// ones, so that they win. False (told) when IMPORT.TXT cannot be used; `missing` for
// --update without IMPORT.TXT (told too: the update can only refit).
bool ImportCommand::TakeSavedUpdate(Arguments& args, bool& missing) {
  // A missing file and an unusable one are told apart below: the first leaves both `error` and
  // `update` empty, the second sets `error`.
  const element_import::SavedUpdateRead read = element_import::ReadSavedUpdate(DataFile(element_import::kSavedUpdateFile));
  if (!read.error.empty()) {
    err_ << "error: " << elements::Printable(read.error) << "; nothing written\n";
    return false;
  }
  // Without a saved choice a plain import goes on with what was typed. Only --update cannot do
  // without it.
  if (!read.update) {
    if (!args.update) return true;
    err_ << "No saved update in this folder (no IMPORT.TXT). Make one with a first import that\n"
                 "names the satellites, for example:\n"
                 "  element-import --sat ISS --sat SO-50 --beacon ISS=145.8 "
                 "'https://celestrak.org/NORAD/elements/gp.php?GROUP=amateur&FORMAT=tle'\n"
                 "Later updates are then: element-import --update\n";
    // Still true, since this is not the end of the run: Run sees `missing` and falls back to
    // fitting the records in ELEMENTS.FIT again, when that file is there.
    missing = true;
    return true;
  }
  const element_import::SavedUpdate& saved = *read.update;
  // Taken before the test for --sat below, so that a run with its own satellites can still write
  // the numbers of the other records back to IMPORT.TXT.
  args.savedCatalogs = saved.catalogs;
  // A list on the command line wins over the saved one; otherwise the saved list is read again by
  // this run, with or without --update.
  if (args.transmitters.empty()) args.transmitters = saved.transmitters;
  // The three fit settings are taken or left together. With --no-fit saved and --fit-days 10
  // typed, none of the saved ones is used: the run fits, for 10 days, and weighs the station's
  // passes as by default.
  if (!args.fitChosen) {
    args.options.fit = !saved.noFit;
    args.options.fitDays = saved.fitDays;
    args.fitEverywhere = saved.fitEverywhere;
  }
  if (args.update) {
    // ParseArguments has refused --update with a FILE or URL, so no typed input is lost here.
    args.inputs = saved.sources;
    if (args.inputs.empty()) {
      err_ << "error: " << element_import::kSavedUpdateFile << " names no source; nothing written\n";
      return false;
    }
  }
  // With --sat typed, the saved satellites, beacons, names, replace-all and number check are all
  // left out; only the sources, fit settings, list and numbers taken above have come from
  // IMPORT.TXT.
  if (!args.options.sats.empty()) return true;
  args.options.sats = saved.sats;
  // Given to the importer only on this path, so the check of a set's number against the saved one
  // belongs to runs of the saved choice. A run with its own --sat starts without it.
  args.options.catalogs = saved.catalogs;
  // Either side can ask for replacing everything; the command line has no option that would turn a
  // saved one off.
  args.options.replaceAll = args.options.replaceAll || saved.replaceAll;
  std::vector<std::pair<std::string, float>> beacons;
  // The saved frequencies are text and go through the same check as typed ones. One that fails
  // ends the run before a source is read, rather than importing that satellite without its beacon.
  for (const auto& [key, mhz] : saved.beacons) {
    const std::optional<float> value = element_import::BeaconMHz(mhz);
    if (!value) {
      err_ << "error: " << element_import::kSavedUpdateFile << ": beacon " << elements::Printable(key + "=" + mhz)
                << ": not a frequency in MHz (" << element_import::kBeaconRange << "); nothing written\n";
      return false;
    }
    beacons.push_back({key, *value});
  }
  // With ISS=145.8 saved and ISS=437.8 typed, the importer gets both, in this order.
  beacons.insert(beacons.end(), args.options.beacons.begin(), args.options.beacons.end());
  args.options.beacons = beacons;
  // Saved again as they were, but for those this command line gives anew.
  std::vector<std::pair<std::string, std::string>> typed;
  // For the text that is saved, a typed beacon takes the place of the saved one instead of joining
  // it, so the same key does not pile up. With ISS=145.8 saved and ISS=437.8 typed, only the
  // second is written back.
  for (const auto& kept : saved.beacons) {
    bool retyped = false;
    // Keys are compared letter by letter here. "SO-50" saved and "so50" typed therefore both stay,
    // the typed one after the saved one.
    for (const auto& given : args.beaconsTyped) retyped = retyped || given.first == kept.first;
    if (!retyped) typed.push_back(kept);
  }
  typed.insert(typed.end(), args.beaconsTyped.begin(), args.beaconsTyped.end());
  args.beaconsTyped = typed;
  // The saved names are copied first and the typed ones added behind them, the same order as for
  // the beacons.
  std::vector<std::pair<std::string, std::string>> names = saved.names;
  names.insert(names.end(), args.options.names.begin(), args.options.names.end());
  args.options.names = names;
  // Counts the saved satellites, where an empty list stands for no restriction. The line tells the
  // user that a choice not typed on this command line is in force.
  out_ << "the saved choice of " << element_import::kSavedUpdateFile << ": "
            << (saved.sats.empty()       ? std::string("every satellite")
                : saved.sats.size() == 1 ? std::string("1 satellite")
                                         : std::to_string(saved.sats.size()) + " satellites")
            << "\n";
  return true;
}

// Saves the choice of this run in IMPORT.TXT, with the catalogue number of every record
// of `file` stored now or saved before.
void ImportCommand::SaveChoice(const Arguments& args, const element_import::ImportOutcome& outcome, const files::ElementFile& file) {
  // Built anew from the arguments, which by now hold the saved choice merged with the typed one.
  // Whatever is not copied here is gone from IMPORT.TXT after the write.
  element_import::SavedUpdate update;
  for (const auto& input : args.inputs) {
    // Standard input cannot be read again by a later update, so it is not kept as a source. When
    // it was the only input, the saved choice has none, and --update will say so.
    if (input == "-") continue;
    std::error_code ec;
    // A file is saved by its absolute path, because a relative one would mean another file when
    // the next update is started from another folder. A URL is saved as it was given.
    update.sources.push_back(net::IsHttpUrl(input) ? input : std::filesystem::absolute(input, ec).string());
  }
  update.sats = args.options.sats;
  update.beacons = args.beaconsTyped;
  update.names = args.options.names;
  update.replaceAll = args.options.replaceAll;
  // The day count is saved even with the fit off, so both settings come back as they were in the
  // next run.
  update.fitDays = args.options.fitDays;
  update.noFit = !args.options.fit;
  update.fitEverywhere = args.fitEverywhere;
  // The list is treated like the other sources: a URL as given, a file by its absolute path.
  if (!args.transmitters.empty()) {
    std::error_code ec;
    update.transmitters = net::IsHttpUrl(args.transmitters)
                              ? args.transmitters
                              : std::filesystem::absolute(args.transmitters, ec).string();
  }
  // This run's numbers stand before the saved ones, and the search below stops at its first match.
  // If a record was stored now with number 200 and IMPORT.TXT had 100 for it, 200 is saved.
  std::vector<std::pair<std::string, long>> numbers = outcome.stored;
  numbers.insert(numbers.end(), args.savedCatalogs.begin(), args.savedCatalogs.end());
  // Going by the slots rather than by `numbers` drops records that are no longer in the file and
  // writes the others in slot order. Slots count from 1, so the last one is kMaxSatellites itself.
  for (int slot = 1; slot <= files::kMaxSatellites; ++slot) {
    // An empty name matches nothing in the test below, so a slot without a name adds no line.
    const std::string name = files::TrimmedName(file.ReadRaw(slot));
    for (const auto& [record, number] : numbers)
      if (!name.empty() && record == name) {
        update.catalogs.push_back({record, number});
        // Needed to keep one number a record: without it the older number saved before would be
        // added as a second line.
        break;
      }
  }
  // ELEMENTS.DAT is already written at this point, so a failure is a warning only and does not
  // change the exit status.
  if (const outcome::Status saved = element_import::WriteSavedUpdate(update, DataFile(element_import::kSavedUpdateFile)))
    out_ << "saved this choice in " << element_import::kSavedUpdateFile
              << ": the next update is element-import --update\n";
  else
    err_ << "warning: the choice could not be saved: " << elements::Printable(saved.message) << "\n";
}

// Each record of `file` with its catalogue number, stored now or saved before, in slot
// order; a record whose number is not known is told and left out.
std::vector<std::pair<std::string, long>> ImportCommand::RecordNumbers(const Arguments& args,
                                                        const element_import::ImportOutcome& outcome,
                                                        const files::ElementFile& file) {
  // The same order of search as in SaveChoice: a number stored by this import is found before a
  // saved one for the same record.
  std::vector<std::pair<std::string, long>> numbers = outcome.stored;
  numbers.insert(numbers.end(), args.savedCatalogs.begin(), args.savedCatalogs.end());
  std::vector<std::pair<std::string, long>> records;
  for (int slot = 1; slot <= files::kMaxSatellites; ++slot) {
    const files::RawRecord raw = file.ReadRaw(slot);
    // Skips the slot instead of ending the loop, since there may be gaps between records.
    if (files::IsEmptySlot(raw)) continue;
    const std::string name = files::TrimmedName(raw);
    bool known = false;
    for (const auto& [record, number] : numbers)
      if (record == name) {
        records.push_back({record, number});
        known = true;
        break;
      }
    // Without a number the record cannot be matched to the list, so it is named here instead of
    // being passed over in silence.
    if (!known)
      out_ << elements::Printable(name) << ": its catalogue number is not known (not among this import's sets "
                << "nor in " << element_import::kSavedUpdateFile << "); no line in RADIO.TXT\n";
  }
  return records;
}

// The transmitters list into RADIO.TXT's lines; false (told) when the list cannot be
// had or used, and RADIO.TXT is then left as it is.
bool ImportCommand::ImportTransmitters(const Arguments& args, const element_import::ImportOutcome& outcome,
                        const files::ElementFile& file, std::int64_t now) {
  const std::string& source = args.transmitters;
  std::string text;
  if (net::IsHttpUrl(source)) {
    // Only the URL and the time limit are set. The two-hour rule and the kept copy that FetchUrl
    // works with do not apply to this list, so each run that has one asks the server.
    net::FetchRequest request;
    request.url = source;
    request.timeoutSeconds = args.timeoutSeconds;
    const net::FetchResult fetched = net::Fetch(request);
    if (fetched.outcome != net::FetchResult::Outcome::Ok) {
      err_ << "error: " << elements::Printable(source) << ": " << elements::Printable(fetched.error)
                << "; RADIO.TXT not changed\n";
      return false;
    }
    text = fetched.body;
  } else if (outcome::Result<std::string> input = ReadInput(source)) {
    // `input` is declared in the condition and stays in scope for the else branch too, which is
    // how the message can be read there after a failure.
    text = std::move(*input);
  } else {
    err_ << "error: " << elements::Printable(input.message) << "; RADIO.TXT not changed\n";
    return false;
  }
  // The source is handed along with the text, the same name that WriteRadioLines gets for the
  // lines it writes.
  const element_import::TransmittersRead read = element_import::ReadTransmitters(text, source);
  if (!read.error.empty()) {
    err_ << "error: " << elements::Printable(read.error) << "; RADIO.TXT not changed\n";
    return false;
  }
  // RecordNumbers runs as an argument of this call, so its lines about unknown numbers are printed
  // before the log of the chosen entries.
  const element_import::RadioLinesOutcome written = element_import::WriteRadioLines(
      DataFile(files::kRadioFile), read.transmitters, RecordNumbers(args, outcome, file), source, now);
  for (const std::string& line : written.log) out_ << elements::Printable(line) << "\n";
  if (written.written) out_ << "RADIO.TXT: the lines of the transmitters list written\n";
  // False here makes the whole run end with status 1, even when ELEMENTS.DAT was written before
  // it.
  return written.written;
}

// --transmitters without element sets: RADIO.TXT's lines for the records ELEMENTS.DAT
// holds, by the catalogue numbers IMPORT.TXT keeps for them; the list is then saved in
// IMPORT.TXT (when there is one), so that --update refreshes it too.
int ImportCommand::TransmittersOnly(const Arguments& args, std::int64_t now) {
  // Read first, because the catalogue numbers come from it. A file that is there but cannot be
  // used stops the run; one that is missing only leaves every number unknown.
  const element_import::SavedUpdateRead read = element_import::ReadSavedUpdate(DataFile(element_import::kSavedUpdateFile));
  if (!read.error.empty()) {
    err_ << "error: " << elements::Printable(read.error) << "; RADIO.TXT not changed\n";
    return 1;
  }
  std::error_code ec;
  // Tested apart from the opening, so that the message can tell the user what to do first. The
  // error code form keeps a failed test from throwing.
  if (!std::filesystem::exists(DataFile("ELEMENTS.DAT"), ec)) {
    err_ << "error: no ELEMENTS.DAT in this folder: import element sets first (FILE or URL); RADIO.TXT not "
            "changed\n";
    return 1;
  }
  // Opened with Open and not OpenForChange, since the records are only read here: what this path
  // writes is RADIO.TXT and perhaps IMPORT.TXT.
  const auto file = files::ElementFile::Open(DataFile("ELEMENTS.DAT"));
  if (!file) {
    err_ << "error: " << elements::Printable(file.message) << "; RADIO.TXT not changed\n";
    return 1;
  }
  // TakeSavedUpdate is not called on this path, so the saved numbers are put into a copy of the
  // arguments here.
  Arguments known = args;
  if (read.update) known.savedCatalogs = read.update->catalogs;
  // The empty outcome says that this run has stored no set, which leaves the saved numbers as the
  // only ones RecordNumbers can find.
  if (!ImportTransmitters(known, element_import::ImportOutcome{}, *file, now)) return 1;
  // The lines are written by now, so having nothing to save the list in, or being told not to,
  // still counts as success.
  if (!read.update || args.noSave) return 0;
  // Starts from what was read and changes the list alone, so that the sources, satellites and the
  // rest go back unchanged.
  element_import::SavedUpdate update = *read.update;
  update.transmitters =
      net::IsHttpUrl(args.transmitters) ? args.transmitters : std::filesystem::absolute(args.transmitters, ec).string();
  // Compared in the saved form, after a file name has been made absolute, so repeating the same
  // command does not write IMPORT.TXT again.
  if (update.transmitters == read.update->transmitters) return 0;
  if (const outcome::Status saved = element_import::WriteSavedUpdate(update, DataFile(element_import::kSavedUpdateFile)))
    out_ << "saved the list in " << element_import::kSavedUpdateFile << ": element-import --update refreshes both\n";
  else
    err_ << "warning: the list could not be saved: " << elements::Printable(saved.message) << "\n";
  return 0;
}

// The station of QTH.DAT in this folder, for the fit; none (told when QTH.DAT is there
// but cannot be used) for positions alone.
std::optional<files::FitStation> ImportCommand::FitStation() const {
  const files::StationRead read = files::ReadStationFile(DataFile("QTH.DAT"), 4);
  // Having no QTH.DAT is a normal case and gives no warning; the fit then goes by the positions.
  if (read.outcome == files::StationRead::Outcome::Missing) return std::nullopt;
  // Filled before the outcome is tested, but returned only when the file was read and the values
  // are a place the fit can use.
  const files::FitStation station{read.params.StationLat, read.params.StationLong, read.params.StationHeight};
  if (read.outcome == files::StationRead::Outcome::Ok && files::FitStationUsable(station)) return station;
  // Two reasons lead here: a file that was read but whose station cannot be used, which needs a
  // text of its own, and one that could not be read, which brings its message along.
  const std::string why = read.outcome == files::StationRead::Outcome::Ok
                              ? DataFile("QTH.DAT") + ": the station is not a place on the Earth"
                              : read.message;
  err_ << "warning: " << elements::Printable(why) << "; the fits are made for the positions alone\n";
  return std::nullopt;
}

// An update goes on without the sets of a source that fails when ELEMENTS.FIT is
// there (it fits again what has passed its window): then its failure writes not
// "nothing".
bool ImportCommand::FitsKept() const {
  // With the error code form, a folder that cannot be looked into counts as having no fits instead
  // of ending the run with an exception.
  std::error_code ec;
  return std::filesystem::exists(DataFile(files::kFitFile), ec);
}

// Changes the end of a message when the run goes on to refit: "error: X: no reply; nothing
// written" becomes "error: X: no reply; no new sets". A message with another ending, or a run that
// is no update or has no ELEMENTS.FIT, keeps its text.
std::string ImportCommand::FailureText(std::string message, const Arguments& args) const {
  const std::string nothing = "; nothing written";
  // The length is tested before the comparison, because the subtraction in the next line would
  // wrap around for a message shorter than the ending.
  if (args.update && FitsKept() && message.size() >= nothing.size() &&
      message.compare(message.size() - nothing.size(), nothing.size(), nothing) == 0)
    message.replace(message.size() - nothing.size(), nothing.size(), "; no new sets");
  return message;
}

// The element text of a URL, kept in ELEMENTS.SRC once it is found to hold sets; false
// (told) when there is nothing to import.
bool ImportCommand::FetchUrl(const std::string& url, const Arguments& args, std::int64_t now, std::string& text) {
  // The fetch gets the same `now` as the epoch rules and the fits, so ORBIT_CLOCK moves the
  // two-hour rule along with them.
  element_import::FetchSettings settings;
  settings.now = now;
  settings.force = args.force;
  settings.timeoutSeconds = args.timeoutSeconds;
  settings.sourcePath = DataFile(element_import::kSourceFile);
  const element_import::SourceFetch fetch = element_import::FetchElementSource(url, settings);
  if (fetch.outcome == element_import::SourceFetch::Outcome::Failed) {
    err_ << elements::Printable(FailureText(fetch.message, args)) << "\n";
    return false;
  }
  out_ << elements::Printable(fetch.message) << "\n";
  // Set before the checks below, so `text` may hold a reply that is then refused; a caller must go
  // by the return value.
  text = fetch.source.text;
  // A recent copy is the text of ELEMENTS.SRC itself, so there is nothing to test or to save
  // again.
  if (fetch.outcome == element_import::SourceFetch::Outcome::Recent) return true;
  // Only a new reply is tested, and before the save: a page without sets must not take the place
  // of the good copy in ELEMENTS.SRC. Problems with single sets are not told here, since ReadSets
  // reads the same text again and tells them.
  if (fetch.outcome == element_import::SourceFetch::Outcome::Fetched && elements::ReadElementText(text, url).sets.empty()) {
    err_ << elements::Printable(FailureText("error: " + url + ": the reply holds no element set; nothing written", args))
              << "\n";
    return false;
  }
  // The sets are in memory already, so a failed save costs only the copy for the next run and the
  // import goes on.
  if (const outcome::Status saved = element_import::SaveElementSource(fetch.source, DataFile(element_import::kSourceFile));
      !saved)
    err_ << "warning: " << elements::Printable(saved.message) << " (the sets are imported all the same)\n";
  return true;
}

// The element sets of every input, in order; what cannot be read or used is told on
// standard error and passed over.
std::vector<elements::PublishedSet> ImportCommand::ReadSets(const Arguments& args, std::int64_t now, bool& fetchFailed) {
  std::vector<elements::PublishedSet> sets;
  for (const auto& name : args.inputs) {
    std::string text;
    if (net::IsHttpUrl(name)) {
      // A URL that fails gives up the whole list, with the sets of files read before it, and Run
      // then treats the run as one without sources. A file that fails is only passed over, and the
      // inputs after it are still read.
      if (!FetchUrl(name, args, now, text)) {
        fetchFailed = true;
        return {};
      }
    } else if (outcome::Result<std::string> input = ReadInput(name)) {
      text = std::move(*input);
    } else {
      err_ << elements::Printable(input.message) << "\n";
      continue;
    }
    const std::string label = name == "-" ? "standard input" : name;
    // The label goes into the problems' texts, so a skipped set can be traced to its input.
    auto result = elements::ReadElementText(text, label);
    for (const auto& problem : result.problems)
      err_ << "skipped: " << elements::Printable(problem.Text()) << "\n";
    // Said only when nothing else was: if sets were skipped, their lines above already explain why
    // none is left.
    if (result.sets.empty() && result.problems.empty())
      err_ << elements::Printable(label) << ": holds no element set\n";
    sets.insert(sets.end(), result.sets.begin(), result.sets.end());
  }
  return sets;
}

// Carries out one command in a fixed order: arguments, settings, saved choice, sources, lock,
// import, then the files that go with it. Steps before the lock can leave without having touched
// ELEMENTS.DAT; those after the import can spoil the exit status at most, not undo what was
// written.
int ImportCommand::Run(const std::vector<std::string>& words) {
  Arguments args;
  if (int status = ParseArguments(words, args); status >= 0) return status;
  // The current time: ORBIT_CLOCK's instant, else the computer's clock.
  if (const outcome::Status read = screen::ReadSettings(screen::Program::ElementImport, settings_, {lookup_, {}});
      !read) {
    // Gives the same status as a usage error, because a setting that cannot be read is a mistake
    // in how the command was started.
    err_ << "element-import: " << read.message << "\n";
    return 2;
  }
  // Taken once and used for the fetch, the epoch rules, the fits and the radio lines, so that a
  // run over midnight does not judge them by different days.
  const std::int64_t now = settings_.clockStart.value_or(static_cast<std::int64_t>(std::time(nullptr)));
  // Decided before the saved choice is read, which could bring in satellites and a list.
  // ParseArguments has made sure that an empty input list without --update means a list on its
  // own.
  if (args.inputs.empty() && !args.update) return TransmittersOnly(args, now);
  // Typed on this command line: what is saved afterwards.
  const bool choiceGiven = !args.options.sats.empty() || !args.options.beacons.empty() || !args.transmitters.empty();
  bool noSavedUpdate = false;
  // Fills the satellites, beacons and list from IMPORT.TXT, which is why choiceGiven is worked out
  // above this call: afterwards a saved choice would look like a typed one.
  if (!TakeSavedUpdate(args, noSavedUpdate)) return 1;
  args.options.epochs = element_import::EpochPolicy{now, args.force};
  args.options.now = now;
  // Has to follow TakeSavedUpdate, which may change both fit settings. QTH.DAT is not read when no
  // fit will use it, so a bad one gives no needless warning.
  if (args.options.fit && !args.fitEverywhere) args.options.station = FitStation();
  // Only --update may refit records whose window has passed; a plain import leaves them to the
  // next update.
  args.options.refitPassed = args.update;
  bool fetchFailed = false;
  std::vector<elements::PublishedSet> sets;
  if (!noSavedUpdate) sets = ReadSets(args, now, fetchFailed);
  // An update without its sources still fits again what has passed its window, from
  // the sets ELEMENTS.FIT keeps, and changes nothing else.
  const bool withoutSources = fetchFailed || noSavedUpdate;
  if (withoutSources) {
    // Without --update, or without kept fits, there is nothing left to do, and the run ends before
    // ELEMENTS.DAT is opened.
    if (!args.update || !FitsKept()) return 1;
    // The choice is emptied along with the sets. Its keys would have no set to match, and a saved
    // replace-all would start from an empty ELEMENTS.DAT with nothing new to put in it.
    sets.clear();
    args.options.sats.clear();
    args.options.beacons.clear();
    args.options.names.clear();
    args.options.replaceAll = false;
    out_ << "without new sets, the fits whose window has passed are made again from " << files::kFitFile
              << "\n";
  }

  // Read, merged and written under the file's lock, so that two imports (or an
  // import and the editor) never lose each other's changes.
  auto file = files::ElementFile::OpenForChange(DataFile("ELEMENTS.DAT"), kLockWaitMs);
  // The element sources were read before the lock was asked for, so a slow server does not keep
  // the editor or another import waiting. A failure here includes the case that the wait ran out.
  if (!file) {
    err_ << elements::Printable(file.message) << "\n";
    return 1;
  }
  // ELEMENTS.FIT belongs with ELEMENTS.DAT: read and written under the same lock.
  const files::FitFileRead kept = files::ReadFitFile(DataFile(files::kFitFile));
  // A file that is not there yet is no error; `found` tells that case apart further down.
  if (kept.error.empty()) {
    // The options hold only a pointer into `kept`, which therefore has to live until Import has
    // returned.
    args.options.kept = &kept.file;
  } else {
    err_ << "warning: " << elements::Printable(kept.error) << "; " << files::kFitFile
              << " is left as it is: no fit is made again and the fits of this import are not kept in it "
                 "(remove it to start it afresh)\n";
  }
  // Works on the opened file and reports in `outcome` what the steps below depend on: whether it
  // was written, the numbers stored, the fits to keep and the log.
  auto outcome = element_import::Import(sets, args.options, *file);
  // Names and file names come from outside: their control bytes are shown escaped.
  for (const auto& line : outcome.log) out_ << elements::Printable(line) << "\n";
  // Three conditions: the records were written, the old fits could be read, and there is a file to
  // bring up to date or a fit to keep. An import with --no-fit in a new folder thus makes no empty
  // ELEMENTS.FIT, while an existing file is rewritten even when no entry is left.
  if (outcome.written && kept.error.empty() && (kept.found || !outcome.fits.entries.empty())) {
    if (const files::Status saved = files::WriteFitFile(outcome.fits, DataFile(files::kFitFile)); !saved)
      err_ << "warning: the fits could not be kept: " << elements::Printable(saved.message)
                << "; --update cannot fit these records again\n";
  }
  // Follows the import, because the numbers are saved for the records the file holds now. An
  // update does not rewrite the choice it was started from, and a run on the saved choice alone
  // has nothing new to save.
  if (outcome.written && choiceGiven && !args.noSave && !args.update) SaveChoice(args, outcome, *file);
  // True also when there is nothing to do. The tests go from left to right, so the list is not
  // read after an import that wrote nothing, and the status below is then 1 through
  // outcome.written.
  const bool radio = !outcome.written || args.transmitters.empty() || ImportTransmitters(args, outcome, *file, now);
  // All three must hold for 0. An update that could only refit ends with 1 although ELEMENTS.DAT
  // may have changed, so a script can see that no new sets came in.
  return outcome.written && !withoutSources && radio ? 0 : 1;
}

}  // namespace

// Makes a new command for each call, so settings and arguments of one run do not carry over into
// the next.
int RunImport(const std::vector<std::string>& args, const ImportRun& run) { return ImportCommand(run).Run(args); }

}  // namespace element_import
