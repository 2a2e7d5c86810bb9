// Element records and files for the editor's tests.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "files/element_file.h"

namespace editor_test {

using files::ElementRecord;

// Three satellites of an ordinary file, and the new one the scripts type.
inline const ElementRecord kAO10{"AO10",  86,     150.12345678, 26.0512f, 149.2343f, .6012f,
                                 196.3456f, 99.7f, 2.05878001, 1.2e-6,   2345,      145.81f};
inline const ElementRecord kUO9{"UO9",  86,     151.5,  97.6f, 210.1f, .0003f,
                                80.2f, 280.0f, 15.289, 5e-5,  24000,  145.825f};
inline const ElementRecord kRS5{"RS5",  86,     149.25,  82.95f, 300.5f, .0011f,
                                120.0f, 240.0f, 12.0478, 0.0,    20111,  29.33f};
inline const ElementRecord kFO12{"FO12", 87,   100.5, 50,   10.25f, .001f,
                                 90,     270,  12.5,  1e-7, 1234,   435.8f};
// The keys that type kFO12's numbers, row 4 to row 14.
inline const std::string kFO12Numbers = "87\n100.5\n50\n10.25\n.001\n90\n270\n12.5\n1E-7\n1234\n435.8\n";
// Enter on each of the eleven number rows: every value kept.
inline const std::string kKeepNumbers(11, '\n');

inline std::string Bytes(const ElementRecord& record) {
  files::Result<files::RawRecord> raw = files::EncodeElementRecord(record);
  EXPECT_TRUE(raw) << raw.message;
  if (!raw) return std::string(files::kRecordSize, '\0');
  return std::string(reinterpret_cast<const char*>(raw->data()), raw->size());
}

inline std::string Bytes(std::initializer_list<ElementRecord> records) {
  std::string bytes;
  for (const ElementRecord& r : records) bytes += Bytes(r);
  return bytes;
}

// Slots that were never written.
inline std::string ZeroSlots(std::size_t count) { return std::string(files::kRecordSize * count, '\0'); }

// The empty record the editor writes: ten blanks, then zeros.
inline std::string EmptySlot() {
  files::RawRecord raw = files::EmptyRecord();
  return std::string(reinterpret_cast<const char*>(raw.data()), raw.size());
}

inline ElementRecord Named(ElementRecord record, std::string name) {
  record.SatName = std::move(name);
  return record;
}

inline std::string ThreeSatellites() { return Bytes({kAO10, kUO9, kRS5}); }

// Twenty satellites SAT01..SAT20, each with its slot as Epoch Orbit No.
inline std::string TwentySatellites() {
  std::string bytes;
  for (int i = 1; i <= 20; ++i) {
    ElementRecord r = kAO10;
    r.SatName = (i < 10 ? "SAT0" : "SAT") + std::to_string(i);
    r.EpochOrbit = static_cast<float>(i);
    bytes += Bytes(r);
  }
  return bytes;
}

inline std::string Slot(const std::string& file, int slot) {
  return file.substr(static_cast<std::size_t>(files::kRecordSize) * static_cast<std::size_t>(slot - 1),
                     files::kRecordSize);
}

}  // namespace editor_test
