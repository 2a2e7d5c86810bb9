// ELEMENTS.DAT: fixed 62-byte records, slot n (from 1) at byte 62*(n-1). No header.
// Slots 1..20 are used; bytes beyond slot 20 are kept as they are and never loaded.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/file_lock.h"
#include "files/status.h"

namespace files {

constexpr int kMaxSatellites = 20;         // MaxSatellites: slots the editor and predictor use
constexpr int kTrackerMaxSatellites = 8;   // TrackerMaxSatellites: slots the tracker loads
constexpr int kRecordSize = 62;

// Record layout: offsets and widths of the fields.
namespace element_layout {
constexpr int kSatName = 0, kSatNameWidth = 10;
constexpr int kEpochYear = 10;     // Int16LE
constexpr int kEpochDay = 12;      // MbfDouble
constexpr int kInclination = 20;   // MbfSingle
constexpr int kRAAN = 24;          // MbfSingle
constexpr int kEccentricity = 28;  // MbfSingle
constexpr int kArgPerigee = 32;    // MbfSingle
constexpr int kMeanAnomaly = 36;   // MbfSingle
constexpr int kMeanMotion = 40;    // MbfDouble
constexpr int kDecayRate = 48;     // MbfDouble
constexpr int kEpochOrbit = 56;    // Int16LE
constexpr int kBeaconFreq = 58;    // MbfSingle
}  // namespace element_layout

using RawRecord = std::array<std::uint8_t, kRecordSize>;

// The twelve fields of a record. Decoded, SatName is the raw 10-character field;
// written, a shorter name is padded with blanks and a longer one cut after 10.
// EpochYear and EpochOrbit are held as single precision and rounded to the nearest
// integer when written.
struct ElementRecord {
  std::string SatName;
  float EpochYear = 0;       // two-digit year of the epoch (83 = 1983)
  double EpochDay = 0;       // days since 0h UTC of January 0 of the epoch year (1.0 = 1 Jan 0h)
  float Inclination = 0;     // degrees
  float RAAN = 0;            // right ascension of the ascending node at epoch, degrees
  float Eccentricity = 0;
  float ArgPerigee = 0;      // degrees
  float MeanAnomaly = 0;     // degrees
  double MeanMotion = 0;     // revolutions per day
  double DecayRate = 0;      // revolutions per day^2: half the rate of change of the mean motion
  float EpochOrbit = 0;      // orbit number at the epoch; the model counts orbits from perigee
  float BeaconFreq = 0;      // MHz
};

ElementRecord DecodeElementRecord(const RawRecord& raw);
// Refused with a message naming the field when a value does not fit it.
Result<RawRecord> EncodeElementRecord(const ElementRecord& record);

// An empty slot: the first name byte is a blank or a NUL.
bool IsEmptySlot(const RawRecord& raw);
// The name before its first blank, at most 10 characters.
std::string TrimmedName(const RawRecord& raw);
// Ten blanks followed by 52 zero bytes: the empty record the editor writes.
RawRecord EmptyRecord();

// The element file on disk. Every change is written to a temporary file and renamed
// over ELEMENTS.DAT, so a change that touches several slots is all or nothing.
//
// Only slots 1..20 are read into memory; the bytes beyond them (however many) are
// copied through from the file at each write, holes of a sparse file staying holes.
// Writers take turns with a lock on the file (FileLock); a write checks, under the
// lock, that slots 1..20 are still as they were read, so a change made meanwhile by
// another program is never overwritten. A folder, FIFO or device is refused.
class ElementFile {
 public:
  // Opens the file, creating it empty (length 0) when it is missing; the message names
  // the file when it cannot be created or read or is not a regular file. No lock.
  static Result<ElementFile> Open(std::string path = "ELEMENTS.DAT");
  // The same for a read, change and write in one go: the lock is taken first (waiting
  // up to `waitMs` for another writer) and held until the object goes.
  static Result<ElementFile> OpenForChange(std::string path, int waitMs);
  // The records of `bytes`, the content of an ELEMENTS.DAT read already (bytes beyond
  // slot 20 are dropped), as if read from `path`: for reading in memory. A write goes
  // to `path` as for an opened file.
  static ElementFile FromBytes(std::string path, std::string_view bytes);

  const std::string& path() const { return path_; }

  // Slot 1..20; a slot beyond the end of the file reads as 62 zero bytes (so does any
  // other slot number, and the missing bytes of a record cut off by the end of file).
  RawRecord ReadRaw(int slot) const;
  ElementRecord Read(int slot) const;

  // Writes slots together (all or nothing). A slot beyond the end of the file
  // extends it; skipped slots become 62 zero bytes. Bytes beyond slot 20 are kept.
  // A slot outside 1..20 is refused. When the write fails (message naming the file and
  // the system's reason) the file and the copy held here keep their old content.
  // Without the lock of OpenForChange the lock is taken for the write (waiting up to
  // kWriteWaitMs). When slots 1..20 on disk are no longer those read (another program
  // wrote the file), nothing is written and the status says `changed`: Reload, then
  // decide again.
  Status WriteRaw(const std::vector<std::pair<int, RawRecord>>& slots);
  Status Write(int slot, const ElementRecord& record);

  // The editor's rule: slots before the first empty one (0..20).
  int ListedCount() const;

  // Re-reads the file from disk (after another writer).
  Status Reload();

  // How long a write waits for another writer's lock.
  static constexpr int kWriteWaitMs = 5000;

 private:
  std::string path_;
  std::string slots_;  // bytes of slots 1..20 (fewer at the end of the file) as last read or written
  std::optional<FileLock> lock_;
};

// One satellite of the readers' list.
struct ListedSatellite {
  int slot = 0;
  std::string name;  // TrimmedName
  ElementRecord record;
};

// The readers' rule: slots 1..limit, stopping at an empty slot or a record named
// "END". `accept` is called for each satellite as soon as it has been stored; when it
// returns false the scan stops there and `refused` holds that satellite.
struct SatelliteList {
  std::vector<ListedSatellite> satellites;
  bool stopped = false;         // true when `accept` refused a satellite
  ListedSatellite refused;      // the satellite refused, when stopped
};
template <class Accept>
SatelliteList ReadSatelliteList(const ElementFile& file, int limit, Accept accept) {
  SatelliteList list;
  for (int slot = 1; slot <= limit; ++slot) {
    RawRecord raw = file.ReadRaw(slot);
    if (IsEmptySlot(raw)) break;
    std::string name = TrimmedName(raw);
    if (name == "END") break;
    ListedSatellite sat{slot, name, DecodeElementRecord(raw)};
    if (!accept(sat)) {
      list.stopped = true;
      list.refused = sat;
      break;
    }
    list.satellites.push_back(std::move(sat));
  }
  return list;
}

}  // namespace files
