// passes over arbitrary element files (ELEMENTS.DAT's records, or published sets as
// text): the whole command run as a user runs it, for one day, in each output form.
// It ends (the fuzzer's time limit catches a search that does not), never prints a
// number that is not one (NaN, Inf), and lists no more passes than the satellites'
// revolutions allow.
//
// The input's first byte chooses the form (text, csv, json, ical) and a lowest
// elevation; the rest is the element file. Record names in ELEMENTS.DAT are replaced by
// names of the slot's number, so that no name can look like a number that is not one.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "elements/element_sets.h"
#include "files/element_file.h"
#include "files/station_file.h"
#include "fuzz/fuzz_file.h"
#include "passes/command.h"
#include "tests/support/sample_station.h"

namespace {

const std::string& StationPath() {
  static const std::string path = [] {
    const std::string text = files::StationFileText(test_support::GreenwichStation());
    return fuzz_support::WriteInput("QTH.DAT", reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  }();
  return path;
}

// As passes tells an element file: by its head, the 20 records the readers list.
bool IsText(const std::string& bytes) {
  const std::string_view head = std::string_view(bytes).substr(0, files::kMaxSatellites * files::kRecordSize);
  return !head.empty() && std::none_of(head.begin(), head.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return (b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f') || b == 0x7F;
  });
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// "nan" or "inf" in the text (the folder of the files taken out first: its name is random).
bool ShowsNotANumber(std::string text, const std::string& folder) {
  if (!folder.empty())
    for (std::size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at))
      text.erase(at, folder.size());
  text = Lower(std::move(text));
  return text.find("nan") != std::string::npos || text.find("inf") != std::string::npos;
}

// The revolutions a day of all the satellites in the file, at their fastest over a day,
// and how many satellites there are.
struct Revolutions {
  double perDay = 0;
  double satellites = 0;
};
Revolutions RevolutionsPerDay(const std::string& bytes, bool text) {
  Revolutions sum;
  if (text) {
    for (const elements::PublishedSet& set : elements::ReadElementText(bytes, "ELEMENTS").sets) {
      sum.perDay += std::fabs(set.meanMotion) + 2 * std::fabs(set.meanMotionDot);
      ++sum.satellites;
    }
    return sum;
  }
  for (std::size_t at = 0; at < bytes.size() && at < 20 * files::kRecordSize; at += files::kRecordSize) {
    files::RawRecord raw{};
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), std::min<std::size_t>(files::kRecordSize, bytes.size() - at),
                raw.begin());
    const files::ElementRecord r = files::DecodeElementRecord(raw);
    const double fastest = std::fabs(r.MeanMotion) + std::fabs(r.DecayRate);
    if (std::isfinite(fastest)) sum.perDay += fastest;
    ++sum.satellites;
  }
  return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const char* const kForms[] = {"text", "csv", "json", "ical"};
  const std::string form = kForms[data[0] % 4];
  const std::string minElevation = std::to_string((data[0] >> 2) % 4 * 10);
  std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (!IsText(bytes)) {
    constexpr std::size_t kWidth = files::element_layout::kSatNameWidth;
    for (std::size_t at = 0; at < bytes.size(); at += files::kRecordSize) {
      std::string name = "SAT" + std::to_string(at / files::kRecordSize + 1);
      name.resize(kWidth, ' ');
      const std::size_t n = std::min(kWidth, bytes.size() - at);
      bytes.replace(at, n, name, 0, n);
    }
  }
  // The names written may have taken the only control bytes out: then it is text.
  const bool text = IsText(bytes);
  const std::string path =
      fuzz_support::WriteInput("ELEMENTS.DAT", reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  std::ostringstream out, err;
  const int status = passes::RunCommand({"--elements", path, "--station", StationPath(), "--horizon", "none", "--from",
                                         "2026-11-30 12:00", "--days", "1", "--jobs", "1", "--format", form,
                                         "--min-elevation", minElevation},
                                        [](const char*) -> const char* { return nullptr; }, 0, out, err);
  if (status != 0 && status != 1) __builtin_trap();
  // A published name may hold "inf" (INFINITY-1): such a file's output is only run, not read.
  const bool namesClean = !text || !ShowsNotANumber(bytes, "");
  const std::string& folder = fuzz_support::Folder();
  if (namesClean && (ShowsNotANumber(out.str(), folder) || ShowsNotANumber(err.str(), folder))) __builtin_trap();
  // At most three passes a revolution (an eccentric orbit may climb, sink below the
  // horizon and climb again) and three more a day for the Earth's turn under a slow one,
  // for each satellite; a pass takes at most 20 lines (ical's).
  const Revolutions revolutions = RevolutionsPerDay(bytes, text);
  const std::string shown = out.str();
  const auto lines = static_cast<double>(std::count(shown.begin(), shown.end(), '\n'));
  if (lines > 64 + 20 * (3 * revolutions.perDay + 3 * revolutions.satellites)) __builtin_trap();
  std::remove(path.c_str());
  return 0;
}
