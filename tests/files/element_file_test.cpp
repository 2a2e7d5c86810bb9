/*
 * Checks satellite element files made of fixed 62-byte records, from the encoding of one record up
 * to reading, writing, reloading and locking a whole file. Satellite gives one record whose values
 * all fit, Encoded turns it into raw bytes, and Bytes makes those comparable as a string, so the
 * tests can build a file by hand and compare the disk byte for byte. Slots count from 1, so slot n
 * begins at offset 62 * (n - 1). An ElementFile answers from the copy it took at Open or Reload,
 * and a refused or failed write must leave both disk and copy as they were.
 */
#include "files/element_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;
using files::ElementFile;
using files::ElementRecord;
using files::RawRecord;
using test_support::ReadFile;
using test_support::WriteFile;

// The values are not free to change: FieldsLandAtTheirOffsets spells out the bytes of 83, 1.0 and
// 1234, and the refusal tests need every field to fit until they spoil one.
ElementRecord Satellite(const std::string& name) {
  ElementRecord r;
  r.SatName = name;
  r.EpochYear = 83;
  r.EpochDay = 123.45678901;
  r.Inclination = 1.0f;
  r.RAAN = 250.5f;
  r.Eccentricity = 0.6f;
  r.ArgPerigee = 180.25f;
  r.MeanAnomaly = 10.0f;
  r.MeanMotion = 2.05865414;
  r.DecayRate = -1.5e-6;
  r.EpochOrbit = 1234;
  r.BeaconFreq = 145.81f;
  return r;
}

RawRecord Encoded(const std::string& name) {
  auto raw = files::EncodeElementRecord(Satellite(name));
  // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros return without a value and so
  // work only in functions returning void.
  EXPECT_TRUE(raw) << raw.message;
  return *raw;
}

std::string Bytes(const RawRecord& raw) { return std::string(raw.begin(), raw.end()); }

TEST(ElementRecord, FieldsLandAtTheirOffsets) {
  RawRecord raw = Encoded("OSCAR10");
  EXPECT_EQ(Bytes(raw).substr(0, 10), "OSCAR10   ");
  EXPECT_EQ(Bytes(raw).substr(10, 2), std::string("\x53\x00", 2));            // 83
  // Not the IEEE 754 layout, in which a little-endian 1.0f would be 00 00 80 3F; copying the
  // float's memory into the record would fail here.
  EXPECT_EQ(Bytes(raw).substr(20, 4), std::string("\x00\x00\x00\x81", 4));    // 1.0
  EXPECT_EQ(Bytes(raw).substr(56, 2), std::string("\xD2\x04", 2));            // 1234
}

// The numbers are compared for exact equality, so the stored form must not lose a single bit of
// them. Only the name comes back altered, padded with blanks to its 10 bytes.
TEST(ElementRecord, DecodesWhatWasEncoded) {
  ElementRecord in = Satellite("AO10");
  ElementRecord out = files::DecodeElementRecord(Encoded("AO10"));
  EXPECT_EQ(out.SatName, "AO10      ");
  EXPECT_EQ(out.EpochYear, in.EpochYear);
  EXPECT_EQ(out.EpochDay, in.EpochDay);
  EXPECT_EQ(out.Inclination, in.Inclination);
  EXPECT_EQ(out.RAAN, in.RAAN);
  EXPECT_EQ(out.Eccentricity, in.Eccentricity);
  EXPECT_EQ(out.ArgPerigee, in.ArgPerigee);
  EXPECT_EQ(out.MeanAnomaly, in.MeanAnomaly);
  EXPECT_EQ(out.MeanMotion, in.MeanMotion);
  EXPECT_EQ(out.DecayRate, in.DecayRate);
  EXPECT_EQ(out.EpochOrbit, in.EpochOrbit);
  EXPECT_EQ(out.BeaconFreq, in.BeaconFreq);
}

TEST(ElementRecord, NamesArePaddedOrCut) {
  EXPECT_EQ(Bytes(Encoded("ABCDEFGHIJKLMN")).substr(0, 10), "ABCDEFGHIJ");
  EXPECT_EQ(Bytes(Encoded("")).substr(0, 10), "          ");
  EXPECT_EQ(files::TrimmedName(Encoded("ABCDEFGHIJ")), "ABCDEFGHIJ");
  // A name ends at its first blank, not at its last non-blank character, so "UO 9" becomes "UO"
  // and a name with a leading blank becomes empty.
  EXPECT_EQ(files::TrimmedName(Encoded("UO 9")), "UO");
  EXPECT_EQ(files::TrimmedName(Encoded(" AO10")), "");
}

TEST(ElementRecord, EmptySlots) {
  RawRecord zero{};
  EXPECT_TRUE(files::IsEmptySlot(zero));
  EXPECT_TRUE(files::IsEmptySlot(files::EmptyRecord()));
  // The name decides, not the numbers: this record has valid elements throughout, yet its leading
  // blank makes the slot empty.
  EXPECT_TRUE(files::IsEmptySlot(Encoded(" AO10")));
  EXPECT_FALSE(files::IsEmptySlot(Encoded("AO10")));
  RawRecord empty = files::EmptyRecord();
  EXPECT_EQ(Bytes(empty), std::string(10, ' ') + std::string(52, '\0'));
}

// Each case spoils one field of a record that otherwise fits, so the message can only be about
// that field. 2e38f is still a valid float (the largest is about 3.4E38) but lies above the
// format's limit of 1.70E38. The exponent letter follows the field's type: E for a float, D for a
// double.
TEST(ElementRecord, AValueThatDoesNotFitIsRefusedNamingTheField) {
  const struct {
    void (*spoil)(ElementRecord&);
    const char* message;
  } cases[] = {
      {[](ElementRecord& r) { r.EpochOrbit = 40000; },
       "Epoch Orbit No. 40000 does not fit (-32768 to 32767)"},
      {[](ElementRecord& r) { r.EpochYear = -32769; },
       "Epoch Year -32769 does not fit (-32768 to 32767)"},
      {[](ElementRecord& r) { r.Inclination = 2e38f; },
       "Inclination 2E+38 does not fit (magnitude below 1.70E38)"},
      {[](ElementRecord& r) { r.MeanMotion = 1e300; },
       "Mean Motion 1D+300 does not fit (magnitude below 1.70E38)"},
      {[](ElementRecord& r) { r.BeaconFreq = std::numeric_limits<float>::quiet_NaN(); },
       "Beacon Freq. NaN is not a number"},
  };
  for (const auto& c : cases) {
    ElementRecord r = Satellite("AO10");
    c.spoil(r);
    auto raw = files::EncodeElementRecord(r);
    EXPECT_FALSE(raw);
    EXPECT_EQ(raw.message, c.message);
  }
}

class ElementFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is named after the running test, which keeps the tests of this fixture out of
    // each other's files.
    dir_ = test_support::FreshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    path_ = (dir_ / "ELEMENTS.DAT").string();
  }
  void TearDown() override {
    // Entries cannot be deleted from a folder without write permission, so the permission is put
    // back before the removal in case a test ended with the folder read-only.
    chmod(dir_.c_str(), 0755);
    fs::remove_all(dir_);
  }
  ElementFile OpenFile() {
    auto f = ElementFile::Open(path_);
    EXPECT_TRUE(f) << f.message;
    return std::move(*f);
  }
  // A file of the named records, one after another.
  void WriteRecords(std::initializer_list<std::string> names, const std::string& tail = "") {
    std::string bytes;
    for (const auto& n : names) bytes += Bytes(Encoded(n));
    WriteFile(path_, bytes + tail);
  }
  fs::path dir_;
  std::string path_;
};

TEST_F(ElementFileTest, AMissingFileIsCreatedEmpty) {
  ElementFile f = OpenFile();
  EXPECT_TRUE(fs::exists(path_));
  EXPECT_EQ(fs::file_size(path_), 0u);
  EXPECT_EQ(f.ListedCount(), 0);
  EXPECT_TRUE(files::ReadSatelliteList(f, 20, [](const auto&) { return true; }).satellites.empty());
}

TEST_F(ElementFileTest, AFileThatCannotBeCreatedGivesAMessage) {
  // Open creates a missing file but not a missing folder above it, so this is a failure to create;
  // the folder opened below exists and fails as something that cannot be read.
  auto f = ElementFile::Open((dir_ / "no-such-folder" / "ELEMENTS.DAT").string());
  EXPECT_FALSE(f);
  EXPECT_NE(f.message.find("ELEMENTS.DAT cannot be created"), std::string::npos) << f.message;
  auto d = ElementFile::Open(dir_.string());  // a folder is not a file
  EXPECT_FALSE(d);
  EXPECT_NE(d.message.find("cannot be read"), std::string::npos) << d.message;
}

TEST_F(ElementFileTest, SlotsBeyondTheEndReadAsZeroBytes) {
  WriteRecords({"AO10", "UO9", "RS5"});
  ElementFile f = OpenFile();
  EXPECT_EQ(f.ListedCount(), 3);
  // Three records end at byte 186, where slot 4 would begin; reading there gives zeros instead of
  // an error.
  EXPECT_EQ(f.ReadRaw(4), RawRecord{});
  EXPECT_EQ(f.ReadRaw(20), RawRecord{});
  EXPECT_EQ(files::TrimmedName(f.ReadRaw(2)), "UO9");
  EXPECT_EQ(f.Read(3).Inclination, 1.0f);
}

TEST_F(ElementFileTest, ARecordCutOffByTheEndOfFileReadsWithZeros) {
  // 62 + 30 = 92 bytes: slot 2 has its name and some fields, and its last 32 bytes are missing. It
  // still counts as listed, since its first byte is present and not blank.
  std::string bytes = Bytes(Encoded("AO10")) + Bytes(Encoded("UO9")).substr(0, 30);
  WriteFile(path_, bytes);
  ElementFile f = OpenFile();
  RawRecord second = f.ReadRaw(2);
  EXPECT_EQ(Bytes(second).substr(0, 30), bytes.substr(62, 30));
  EXPECT_EQ(Bytes(second).substr(30), std::string(32, '\0'));
  EXPECT_EQ(f.ListedCount(), 2);
}

TEST_F(ElementFileTest, WritingPastTheEndFillsTheGapWithZeros) {
  WriteRecords({"AO10", "UO9", "RS5"});
  ElementFile f = OpenFile();
  // Slots 4 to 19 lie between the old end (byte 186) and slot 20 (byte 1178), so 16 * 62 = 992
  // zero bytes must appear. The count stays 3 because slot 4 now begins with a NUL.
  ASSERT_TRUE(f.WriteRaw({{20, files::EmptyRecord()}}));
  std::string bytes = ReadFile(path_);
  ASSERT_EQ(bytes.size(), 20u * 62);
  EXPECT_EQ(bytes.substr(3 * 62, 16 * 62), std::string(16 * 62, '\0'));
  EXPECT_EQ(bytes.substr(19 * 62), Bytes(files::EmptyRecord()));
  EXPECT_EQ(f.ListedCount(), 3);
}

TEST_F(ElementFileTest, SeveralSlotsAreWrittenTogether) {
  // The editor's insertion at slot 1 of three: every record moves down one slot.
  WriteRecords({"AO10", "UO9", "RS5"});
  ElementFile f = OpenFile();
  // Every ReadRaw runs while the list is being built, before anything is written, so each record
  // moved is the old one. The result is NEW, AO10, UO9, RS5, then empty slots.
  std::vector<std::pair<int, RawRecord>> change = {
      {20, files::EmptyRecord()}, {4, f.ReadRaw(3)}, {3, f.ReadRaw(2)}, {2, f.ReadRaw(1)},
      {1, Encoded("NEW")}};
  ASSERT_TRUE(f.WriteRaw(change));
  ElementFile again = OpenFile();
  EXPECT_EQ(again.ListedCount(), 4);
  EXPECT_EQ(files::TrimmedName(again.ReadRaw(1)), "NEW");
  EXPECT_EQ(files::TrimmedName(again.ReadRaw(4)), "RS5");
  for (int slot = 5; slot <= 20; ++slot) EXPECT_TRUE(files::IsEmptySlot(again.ReadRaw(slot)));
}

TEST_F(ElementFileTest, BytesBeyondSlotTwentyAreKept) {
  std::string tail = "trailing bytes nobody reads";
  std::string bytes;
  for (int i = 0; i < 20; ++i) bytes += Bytes(Encoded("SAT" + std::to_string(i + 1)));
  WriteFile(path_, bytes + tail);
  ElementFile f = OpenFile();
  EXPECT_EQ(f.ListedCount(), 20);
  // Slot 5 covers bytes 248 to 309. The tail starts at byte 1240, past the last slot, so a writer
  // that put back only the 20 records would lose it.
  ASSERT_TRUE(f.Write(5, Satellite("CHANGED")));
  std::string after = ReadFile(path_);
  ASSERT_EQ(after.size(), bytes.size() + tail.size());
  EXPECT_EQ(after.substr(20 * 62), tail);
  EXPECT_EQ(after.substr(4 * 62, 10), "CHANGED   ");
  EXPECT_EQ(after.substr(0, 4 * 62), bytes.substr(0, 4 * 62));
}

// Makes every write past `bytes` fail with EFBIG (a full disk, as far as the writer
// can tell) while it lives; it works for every user, root included.
class FileSizeLimit {
 public:
  // Going over the limit raises SIGXFSZ, which ends the process by default; with the signal
  // ignored, the write returns EFBIG instead. Only the soft limit is lowered, because an
  // unprivileged process could not raise the hard one again.
  explicit FileSizeLimit(rlim_t bytes) {
    oldSignal_ = signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit lower = old_;
    lower.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lower);
  }
  ~FileSizeLimit() {
    // The limit is lifted before the signal's old action returns, so there is no moment when a
    // long write could end the process.
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, oldSignal_);
  }

 private:
  rlimit old_{};
  void (*oldSignal_)(int);
};

TEST_F(ElementFileTest, AFailedWriteLeavesTheOldContent) {
  WriteRecords({"AO10", "UO9"});
  std::string before = ReadFile(path_);
  ElementFile f = OpenFile();
  files::Status s;
  {
    // The changed file would need 3 * 62 = 186 bytes, so the write breaks off at 100. The inner
    // block lifts the limit before the checks, which keeps it away from anything GoogleTest
    // writes.
    FileSizeLimit limit(100);
    s = f.WriteRaw({{1, Encoded("NEW")}, {3, Encoded("RS5")}});
  }
  EXPECT_FALSE(s);
  EXPECT_NE(s.message.find(path_), std::string::npos) << s.message;
  EXPECT_NE(s.message.find(std::strerror(EFBIG)), std::string::npos) << s.message;
  EXPECT_EQ(ReadFile(path_), before);
  // The copy in memory is unchanged too, and no temporary file is left behind.
  EXPECT_EQ(files::TrimmedName(f.ReadRaw(1)), "AO10");
  EXPECT_EQ(f.ListedCount(), 2);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

constexpr uid_t kNobody = 65534;

// `write` run by a user the folder's permissions hold back: this process, or, when it
// is root (whom no permission stops), a child that has become the user "nobody" (who
// owns `folder` and its files then) and hands the status back through a pipe.
files::Status AsUnprivilegedUser(const fs::path& folder, const std::function<files::Status()>& write) {
  // Permissions already bind an ordinary user, so no child is needed. In that case `write` acts on
  // the caller's own objects; in a child, what it changes in memory is lost and only the status
  // comes back.
  if (geteuid() != 0) return write();
  if (chown(folder.c_str(), kNobody, kNobody) != 0) return files::Status::Error("test: cannot chown");
  for (const auto& entry : fs::directory_iterator(folder))
    if (chown(entry.path().c_str(), kNobody, kNobody) != 0) return files::Status::Error("test: cannot chown");
  int channel[2];
  if (pipe(channel) != 0) return files::Status::Error("test: no pipe");
  const pid_t pid = fork();
  if (pid == 0) {
    close(channel[0]);
    // The group goes first: once the user is no longer root, setgid would be refused.
    if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(2);
    const files::Status s = write();
    // The report is one character for ok followed by the message, so "0" and the text stand for a
    // failure. The `changed` flag of a Status is not carried over.
    const std::string report = (s.ok ? "1" : "0") + s.message;
    const ssize_t n = ::write(channel[1], report.data(), report.size());
    // _exit skips destructors and the rest of the test run, which belong to the parent alone.
    _exit(n == static_cast<ssize_t>(report.size()) ? 0 : 3);
  }
  // While the parent holds its own copy of the writing end, read never reports the end of the pipe
  // and the loop below would wait forever.
  close(channel[1]);
  std::string report;
  char buffer[512];
  // The pipe is emptied before waitpid, so a child with a long message cannot block on a full pipe
  // while the parent waits for it to exit.
  for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<std::size_t>(n));
  close(channel[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // The test for an empty report also catches a failed fork: with no child to wait for, status
  // keeps its 0 and would otherwise look like success.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || report.empty())
    return files::Status::Error("test: the unprivileged writer failed, status " + std::to_string(status));
  return report[0] == '1' ? files::Status::Ok() : files::Status::Error(report.substr(1));
}

TEST_F(ElementFileTest, AReadOnlyFolderRefusesTheWrite) {
  WriteRecords({"AO10"});
  std::string before = ReadFile(path_);
  ElementFile f = OpenFile();
  // The other user reaches the folder through the test's own folders.
  for (fs::path p = dir_; p != p.parent_path() && p != fs::temp_directory_path(); p = p.parent_path())
    chmod(p.c_str(), 0755);
  // The file itself stays writable by its owner. Replacing it means creating and renaming entries
  // in the folder, so the folder's mode alone must cause the refusal.
  ASSERT_EQ(chmod(dir_.c_str(), 0555), 0);
  files::Status s = AsUnprivilegedUser(dir_, [&] { return f.Write(1, Satellite("NEW")); });
  chmod(dir_.c_str(), 0755);
  EXPECT_FALSE(s);
  EXPECT_NE(s.message.find(std::strerror(EACCES)), std::string::npos) << s.message;
  // The folder is named as what is read-only, not the file.
  EXPECT_NE(s.message.find("the folder " + fs::canonical(dir_).string() + " is read-only"), std::string::npos)
      << s.message;
  EXPECT_EQ(ReadFile(path_), before);
}

TEST_F(ElementFileTest, AFileInAVanishedFolderCannotBeWritten) {
  ElementFile f = OpenFile();
  fs::remove_all(dir_);
  files::Status s = f.Write(1, Satellite("AO10"));
  EXPECT_FALSE(s);
  EXPECT_NE(s.message.find("ELEMENTS.DAT"), std::string::npos) << s.message;
  // The failed write did not get into the copy in memory either: slot 1 still reads as it did when
  // the file was empty.
  EXPECT_EQ(f.ReadRaw(1), RawRecord{});
  fs::create_directories(dir_);
}

TEST_F(ElementFileTest, RefusedValuesAndSlotsWriteNothing) {
  WriteRecords({"AO10"});
  std::string before = ReadFile(path_);
  ElementFile f = OpenFile();
  ElementRecord r = Satellite("BIG");
  r.EpochOrbit = 70000;
  files::Status s = f.Write(2, r);
  EXPECT_FALSE(s);
  EXPECT_EQ(s.message, "Epoch Orbit No. 70000 does not fit (-32768 to 32767)");
  // Slot 1 is valid and slot 21 is not. The whole batch is refused, so the valid half must not
  // reach the disk or the copy.
  EXPECT_FALSE(f.WriteRaw({{1, Encoded("X")}, {21, Encoded("Y")}}));
  EXPECT_FALSE(f.WriteRaw({{0, Encoded("Y")}}));
  EXPECT_EQ(ReadFile(path_), before);
  EXPECT_EQ(files::TrimmedName(f.ReadRaw(1)), "AO10");
}

TEST_F(ElementFileTest, ReloadSeesAnotherWriter) {
  ElementFile f = OpenFile();
  WriteRecords({"AO10", "UO9"});
  // The file now holds two records, but the handle still answers from the empty file it opened;
  // only Reload reads the disk again.
  EXPECT_EQ(f.ListedCount(), 0);
  ASSERT_TRUE(f.Reload());
  EXPECT_EQ(f.ListedCount(), 2);
}

// Two ways of counting are set side by side: ReadSatelliteList stops at the name END or an empty
// slot, while ListedCount stops only at an empty slot.
TEST_F(ElementFileTest, ReadersStopAtEndOrAnEmptyName) {
  WriteRecords({"AO10", "UO9", "END", "RS5", "AO7"});
  ElementFile f = OpenFile();
  auto list = files::ReadSatelliteList(f, 20, [](const auto&) { return true; });
  ASSERT_EQ(list.satellites.size(), 2u);
  EXPECT_EQ(list.satellites[0].name, "AO10");
  EXPECT_EQ(list.satellites[1].slot, 2);
  EXPECT_EQ(list.satellites[1].record.MeanMotion, Satellite("").MeanMotion);
  EXPECT_EQ(f.ListedCount(), 5);  // the editor lists END as an ordinary satellite

  // The leading blank makes slot 2 empty, which ends both counts at 1 and hides RS5 behind it.
  WriteRecords({"AO10", " UO9", "RS5"});
  ASSERT_TRUE(f.Reload());
  EXPECT_EQ(files::ReadSatelliteList(f, 20, [](const auto&) { return true; }).satellites.size(), 1u);
  EXPECT_EQ(f.ListedCount(), 1);
}

TEST_F(ElementFileTest, TheTrackerSeesAtMostEight) {
  std::string bytes;
  for (int i = 0; i < 20; ++i) bytes += Bytes(Encoded("SAT" + std::to_string(i + 1)));
  WriteFile(path_, bytes);
  ElementFile f = OpenFile();
  // The cap comes from the limit passed in, not from the file: the same 20 records give 8
  // satellites here and all 20 with a limit of 20.
  auto list = files::ReadSatelliteList(f, files::kTrackerMaxSatellites,
                                       [](const auto&) { return true; });
  ASSERT_EQ(list.satellites.size(), 8u);
  EXPECT_EQ(list.satellites.back().name, "SAT8");
  EXPECT_EQ(files::ReadSatelliteList(f, 20, [](const auto&) { return true; }).satellites.size(),
            20u);
}

TEST_F(ElementFileTest, ARefusedSatelliteStopsTheList) {
  WriteRecords({"AO10", "UO9", "RS5"});
  ElementFile f = OpenFile();
  // The callback accepts or refuses each satellite. The first refusal ends the reading: UO9 is
  // handed back in `refused`, not in the list, and RS5 after it is left out as well.
  auto list = files::ReadSatelliteList(f, 20, [](const files::ListedSatellite& s) {
    return s.name != "UO9";
  });
  EXPECT_TRUE(list.stopped);
  EXPECT_EQ(list.refused.name, "UO9");
  EXPECT_EQ(list.refused.slot, 2);
  ASSERT_EQ(list.satellites.size(), 1u);
}

// Bytes that are no records still read slot by slot: a slot is listed while its first
// byte is neither a blank nor a NUL (20 at most), a record cut by the end of the file
// reads its missing bytes as 0, and a slot past the end is all zeros.
TEST_F(ElementFileTest, GarbageReadsAsRecordsOfItsBytes) {
  // The sizes sit around the 62-byte record: 61 is one record a byte short, 63 starts a second
  // one, and 5000 holds more than 20. In the last case slot 2 starts with a blank, so the bytes
  // after it are not listed.
  struct Case {
    std::string garbage;
    int listed;
  } cases[] = {
      {std::string(1, '\xff'), 1},
      {std::string(61, '\xff'), 1},
      {std::string(63, '\x80'), 2},
      {std::string(5000, '\xff'), 20},
      {std::string(62, '\xff') + " " + std::string(100, '\xff'), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.garbage.size());
    WriteFile(path_, c.garbage);
    // Read from the file, and parsed from the bytes in memory: the same records.
    std::vector<ElementFile> views;
    views.push_back(OpenFile());
    views.push_back(ElementFile::FromBytes(path_, c.garbage));
    for (const ElementFile& f : views) {
      EXPECT_EQ(f.ListedCount(), c.listed);
      for (int slot = 1; slot <= files::kMaxSatellites; ++slot) {
        const std::size_t offset = static_cast<std::size_t>(files::kRecordSize) * static_cast<std::size_t>(slot - 1);
        // The expected bytes are cut straight from the garbage and padded to 62. The check on the
        // offset is needed because substr throws when it starts past the end of the string.
        std::string expected = offset < c.garbage.size() ? c.garbage.substr(offset, files::kRecordSize) : "";
        expected.resize(files::kRecordSize, '\0');
        EXPECT_EQ(Bytes(f.ReadRaw(slot)), expected) << "slot " << slot;
      }
      // Slot 21 is all zeros even for the 5000-byte case, where the file does have bytes at offset
      // 1240.
      EXPECT_EQ(f.ReadRaw(files::kMaxSatellites + 1), RawRecord{});
    }
  }
}

}  // namespace

namespace {

// Two handles on one file, as two programs have: a write based on slots that another
// writer has changed since they were read is refused and writes nothing; after Reload
// the same change goes through and keeps the other writer's record.
TEST_F(ElementFileTest, AWriteOverAnotherWritersChangeIsRefused) {
  WriteRecords({"AO10"});
  ElementFile mine = OpenFile();
  // Both handles must be open before either writes, so that `mine` holds a copy in which slot 2 is
  // still past the end of the file.
  ElementFile theirs = OpenFile();
  ASSERT_TRUE(theirs.Write(2, Satellite("UO9")));
  const std::string afterTheirs = ReadFile(path_);

  files::Status s = mine.Write(2, Satellite("RS5"));
  EXPECT_FALSE(s);
  // `changed` tells this refusal from other failures, so a caller can reload and try again rather
  // than give up.
  EXPECT_TRUE(s.changed);
  EXPECT_EQ(s.message, path_ + " was changed by another program since it was read");
  EXPECT_EQ(ReadFile(path_), afterTheirs);
  EXPECT_EQ(mine.ListedCount(), 1);  // the copy held is the one read

  ASSERT_TRUE(mine.Reload());
  EXPECT_EQ(files::TrimmedName(mine.ReadRaw(2)), "UO9");
  // The retry goes to slot 3, because after Reload slot 2 is known to hold UO9 and writing there
  // would replace it.
  files::Status again = mine.Write(3, Satellite("RS5"));
  ASSERT_TRUE(again) << again.message;
  ElementFile both = OpenFile();
  EXPECT_EQ(both.ListedCount(), 3);
  EXPECT_EQ(files::TrimmedName(both.ReadRaw(2)), "UO9");
}

// A writer holding the lock (OpenForChange) makes the others wait: a write with no
// time to wait is refused with a message, and goes through once the lock is let go,
// also after the holder's own write has renamed a new file into place.
TEST_F(ElementFileTest, TheLockMakesWritersTakeTurns) {
  WriteRecords({"AO10"});
  auto holder = ElementFile::OpenForChange(path_, 0);
  ASSERT_TRUE(holder) << holder.message;
  // This second attempt comes from the same process, so the lock has to belong to the handle that
  // took it; one held per process would be granted here.
  auto waiting = files::FileLock::Acquire(path_, 50);
  EXPECT_FALSE(waiting);
  EXPECT_EQ(waiting.message, path_ + " is being changed by another program; try again later");

  ASSERT_TRUE(holder->Write(2, Satellite("UO9")));
  // The lock moved to the new file with the rename.
  EXPECT_FALSE(files::FileLock::Acquire(path_, 50));
  // Destroying the ElementFile is what lets the lock go, so the next Acquire succeeds with no
  // waiting time at all.
  holder.value.reset();
  auto free = files::FileLock::Acquire(path_, 0);
  EXPECT_TRUE(free) << free.message;
}

}  // namespace
