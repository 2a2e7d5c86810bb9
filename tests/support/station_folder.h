// Station folders for the tests: ELEMENTS.DAT written from the model's satellites as the
// programs write it, and QTH.DAT of a station.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "files/element_file.h"
#include "files/station_file.h"
#include "orbit/satellite.h"
#include "tests/support/sample_station.h"

namespace test_support {

// ELEMENTS.DAT at `path` holding `records` (or `sats`) in slots 1, 2, ... through the
// file's encoding; a record the file cannot hold fails the test.
void WriteElementFile(const std::filesystem::path& path, const std::vector<files::ElementRecord>& records);
void WriteElementFile(const std::filesystem::path& path, const std::vector<orbit::Satellite>& sats);

// A fresh folder (FreshFolder) with ELEMENTS.DAT of `sats` and QTH.DAT of `station`.
std::filesystem::path StationFolder(const std::string& name, const std::vector<orbit::Satellite>& sats,
                                    const files::StationParameters& station = GreenwichStation());

}  // namespace test_support
