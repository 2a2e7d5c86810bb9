#include "passes/command.h"

#include "format/text.h"
#include "passes/options.h"
#include "passes/output.h"

namespace passes {

namespace {

// A record name holds no blank, so blanks around the key are dropped; the key may name
// the record by its bytes or by the characters they show as.
bool Matches(const orbit::Satellite& sat, std::string key) {
  key.erase(0, key.find_first_not_of(' '));
  key.erase(key.find_last_not_of(' ') + 1);
  return format::Upper(sat.SatName) == format::Upper(key) || format::Upper(NameText(sat.SatName)) == format::Upper(key);
}

constexpr const char* kUsage = "usage: passes [--from WHEN] [--days N] [--sat NAME]... [--min-elevation DEG] "
                               "[--format text|csv|json] [--local] (passes --help tells more)";

}  // namespace

std::vector<orbit::Satellite> PickSatellites(const std::vector<orbit::Satellite>& all,
                                             const std::vector<std::string>& keys, std::string& unknown) {
  if (keys.empty()) return all;
  std::vector<orbit::Satellite> picked;
  for (const std::string& key : keys) {
    bool found = false;
    for (const orbit::Satellite& sat : all) found = found || Matches(sat, key);
    if (!found && unknown.empty()) unknown = key;
  }
  for (const orbit::Satellite& sat : all)
    for (const std::string& key : keys)
      if (Matches(sat, key)) {
        picked.push_back(sat);
        break;
      }
  return picked;
}

int RunCommand(const std::vector<std::string>& args, const std::optional<UnixTime>& clockStart,
               const std::string& clockError, UnixTime now, std::ostream& out, std::ostream& err) {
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
  UnixTime from = now;
  if (o.from) {
    from = *o.from;
  } else if (!clockError.empty()) {
    err << "passes: " << clockError << "\n";
    return 2;
  } else if (clockStart) {
    from = *clockStart;
  }

  const Inputs in = ReadInputs(o.elements, o.station);
  if (!in.error.empty()) {
    err << "passes: " << in.error << "\n";
    return 1;
  }
  std::string unknown;
  const std::vector<orbit::Satellite> sats = PickSatellites(in.satellites, o.sats, unknown);
  if (!unknown.empty()) {
    std::string names;
    for (const orbit::Satellite& sat : in.satellites) names += (names.empty() ? "" : ", ") + NameText(sat.SatName);
    err << "passes: --sat " << unknown << ": no satellite of that name in " << o.elements << " (it holds " << names
        << ")\n";
    return 2;
  }
  const PassList list = ListPasses(in.station, sats, from, o.days, o.minElevation);
  for (const LeftOutSet& set : list.leftOut) err << "passes: " << o.elements << ": " << LeftOutText(set) << "; left out\n";
  switch (o.form) {
    case OutputForm::Text:
      out << TextOutput(list, in.station, o.local);
      break;
    case OutputForm::Csv:
      out << CsvOutput(list, o.local);
      err << SteadyLines(list);
      break;
    case OutputForm::Json:
      out << JsonOutput(list);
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
