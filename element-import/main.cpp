// element-import: brings two-line element sets and OMM records into ELEMENTS.DAT.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "element-import/importer.h"
#include "element-import/omm_reader.h"
#include "element-import/tle_reader.h"
#include "files/element_file.h"

namespace {

const char* kHelp =
    "Usage: element-import [--sat KEY]... [--beacon KEY=MHZ]... [--name KEY=NAME]...\n"
    "                      [--replace-all] FILE...\n"
    "\n"
    "Brings published element sets into ELEMENTS.DAT in the current folder, for the\n"
    "predictor and the tracker. FILE holds two-line element sets (with or without name\n"
    "lines, CR LF or LF, Alpha-5 catalogue numbers too) or OMM records in CSV or JSON,\n"
    "as the usual element sources publish them; '-' reads standard input.\n"
    "\n"
    "  --sat KEY         import only these satellites (default: every set in the files);\n"
    "                    KEY is a catalogue number or a name: the published name, its\n"
    "                    designator such as SO-50, or the record name, in any letter case\n"
    "  --beacon KEY=MHZ  the beacon frequency for a satellite; otherwise the frequency of\n"
    "                    the record of the same name is kept, else 0\n"
    "  --name KEY=NAME   the record name for a satellite (letters and digits, at most 10)\n"
    "  --replace-all     start from an empty ELEMENTS.DAT instead of merging\n"
    "\n"
    "Record names are made of letters and digits, at most 10: the designator in\n"
    "parentheses when the name has one (\"SAUDISAT 1C (SO-50)\" gives SO50), else the\n"
    "name before any parenthesis (\"ISS (ZARYA)\" gives ISS). A set whose record name\n"
    "is already in the file replaces that record in its slot; new ones are appended.\n"
    "The file holds at most 20 satellites: when more would be needed, nothing is written.\n"
    "Each TLE line's checksum and format are checked; a bad set is skipped with its file\n"
    "and line, the others are still imported.\n"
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
    "The decay rate stored is the first derivative of the mean motion divided by two,\n"
    "as published (rev/day^2). ELEMENTS.DAT is replaced in one step, never half written.\n"
    "Exit status: 0 when ELEMENTS.DAT was written, 1 when nothing could be imported,\n"
    "2 for a usage error.\n";

bool ReadInput(const std::string& name, std::string& text, std::string& error) {
  std::ostringstream s;
  if (name == "-") {
    s << std::cin.rdbuf();
    text = s.str();
    return true;
  }
  std::ifstream in(name, std::ios::binary);
  if (!in) {
    error = name + ": cannot be read: " + std::strerror(errno);
    return false;
  }
  s << in.rdbuf();
  text = s.str();
  return true;
}

elementimport::ReadResult ReadAny(const std::string& text, const std::string& file) {
  std::size_t first = text.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
  if (first != std::string::npos && (text[first] == '[' || text[first] == '{'))
    return elementimport::ReadOmmJson(text, file);
  std::string head = text.substr(0, text.find('\n'));
  if (head.find("NORAD_CAT_ID") != std::string::npos || head.find("OBJECT_NAME") != std::string::npos)
    return elementimport::ReadOmmCsv(text, file);
  return elementimport::ReadTleText(text, file);
}

bool SplitPair(const std::string& arg, std::string& key, std::string& value) {
  std::size_t eq = arg.rfind('=');
  if (eq == std::string::npos || eq == 0 || eq + 1 == arg.size()) return false;
  key = arg.substr(0, eq);
  value = arg.substr(eq + 1);
  return true;
}

int Usage(const std::string& what) {
  std::cerr << "element-import: " << what << "\nTry 'element-import --help'.\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  elementimport::ImportOptions options;
  std::vector<std::string> inputs;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v, key, val;
    if (a == "--help" || a == "-h") {
      std::cout << kHelp;
      return 0;
    } else if (a == "--sat") {
      if (!value(v)) return Usage("--sat needs a KEY");
      options.sats.push_back(v);
    } else if (a == "--beacon") {
      if (!value(v) || !SplitPair(v, key, val)) return Usage("--beacon needs KEY=MHZ");
      char* end = nullptr;
      float mhz = std::strtof(val.c_str(), &end);
      if (end == val.c_str() || *end != '\0' || !(mhz > -1e30f && mhz < 1e30f))
        return Usage("--beacon " + v + ": \"" + val + "\" is not a frequency in MHz");
      options.beacons.push_back({key, mhz});
    } else if (a == "--name") {
      if (!value(v) || !SplitPair(v, key, val)) return Usage("--name needs KEY=NAME");
      options.names.push_back({key, val});
    } else if (a == "--replace-all") {
      options.replaceAll = true;
    } else if (a.size() > 1 && a[0] == '-' && a != "-") {
      return Usage("unknown option " + a);
    } else {
      inputs.push_back(a);
    }
  }
  if (inputs.empty()) return Usage("no FILE given");

  std::vector<elementimport::PublishedSet> sets;
  bool readProblem = false;
  for (const auto& name : inputs) {
    std::string text, error;
    if (!ReadInput(name, text, error)) {
      std::cerr << error << "\n";
      readProblem = true;
      continue;
    }
    std::string label = name == "-" ? "standard input" : name;
    auto result = ReadAny(text, label);
    for (const auto& p : result.problems) std::cerr << "skipped: " << p.Text() << "\n";
    if (result.sets.empty() && result.problems.empty()) std::cerr << label << ": holds no element set\n";
    sets.insert(sets.end(), result.sets.begin(), result.sets.end());
  }
  (void)readProblem;

  auto file = files::ElementFile::Open("ELEMENTS.DAT");
  if (!file) {
    std::cerr << file.message << "\n";
    return 1;
  }
  auto outcome = elementimport::Import(sets, options, *file);
  for (const auto& line : outcome.log) std::cout << line << "\n";
  return outcome.written ? 0 : 1;
}
