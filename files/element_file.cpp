#include "files/element_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "files/mbf.h"
#include "files/read_file.h"

namespace files {
namespace {

using namespace element_layout;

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

// The file's bytes as Open and Reload find them: created empty when missing.
Result<std::string> LoadOrCreate(const std::string& path) {
  FileBytes f = ReadWholeFile(path);
  if (f.outcome == FileBytes::Outcome::Ok) return Result<std::string>::Of(std::move(f.bytes));
  if (f.outcome == FileBytes::Outcome::Missing) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd < 0 && errno != EEXIST)
      return Result<std::string>::Error(path + " cannot be created: " + std::strerror(errno));
    if (fd >= 0) {
      close(fd);
      return Result<std::string>::Of(std::string());
    }
    // Someone created it meanwhile: read what is there.
    f = ReadWholeFile(path);
    if (f.outcome == FileBytes::Outcome::Ok) return Result<std::string>::Of(std::move(f.bytes));
  }
  return Result<std::string>::Error(path + " cannot be read: " + std::strerror(f.error));
}

}  // namespace

ElementRecord DecodeElementRecord(const RawRecord& raw) {
  ElementRecord r;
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
  RawRecord raw{};
  for (int i = 0; i < kSatNameWidth; ++i)
    raw[kSatName + i] = i < static_cast<int>(record.SatName.size())
                            ? static_cast<std::uint8_t>(record.SatName[i])
                            : std::uint8_t{' '};
  // Field names as the editor labels them.
  std::string m;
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

bool IsEmptySlot(const RawRecord& raw) { return raw[0] == ' ' || raw[0] == 0; }

std::string TrimmedName(const RawRecord& raw) {
  std::string name;
  for (int i = 0; i < kSatNameWidth && raw[kSatName + i] != ' '; ++i)
    name += static_cast<char>(raw[kSatName + i]);
  return name;
}

RawRecord EmptyRecord() {
  RawRecord raw{};
  for (int i = 0; i < kSatNameWidth; ++i) raw[kSatName + i] = ' ';
  return raw;
}

Result<ElementFile> ElementFile::Open(std::string path) {
  Result<std::string> bytes = LoadOrCreate(path);
  if (!bytes) return Result<ElementFile>::Error(bytes.message);
  ElementFile file;
  file.path_ = std::move(path);
  file.bytes_ = std::move(*bytes);
  return Result<ElementFile>::Of(std::move(file));
}

RawRecord ElementFile::ReadRaw(int slot) const {
  RawRecord raw{};
  if (slot < 1 || slot > kMaxSatellites) return raw;
  std::size_t offset = static_cast<std::size_t>(kRecordSize) * (slot - 1);
  if (offset >= bytes_.size()) return raw;
  std::size_t n = std::min<std::size_t>(kRecordSize, bytes_.size() - offset);
  std::memcpy(raw.data(), bytes_.data() + offset, n);  // a cut-off last record: rest zero
  return raw;
}

ElementRecord ElementFile::Read(int slot) const { return DecodeElementRecord(ReadRaw(slot)); }

Status ElementFile::WriteRaw(const std::vector<std::pair<int, RawRecord>>& slots) {
  std::string copy = bytes_;
  for (const auto& [slot, raw] : slots) {
    if (slot < 1 || slot > kMaxSatellites)
      return Status::Error(path_ + ": slot " + std::to_string(slot) + " is outside 1 to " +
                           std::to_string(kMaxSatellites));
    std::size_t offset = static_cast<std::size_t>(kRecordSize) * (slot - 1);
    if (copy.size() < offset + kRecordSize) copy.resize(offset + kRecordSize, '\0');
    std::memcpy(copy.data() + offset, raw.data(), kRecordSize);
  }
  Status s = ReplaceFileAtomically(path_, copy);
  if (!s) return s;
  bytes_ = std::move(copy);
  return Status::Ok();
}

Status ElementFile::Write(int slot, const ElementRecord& record) {
  Result<RawRecord> raw = EncodeElementRecord(record);
  if (!raw) return Status::Error(raw.message);
  return WriteRaw({{slot, *raw}});
}

int ElementFile::ListedCount() const {
  int count = 0;
  while (count < kMaxSatellites && !IsEmptySlot(ReadRaw(count + 1))) ++count;
  return count;
}

Status ElementFile::Reload() {
  Result<std::string> bytes = LoadOrCreate(path_);
  if (!bytes) return Status::Error(bytes.message);
  bytes_ = std::move(*bytes);
  return Status::Ok();
}

}  // namespace files
