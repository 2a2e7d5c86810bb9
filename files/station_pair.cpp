/*
 * Keeps the station file and the map drawn for it together. WriteStationPair stamps the station's
 * map values into the map buffer, writes the map, then the station file, and undoes the map if the
 * second write fails. Readers compare that stamp with the values in the station file through
 * CheckStationPair. The two sides meet in a lock on the station file: the writer holds it
 * exclusively during the save, and ReadAsPair waits on it after a failed check before reading
 * again.
 */
#include "files/station_pair.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include "file_read/file_read.h"
#include "format/format.h"

namespace files {
namespace {

// The blank at the end belongs to the lead. A map whose area does not begin with exactly this text
// counts as having no record and passes the check.
constexpr const char* kRecordLead = "QTH.DAT map ";

// Serves both the record and the comparison, which is between texts. A change of the number format
// here would make maps already saved disagree with their unchanged station file.
std::string MapValuesText(float split, float low, float high) {
  return format::PlainNumber(split) + "," + format::PlainNumber(low) + "," + format::PlainNumber(high);
}

// The most of an old MAP.DAT kept in memory to put it back: a map and some.
constexpr std::size_t kOldMapLimit = 2 * static_cast<std::size_t>(kMapFileSize);

constexpr int kPollMs = 5;

// The pause is given in nanoseconds alone, so ms must stay below 1000. A signal may end it early,
// which only brings the next try forward.
void Sleep(int ms) {
  timespec pause{0, static_cast<long>(ms) * 1'000'000L};
  nanosleep(&pause, nullptr);
}

// A lock of `kind` (LOCK_SH, LOCK_EX) on the file at `path`, taken within `waitMs`;
// never creates the file. `waited` tells whether another program held it first.
class PairLock {
 public:
  PairLock(const std::string& path, int kind, int waitMs) {
    // O_NONBLOCK keeps the open from hanging on a FIFO at the path. When the open fails, no lock
    // is held and waited() stays false.
    fd_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) return;
    for (int waited = 0; flock(fd_, kind | LOCK_NB) != 0; waited += kPollMs) {
      // Only a lock held elsewhere or an interrupted call is tried again; other errors give up at
      // once. The wait is counted in pauses: 3000 ms at 5 ms each is 600 of them, and a waitMs of
      // 0 means a single try.
      if ((errno != EWOULDBLOCK && errno != EINTR) || waited >= waitMs) {
        close(fd_);
        fd_ = -1;
        return;
      }
      waited_ = true;
      Sleep(kPollMs);
    }
  }
  ~PairLock() {
    // Closing the descriptor releases the lock.
    if (fd_ >= 0) close(fd_);
  }
  PairLock(const PairLock&) = delete;
  PairLock& operator=(const PairLock&) = delete;
  bool waited() const { return waited_; }

 private:
  int fd_ = -1;
  bool waited_ = false;
};

}  // namespace

MapBuffer WithPairRecord(MapBuffer buffer, const MapSettings& drawnFor) {
  const std::string text =
      kRecordLead + MapValuesText(drawnFor.MapSplitLong, drawnFor.MapXBaseLow, drawnFor.MapXBaseHigh);
  // The whole area is cleared first, since PairRecordText refuses a record with anything but NULs
  // after its text. At most 191 of the 192 bytes are then copied, so a NUL always ends it.
  // "QTH.DAT map 180,320,948" takes 23 bytes and leaves 169 NULs.
  std::fill(buffer.begin() + kPairRecordOffset, buffer.begin() + kPairRecordOffset + kPairRecordSize, 0);
  std::memcpy(buffer.data() + kPairRecordOffset, text.data(),
              std::min<std::size_t>(text.size(), kPairRecordSize - 1));
  return buffer;
}

std::string PairRecordText(const MapBuffer& buffer) {
  const char* begin = reinterpret_cast<const char*>(buffer.data()) + kPairRecordOffset;
  const std::string area(begin, kPairRecordSize);
  const std::size_t lead = std::strlen(kRecordLead);
  const std::size_t end = area.find('\0');
  // A record needs the lead, at least one character after it, a NUL to end it and nothing but NULs
  // from there on.
  if (area.compare(0, lead, kRecordLead) != 0 || end == std::string::npos || end == lead ||
      area.find_first_not_of('\0', end) != std::string::npos)
    return {};
  return area.substr(lead, end - lead);
}

Status CheckStationPair(const std::string& stationPath, const StationParameters& station,
                        const std::string& mapPath, const MapBuffer& map) {
  const std::string recorded = PairRecordText(map);
  if (recorded.empty()) return Status::Ok();
  const std::string held = MapValuesText(station.MapSplitLong, station.MapXBaseLow, station.MapXBaseHigh);
  if (recorded == held) return Status::Ok();
  return Status::Error(mapPath + " was drawn for the map values " + recorded + ", but " + stationPath + " holds " + held +
                       ": the two do not belong together (was the station set-up stopped?). Run the "
                       "station set-up again.");
}

Status CheckStationPairFiles(const std::string& stationPath, const std::string& mapPath) {
  // Seven values reach as far as the column bases; the map color, the eighth, plays no part in the
  // check.
  const StationRead station = ReadStationFile(stationPath, 7);  // up to the map values
  if (station.outcome != StationRead::Outcome::Ok) return Status::Ok();
  const MapRead map = ReadMapImage(mapPath);
  if (map.outcome != MapRead::Outcome::Ok) return Status::Ok();
  return CheckStationPair(stationPath, station.params, mapPath, map.buffer);
}

Status ReadAsPair(const std::string& stationPath, const std::function<Status()>& readPair, int waitMs) {
  Status checked = readPair();
  if (checked) return checked;
  // Shared, so that several readers can hold it together. It is taken only after a failed check,
  // and readPair must read both files afresh, for its second result is the one returned.
  const PairLock save(stationPath, LOCK_SH, waitMs);
  return save.waited() ? readPair() : checked;
}

PairSave WriteStationPair(const std::string& stationPath, const std::string& mapPath,
                          const StationParameters& station, const MapBuffer& map) {
  PairSave out;
  // Readers that open the old QTH.DAT while the pair is half saved wait on this lock
  // (ReadAsPair); it goes when the new QTH.DAT has taken the name.
  const PairLock saving(stationPath, LOCK_EX, kPairSaveWaitMs);
  // The old MAP.DAT, to put back if QTH.DAT cannot be written.
  const file_read::FileBytes oldMap = file_read::ReadFileHead(mapPath, kOldMapLimit);

  // The record is made from the same station that is written below, so the two files agree once
  // both are in place.
  const MapSettings drawnFor{station.MapSplitLong, station.MapXBaseLow, station.MapXBaseHigh};
  if (Status saved = WriteMapImage(mapPath, WithPairRecord(map, drawnFor)); !saved) {
    out.outcome = PairSave::Outcome::MapNotWritten;
    out.message = saved.message;
    return out;
  }
  // From here the new map is in place, so a failure must undo it as well as report.
  Status written = WriteStationFile(stationPath, station);
  if (written) return out;

  out.message = written.message;
  Status restored = Status::Ok();
  // An old map longer than kOldMapLimit was read only in part; putting that back would shorten it,
  // so it goes to the last branch and the new map stays.
  if (oldMap.outcome == file_read::FileBytes::Outcome::Ok && !oldMap.cut()) {
    restored = ReplaceFileAtomically(mapPath, oldMap.bytes);
  } else if (oldMap.outcome == file_read::FileBytes::Outcome::Missing) {
    // A map that is already gone counts as removed.
    if (unlink(mapPath.c_str()) != 0 && errno != ENOENT)
      restored = Status::Error(mapPath + ": " + std::strerror(errno));
  } else {
    restored = Status::Error("the old " + mapPath + " could not be read");
  }
  out.outcome = restored ? PairSave::Outcome::StationNotWritten : PairSave::Outcome::StationNotWrittenMapLeft;
  out.restoreMessage = restored.message;
  return out;
}

}  // namespace files
