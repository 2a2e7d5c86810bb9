// element-import: the readers of two-line element sets and of OMM in CSV and JSON, and
// every set they give merged into an element file, which must then hold at most 20
// satellites, each readable by the predictor and the tracker.
#include <cstdio>

#include "element-import/importer.h"
#include "element-import/omm_reader.h"
#include "element-import/record_mapping.h"
#include "element-import/tle_reader.h"
#include "files/element_file.h"
#include "fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<element_import::PublishedSet> sets;
  for (auto read : {element_import::ReadTleText, element_import::ReadOmmCsv, element_import::ReadOmmJson}) {
    element_import::ReadResult result = read(text, "input");
    for (const auto& problem : result.problems)
      if (problem.what.empty()) __builtin_trap();
    for (auto& set : result.sets) {
      std::string name = element_import::RecordName(set);
      if (name.size() > 10) __builtin_trap();
      (void)element_import::ToRecord(set, name, 145.9f);
      sets.push_back(std::move(set));
    }
  }
  std::string path = fuzzsupport::WriteInput("IMPORT.DAT", nullptr, 0);
  auto file = files::ElementFile::Open(path);
  if (file) {
    element_import::ImportOptions options;
    options.replaceAll = true;
    (void)element_import::Import(sets, options, *file);
    if (file->ListedCount() > files::kMaxSatellites) __builtin_trap();
    (void)files::ReadSatelliteList(*file, files::kMaxSatellites, [](const files::ListedSatellite&) { return true; });
  }
  std::remove(path.c_str());
  std::remove((path + ".tmp").c_str());
  return 0;
}
