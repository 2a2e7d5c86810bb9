// element-import: the readers of two-line element sets and of OMM in CSV and JSON, and
// every set they give merged into an element file, which must then hold at most 20
// satellites, each readable by the predictor and the tracker.
#include <cstdio>

#include "element-import/importer.h"
#include "elements/omm_reader.h"
#include "elements/record_mapping.h"
#include "elements/tle_reader.h"
#include "files/element_file.h"
#include "fuzz/fuzz_file.h"

namespace {

// Inputs far larger than the fuzzer makes by itself, from a small one:
//   "#deep N\n"   the rest after N opening brackets (JSON nested N deep);
//   "#repeat N\n" a first line, then the rest N times (N up to 64), each "@@@@@" in it
//                 replaced by the five-digit count (N sets of one name with catalogue
//                 numbers of their own). 64 sets are three times the file's 20 slots,
//                 enough to tell a log that grows with the pairs of sets; more would only
//                 slow every input down.
std::string Expand(const std::string& input) {
  auto count = [&](std::size_t from, std::size_t limit, std::size_t& end) {
    std::size_t n = 0;
    end = from;
    while (end < input.size() && input[end] >= '0' && input[end] <= '9' && n <= limit)
      n = n * 10 + static_cast<std::size_t>(input[end++] - '0');
    return n < limit ? n : limit;
  };
  std::size_t end = 0;
  if (input.rfind("#deep ", 0) == 0) {
    const std::size_t n = count(6, 200000, end);
    return std::string(n, '[') + input.substr(end);
  }
  if (input.rfind("#repeat ", 0) == 0) {
    const std::size_t n = count(8, 64, end);
    const std::size_t firstEnd = input.find('\n', end + 1);
    if (firstEnd == std::string::npos) return input;
    std::string out = input.substr(end + 1, firstEnd - end);
    const std::string body = input.substr(firstEnd + 1);
    for (std::size_t k = 0; k < n; ++k) {
      std::string copy = body;
      char digits[8];
      std::snprintf(digits, sizeof digits, "%05zu", k % 100000);
      for (std::size_t at = copy.find("@@@@@"); at != std::string::npos; at = copy.find("@@@@@", at))
        copy.replace(at, 5, digits);
      out += copy;
    }
    return out;
  }
  return input;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = Expand(std::string(reinterpret_cast<const char*>(data), size));
  std::vector<elements::PublishedSet> sets;
  for (auto read : {elements::ReadTleText, elements::ReadOmmCsv, elements::ReadOmmJson}) {
    elements::ReadResult result = read(text, "input");
    for (const auto& problem : result.problems)
      if (problem.what.empty()) __builtin_trap();
    for (auto& set : result.sets) {
      // Every set read is one the orbit model can use.
      if (!(set.meanMotion > 0.0) || !(set.eccentricity >= 0.0f && set.eccentricity < 1.0f) ||
          !(set.epochDay >= 1.0 && set.epochDay < 367.0) || set.epochYear < 0 || set.epochYear > 99 ||
          set.revolution < 0)
        __builtin_trap();
      std::string name = elements::RecordName(set);
      if (name.size() > 10) __builtin_trap();
      (void)elements::ToRecord(set, name, 145.9f);
      sets.push_back(std::move(set));
    }
  }
  std::string path = fuzz_support::WriteInput("IMPORT.DAT", nullptr, 0);
  auto file = files::ElementFile::Open(path);
  if (file) {
    element_import::ImportOptions options;
    options.replaceAll = true;
    options.fit = false;  // the fit has a target of its own (fit_fuzz), a set at a time
    const element_import::ImportOutcome outcome = element_import::Import(sets, options, *file);
    // The log grows with the sets, never with their pairs.
    if (outcome.log.size() > sets.size() + 10) __builtin_trap();
    if (file->ListedCount() > files::kMaxSatellites) __builtin_trap();
    (void)files::ReadSatelliteList(*file, files::kMaxSatellites, [](const files::ListedSatellite&) { return true; });
  }
  std::remove(path.c_str());
  std::remove((path + ".tmp").c_str());
  return 0;
}
