/*
 * Builds the data files a program run needs in a fresh folder. Satellites become records, records
 * become raw slots, and these go to the element file in one write; the station file follows.
 * Failures are reported through the test framework, not returned to the caller.
 */
#include "tests/support/station_folder.h"

#include <gtest/gtest.h>

#include <utility>

#include "files/element_file.h"
#include "files/satellite_table.h"
#include "tests/support/run_program.h"

namespace test_support {

void WriteElementFile(const std::filesystem::path& path, const std::vector<files::ElementRecord>& records) {
  files::Result<files::ElementFile> opened = files::ElementFile::Open(path.string());
  ASSERT_TRUE(opened) << opened.message;
  // Every record is encoded before any is written, so one that fails leaves no partial set of
  // slots.
  std::vector<std::pair<int, files::RawRecord>> slots;
  for (const files::ElementRecord& r : records) {
    const files::Result<files::RawRecord> raw = files::EncodeElementRecord(r);
    ASSERT_TRUE(raw) << r.SatName << ": " << raw.message;
    // The size before the insertion plus 1 gives slots 1, 2, 3.
    slots.emplace_back(static_cast<int>(slots.size()) + 1, *raw);
  }
  const files::Status written = opened->WriteRaw(slots);
  ASSERT_TRUE(written.ok) << written.message;
}

void WriteElementFile(const std::filesystem::path& path, const std::vector<orbit::Satellite>& sats) {
  std::vector<files::ElementRecord> records;
  for (const orbit::Satellite& s : sats) records.push_back(files::ToRecord(s));
  WriteElementFile(path, records);
}

std::filesystem::path StationFolder(const std::string& name, const std::vector<orbit::Satellite>& sats,
                                    const files::StationParameters& station) {
  const std::filesystem::path folder = FreshFolder(name);
  WriteElementFile(folder / "ELEMENTS.DAT", sats);
  const files::Status written = files::WriteStationFile((folder / "QTH.DAT").string(), station);
  // ASSERT_TRUE needs a void function; after a failure here the folder is still returned.
  EXPECT_TRUE(written.ok) << written.message;
  return folder;
}

}  // namespace test_support
