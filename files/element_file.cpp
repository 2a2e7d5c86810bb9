/*
 * Converts records to and from their fixed byte layout and keeps the file's satellite slots in
 * memory as raw bytes. Reads are served from that copy alone. A write changes a second copy,
 * compares the first with the disk under a lock, replaces the file and only then adopts the new
 * bytes. An object from OpenForChange holds its lock throughout, while one from Open or FromBytes
 * locks for each write, so another program may get in between; the write then returns Changed, and
 * Reload must come before a new try.
 */
#include "files/element_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/mbf.h"
#include "file_read/file_read.h"
#include "file_read/write_target.h"
#include "files/replace_file.h"
#include "format/text.h"

namespace files {
namespace {

using namespace element_layout;

// Copying through memcpy lets a field start at any offset, aligned or not. The offset is not
// checked: offset + N must stay within the record.
template <std::size_t N>
std::array<std::uint8_t, N> Bytes(const RawRecord& raw, int offset) {
  std::array<std::uint8_t, N> b{};
  std::memcpy(b.data(), raw.data() + offset, N);
  return b;
}

template <std::size_t N>
void Put(RawRecord& raw, int offset, const std::array<std::uint8_t, N>& b) {
  std::memcpy(raw.data() + offset, b.data(), N);
}

// Encodes one field into the record, or names the field in the message.
template <class R>
bool PutField(RawRecord& raw, int offset, const R& result, const char* field,
              std::string& message) {
  if (!result) {
    message = std::string(field) + " " + result.message;
    return false;
  }
  Put(raw, offset, *result);
  return true;
}

// The part of the file this class interprets. Whatever lies beyond it is carried over unchanged by
// CopyTail on each write.
constexpr std::size_t kSlotBytes = static_cast<std::size_t>(kRecordSize) * kMaxSatellites;

// Slots 1..20 of the file at `path`, which is created empty when missing.
Result<std::string> LoadSlots(const std::string& path) {
  file_read::FileBytes file = file_read::ReadFileHead(path, kSlotBytes);
  if (file.outcome == file_read::FileBytes::Outcome::Missing) {
    // Never through a link: one that leads nowhere is refused by name.
    if (const file_read::WriteTarget target = file_read::ResolveWriteTarget(path); !target.problem.empty())
      return Result<std::string>::Error(target.problem);
    // Without O_TRUNC, a file that another program made since the first read is opened and keeps
    // its contents. O_NOFOLLOW refuses a link put there after the check above, and O_NONBLOCK
    // keeps a FIFO from stalling the open.
    const int fd = open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return Result<std::string>::Error(path + " cannot be created: " + std::strerror(errno));
    close(fd);
    file = file_read::ReadFileHead(path, kSlotBytes);  // what stands there now, another writer's file perhaps
  }
  if (file.outcome == file_read::FileBytes::Outcome::NotAFile)
    return Result<std::string>::Error(path + " cannot be read: it " + file.problem);
  if (file.outcome != file_read::FileBytes::Outcome::Ok)
    return Result<std::string>::Error(path + " cannot be read: " + std::strerror(file.error));
  return Result<std::string>::Of(std::move(file.bytes));
}

// Returns 0 or the errno of the failure. pwrite may take fewer bytes than asked: of 100 bytes for
// offset 40, a first call that writes 60 leaves 40 for offset 100.
int WriteAt(int fd, const char* p, std::size_t n, off_t at) {
  while (n > 0) {
    ssize_t w = pwrite(fd, p, n, at);
    if (w < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    p += w;
    at += w;
    n -= static_cast<std::size_t>(w);
  }
  return 0;
}

// Copies bytes [start, end) of `from` to the same offsets of `to`, leaving out holes
// and blocks of zeros (they read as zeros once the file is given its length), so a
// sparse file stays sparse and a large one is never held in memory.
int CopyTail(int from, int to, off_t start, off_t end) {
  // When the file ends within the slots, start is not below end and nothing is copied. The lseek
  // calls move the position of `from`, which does no harm because pread and pwrite take their own
  // offsets.
  char buf[65536];
  off_t pos = start;
  while (pos < end) {
    off_t data = lseek(from, pos, SEEK_DATA);
    if (data < 0 && errno == ENXIO) break;  // only a hole up to the end
    if (data < 0) data = pos;               // no hole information: copy everything
    if (data >= end) break;
    off_t hole = lseek(from, data, SEEK_HOLE);
    // Also the way out when holes cannot be asked for: the data then counts as reaching to the
    // end. With data from 4096, a hole at 8192 and the end at 9000, only 4096 to 8192 is read.
    if (hole < 0 || hole > end) hole = end;
    for (off_t at = data; at < hole;) {
      std::size_t want = static_cast<std::size_t>(std::min<off_t>(static_cast<off_t>(sizeof buf), hole - at));
      ssize_t n = pread(from, buf, want, at);
      if (n < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      if (n == 0) return EIO;  // the file became shorter under the lock: never expected
      std::size_t got = static_cast<std::size_t>(n);
      // Tested for each block read, at most 64 KiB, so zeros are left out only where they fill a
      // whole block.
      bool zeros = std::all_of(buf, buf + got, [](char c) { return c == 0; });
      if (!zeros)
        if (int err = WriteAt(to, buf, got, at); err != 0) return err;
      at += n;
    }
    pos = hole;
  }
  return 0;
}

}  // namespace

ElementRecord DecodeElementRecord(const RawRecord& raw) {
  ElementRecord r;
  // The name keeps its full width, padding included; TrimmedName gives it without.
  r.SatName.assign(reinterpret_cast<const char*>(raw.data()) + kSatName, kSatNameWidth);
  r.EpochYear = DecodeInt16LE(Bytes<2>(raw, kEpochYear));
  r.EpochDay = DecodeMbfDouble(Bytes<8>(raw, kEpochDay));
  r.Inclination = DecodeMbfSingle(Bytes<4>(raw, kInclination));
  r.RAAN = DecodeMbfSingle(Bytes<4>(raw, kRAAN));
  r.Eccentricity = DecodeMbfSingle(Bytes<4>(raw, kEccentricity));
  r.ArgPerigee = DecodeMbfSingle(Bytes<4>(raw, kArgPerigee));
  r.MeanAnomaly = DecodeMbfSingle(Bytes<4>(raw, kMeanAnomaly));
  r.MeanMotion = DecodeMbfDouble(Bytes<8>(raw, kMeanMotion));
  r.DecayRate = DecodeMbfDouble(Bytes<8>(raw, kDecayRate));
  r.EpochOrbit = DecodeInt16LE(Bytes<2>(raw, kEpochOrbit));
  r.BeaconFreq = DecodeMbfSingle(Bytes<4>(raw, kBeaconFreq));
  return r;
}

Result<RawRecord> EncodeElementRecord(const ElementRecord& record) {
  // The record starts as zeros, so a byte that no field covers has a fixed value.
  RawRecord raw{};
  const std::string name = format::PaddedName(record.SatName, kSatNameWidth);
  std::copy(name.begin(), name.end(), raw.begin() + kSatName);
  // Field names as the editor labels them.
  std::string m;
  // The chain stops at the first field that cannot be encoded, so the message names that one and
  // the half-filled record is dropped.
  bool ok = PutField(raw, kEpochYear, EncodeInt16LE(record.EpochYear), "Epoch Year", m) &&
            PutField(raw, kEpochDay, EncodeMbfDouble(record.EpochDay), "Epoch Day", m) &&
            PutField(raw, kInclination, EncodeMbfSingle(record.Inclination), "Inclination", m) &&
            PutField(raw, kRAAN, EncodeMbfSingle(record.RAAN), "R.A.A.N.", m) &&
            PutField(raw, kEccentricity, EncodeMbfSingle(record.Eccentricity), "Eccentricity",
                     m) &&
            PutField(raw, kArgPerigee, EncodeMbfSingle(record.ArgPerigee), "Arg. Of Perigee",
                     m) &&
            PutField(raw, kMeanAnomaly, EncodeMbfSingle(record.MeanAnomaly), "Mean Anomaly",
                     m) &&
            PutField(raw, kMeanMotion, EncodeMbfDouble(record.MeanMotion), "Mean Motion", m) &&
            PutField(raw, kDecayRate, EncodeMbfDouble(record.DecayRate), "Decay Rate", m) &&
            PutField(raw, kEpochOrbit, EncodeInt16LE(record.EpochOrbit), "Epoch Orbit No.", m) &&
            PutField(raw, kBeaconFreq, EncodeMbfSingle(record.BeaconFreq), "Beacon Freq.", m);
  if (!ok) return Result<RawRecord>::Error(m);
  return Result<RawRecord>::Of(raw);
}

// A zero is what ReadRaw gives for a slot past the end of the file; a blank is what EmptyRecord
// puts in the name.
bool IsEmptySlot(const RawRecord& raw) { return raw[0] == ' ' || raw[0] == 0; }

// Ends at the first blank, not at the last one: a name stored as "AO 7" gives "AO".
std::string TrimmedName(const RawRecord& raw) {
  std::string name;
  for (std::size_t i = 0; i < kSatNameWidth && raw[kSatName + i] != ' '; ++i)
    name += static_cast<char>(raw[kSatName + i]);
  return name;
}

RawRecord EmptyRecord() {
  RawRecord raw{};
  for (std::size_t i = 0; i < kSatNameWidth; ++i) raw[kSatName + i] = ' ';
  return raw;
}

Result<ElementFile> ElementFile::Open(std::string path) {
  RemoveStaleTemporaryFiles(path);
  Result<std::string> slots = LoadSlots(path);
  if (!slots) return Result<ElementFile>::Error(slots.message);
  ElementFile file;
  file.path_ = std::move(path);
  file.slots_ = std::move(*slots);
  return Result<ElementFile>::Of(std::move(file));
}

// Touches no file. A later write still compares these bytes with the disk, so it succeeds only if
// the file at `path` holds the same slots.
ElementFile ElementFile::FromBytes(std::string path, std::string_view bytes) {
  ElementFile file;
  file.path_ = std::move(path);
  file.slots_ = std::string(bytes.substr(0, kSlotBytes));
  return file;
}

Result<ElementFile> ElementFile::OpenForChange(std::string path, int waitMs) {
  RemoveStaleTemporaryFiles(path);
  Result<FileLock> lock = FileLock::Acquire(path, waitMs);
  if (!lock) return Result<ElementFile>::Error(lock.message);
  ElementFile file;
  // Read only after the lock is held, so the slots cannot be out of date with respect to another
  // program that takes the same lock.
  if (!file_read::ReadHeadOf(lock->fd(), kSlotBytes, file.slots_))
    return Result<ElementFile>::Error(path + " cannot be read: " + std::strerror(errno));
  file.path_ = std::move(path);
  file.lock_.emplace(std::move(*lock));
  return Result<ElementFile>::Of(std::move(file));
}

// A slot out of range or past the end gives a record of zeros, which IsEmptySlot takes as empty,
// so callers need no bounds check.
RawRecord ElementFile::ReadRaw(int slot) const {
  RawRecord raw{};
  if (slot < 1 || slot > kMaxSatellites) return raw;
  std::size_t offset = static_cast<std::size_t>(kRecordSize) * static_cast<std::size_t>(slot - 1);
  if (offset >= slots_.size()) return raw;
  std::size_t n = std::min<std::size_t>(kRecordSize, slots_.size() - offset);
  std::memcpy(raw.data(), slots_.data() + offset, n);  // a cut-off last record: rest zero
  return raw;
}

ElementRecord ElementFile::Read(int slot) const { return DecodeElementRecord(ReadRaw(slot)); }

// All the slots are written or none: a bad slot number returns before the lock is taken, and a
// failure at any step leaves slots_ as it was. If a slot is listed twice, the later entry wins.
Status ElementFile::WriteRaw(const std::vector<std::pair<int, RawRecord>>& slots) {
  std::string copy = slots_;
  for (const auto& [slot, raw] : slots) {
    if (slot < 1 || slot > kMaxSatellites)
      return Status::Error(path_ + ": slot " + std::to_string(slot) + " is outside 1 to " +
                           std::to_string(kMaxSatellites));
    std::size_t offset = static_cast<std::size_t>(kRecordSize) * static_cast<std::size_t>(slot - 1);
    // Slots skipped over are filled with zeros and count as empty: writing slot 5 of a file with
    // two records leaves 3 and 4 empty, so ListedCount still gives 2.
    if (copy.size() < offset + kRecordSize) copy.resize(offset + kRecordSize, '\0');
    std::memcpy(copy.data() + offset, raw.data(), kRecordSize);
  }

  // Declared outside the block so that a lock taken here lasts until the file has been replaced.
  std::optional<FileLock> forThisWrite;
  if (!lock_) {
    Result<FileLock> lock = FileLock::Acquire(path_, kWriteWaitMs);
    if (!lock) return Status::Error(lock.message);
    forThisWrite.emplace(std::move(*lock));
  }
  FileLock& lock = lock_ ? *lock_ : *forThisWrite;

  // What is on disk now, under the lock: the change is made to the slots as read.
  std::string current;
  struct stat st {};
  if (!file_read::ReadHeadOf(lock.fd(), kSlotBytes, current) || fstat(lock.fd(), &st) != 0)
    return Status::Error(path_ + " cannot be read: " + std::strerror(errno));
  // Only the slots are compared. A change beyond them is no conflict, because the tail is copied
  // from the file as it stands now.
  if (current != slots_)
    return Status::Changed(path_ + " was changed by another program since it was read");

  const off_t oldSize = st.st_size;
  const int from = lock.fd();
  Status s = ReplaceFile(
      path_,
      [&](int fd) {
        if (int err = WriteAt(fd, copy.data(), copy.size(), 0); err != 0) return err;
        if (int err = CopyTail(from, fd, static_cast<off_t>(kSlotBytes), oldSize); err != 0) return err;
        // Comes after the copying, because holes and zero blocks left out at the end would
        // otherwise make the file too short. The larger length keeps a long tail and also lets a
        // short file grow.
        if (ftruncate(fd, std::max(static_cast<off_t>(copy.size()), oldSize)) != 0) return errno;
        return 0;
      },
      &lock);
  if (!s) return s;
  slots_ = std::move(copy);
  return Status::Ok();
}

Status ElementFile::Write(int slot, const ElementRecord& record) {
  // A value that cannot be encoded ends the call before the file is locked or read.
  Result<RawRecord> raw = EncodeElementRecord(record);
  if (!raw) return Status::Error(raw.message);
  return WriteRaw({{slot, *raw}});
}

// Counts up to the first empty slot, so with slots 1, 2 and 4 filled the result is 2.
int ElementFile::ListedCount() const {
  int count = 0;
  while (count < kMaxSatellites && !IsEmptySlot(ReadRaw(count + 1))) ++count;
  return count;
}

Status ElementFile::Reload() {
  // With a lock held, the slots are read through its descriptor; otherwise LoadSlots goes by the
  // path and creates a missing file. If either read fails, the old slots stay in place.
  if (lock_) {
    std::string slots;
    if (!file_read::ReadHeadOf(lock_->fd(), kSlotBytes, slots))
      return Status::Error(path_ + " cannot be read: " + std::strerror(errno));
    slots_ = std::move(slots);
    return Status::Ok();
  }
  Result<std::string> slots = LoadSlots(path_);
  if (!slots) return Status::Error(slots.message);
  slots_ = std::move(*slots);
  return Status::Ok();
}

}  // namespace files
