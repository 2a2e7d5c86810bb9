// ELEMENTS.DAT of 1 GiB, nearly all of it a hole after the records: the writers change
// the slots and keep the rest, without holding the file in memory and without turning
// the hole into disk blocks.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/element_file.h"
#include "tests/data-safety/spawn.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;

// The shift is done in off_t. 1 << 30 is 1073741824 bytes, and kTailAt, 512 << 20, is exactly half
// of that.
constexpr off_t kFileSize = off_t{1} << 30;
constexpr off_t kTailAt = off_t{512} << 20;  // some bytes in the middle of the hole
const std::string kTail = "kept beyond slot 20";

// Records built here differ only in their name, so a byte comparison tells which one is in a slot.
std::string Record(const std::string& name) {
  files::ElementRecord r{name, 26, 328.55633844, 101.9864f, 343.4523f, 0.0012238f, 184.2864f, 327.4930f,
                         12.53700728, -2.0E-7, 610, 145.9775f};
  auto raw = files::EncodeElementRecord(r);
  return std::string(raw->begin(), raw->end());
}

// Only the records and kTail are written. ftruncate then moves the end of the file out to
// kFileSize without storing bytes, so both gaps read as zeros.
void MakeSparseFile(const fs::path& path, const std::string& records) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(pwrite(fd, records.data(), records.size(), 0), static_cast<ssize_t>(records.size()));
  ASSERT_EQ(pwrite(fd, kTail.data(), kTail.size(), kTailAt), static_cast<ssize_t>(kTail.size()));
  ASSERT_EQ(ftruncate(fd, kFileSize), 0);
  close(fd);
}

// The result is cut to what pread returned, so a read past the end gives a shorter string and an
// unopened file an empty one, never padding zeros.
std::string BytesAt(const fs::path& path, off_t at, std::size_t n) {
  std::string bytes(n, '\0');
  int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return {};
  ssize_t got = pread(fd, bytes.data(), n, at);
  close(fd);
  bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return bytes;
}

TEST(SparseElementFile, WritersKeepTheTailWithoutLoadingOrFillingIt) {
  struct Case {
    const char* what;
    std::string binary;
    std::vector<std::string> args;
    std::string keys;
    std::string slots;  // slots 1..3 afterwards
  } cases[] = {
      {"element-import adds a satellite", IMPORT_BINARY,
       {"--sat", "ISS", (fs::path(SUITE_SOURCE_DIR) / "data" / "amateur-sample.tle").string()}, "",
       Record("S1") + Record("S2")},
      {"the editor deletes one", EDITOR_BINARY, {}, "DS1\nYE", Record("S2")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = test_support::FreshFolder("sparse-elements");
    const fs::path path = dir / "ELEMENTS.DAT";
    MakeSparseFile(path, Record("S1") + Record("S2"));
    std::vector<std::string> args = c.args;
    // A case with keys is run by its script, which takes the place of c.args.
    if (!c.keys.empty()) {
      test_support::WriteFile(dir / ".keys", c.keys);
      args = {"--keys", (dir / ".keys").string()};
    }
    long residentKiB = 0;
    const int status = data_safety::WaitExit(data_safety::Spawn(c.binary, args, dir, dir / ".out"), &residentKiB);
    EXPECT_EQ(status, 0) << test_support::ReadFile(dir / ".out");

    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, kFileSize);
    // st_blocks counts units of 512 bytes: the limit of 1 MiB is 2048 of them, while a filled hole
    // would need about 2097152.
    EXPECT_LT(st.st_blocks * 512, 1 << 20) << "the hole became disk blocks";
    // The limit is 102400 KiB, and the whole file in memory would take 1048576 KiB.
    EXPECT_LT(residentKiB, 100 * 1024) << "the writer held " << residentKiB << " KiB";
    // Only the length of c.slots is compared: after the import the two old records, after the
    // deletion S2, now in the first slot.
    EXPECT_EQ(BytesAt(path, 0, c.slots.size()), c.slots);
    EXPECT_EQ(BytesAt(path, kTailAt, kTail.size()), kTail);
    EXPECT_EQ(BytesAt(path, kTailAt - 4096, 4096), std::string(4096, '\0'));
    // Two bytes are asked for at the last offset and one must come back, so a file grown past
    // kFileSize would show here too.
    EXPECT_EQ(BytesAt(path, kFileSize - 1, 2), std::string(1, '\0'));
    fs::remove_all(dir);
  }
}

}  // namespace
