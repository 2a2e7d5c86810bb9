// element-import over HTTP against a local server started by the test on a loopback
// port: a good reply, redirects, what is refused (an HTML page, an empty body, a reply
// cut off, a 404, a timeout), ELEMENTS.SRC and the two-hour rule with If-Modified-Since,
// the saved update of IMPORT.TXT, and the hint for too many satellites.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "element-import/element_source.h"
#include "element-import/saved_update.h"
#include "files/element_file.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;
using test_support::FolderFiles;
using test_support::FreshFolder;
using test_support::ReadFile;
using test_support::WriteFile;

// These paths are built at start-up in the order they stand here, so kSource has to stay above the
// two that are made from it.
const fs::path kSource = fs::path(SUITE_SOURCE_DIR);
const fs::path kBody = kSource / "data/amateur-sample.tle";
const fs::path kManySets = kSource / "tests/orbit/data/celestrak-amateur-2026-11-25.txt";
const char* kClock = "12-01-2026 10:00:00";  // a week after the sets' epochs

using Cli = test_support::ShellRun;  // standard output and error together

// Runs element-import in `folder` with the clock at `clock` (ORBIT_CLOCK).
Cli RunImport(const fs::path& folder, const std::string& args, const std::string& clock = kClock) {
  // `args` goes in unquoted so that the shell splits it into separate options; a caller that
  // passes a path puts its own quotes round it. Input comes from /dev/null, so a read from
  // standard input meets end of file at once instead of holding up the test.
  const std::string command = "cd '" + folder.string() + "' && ORBIT_CLOCK='" + clock + "' '" + IMPORT_BINARY +
                              "' " + args + " </dev/null 2>&1";
  return test_support::RunShell(command);
}

// The test server (tests/support/http_test_server.py) on 127.0.0.1, for one test.
class LocalServer : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = FreshFolder(std::string("server-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    const std::string script = (kSource / "tests/support/http_test_server.py").string();
    const std::string portFile = (dir_ / "port").string(), log = (dir_ / "requests").string();
    served_ = dir_ / "served";
    fs::create_directories(served_);
    pid_ = fork();
    if (pid_ == 0) {
      execlp("python3", "python3", script.c_str(), "--body", kBody.c_str(), "--port-file", portFile.c_str(),
             "--log", log.c_str(), "--lifetime", "120", "--folder", served_.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    for (int i = 0; i < 200 && !fs::exists(portFile); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ASSERT_TRUE(fs::exists(portFile)) << "the test server did not start";
    base_ = "http://127.0.0.1:" + ReadFile(portFile);
    folder_ = dir_ / "station";
    fs::create_directories(folder_);
  }
  void TearDown() override { StopServer(); }
  // From now on the server's port refuses every connection.
  void StopServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }
  std::string Url(const std::string& path) const { return base_ + path; }
  // The requests the server has had: "PATH IF-MODIFIED-SINCE-or--" lines.
  std::vector<std::string> Requests() const {
    std::vector<std::string> lines;
    const std::string text = ReadFile(dir_ / "requests");
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
      lines.push_back(text.substr(at, end - at));
    return lines;
  }
  // ELEMENTS.DAT as importing the same sets from the file gives it.
  std::string ElementsFromFile(const std::string& args, const std::string& clock = kClock) {
    const fs::path local = dir_ / "from-file";
    fs::remove_all(local);
    fs::create_directories(local);
    const Cli run = RunImport(local, args + " --no-save '" + kBody.string() + "'", clock);
    EXPECT_EQ(run.status, 0) << run.output;
    return ReadFile(local / "ELEMENTS.DAT");
  }

  pid_t pid_ = -1;
  fs::path dir_, folder_, served_;  // served_: what /files/NAME serves
  std::string base_;
};

TEST_F(LocalServer, AGoodReplyAndRedirectsAreImportedAndKept) {
  const std::string expected = ElementsFromFile("--sat ISS --sat SO-50");
  // Two satellites at 62 bytes a record. This guards the comparisons below: an empty expected file
  // could otherwise match an empty result.
  ASSERT_EQ(expected.size(), 2u * 62);
  for (const char* path : {"/elements.txt", "/moved", "/moved-twice"}) {
    // Each path starts from an empty folder; an ELEMENTS.DAT or ELEMENTS.SRC from the path before
    // could otherwise make the checks pass without a new import.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    const Cli run = RunImport(folder_, std::string("--no-save --sat ISS --sat SO-50 ") + Url(path));
    ASSERT_EQ(run.status, 0) << path << "\n" << run.output;
    EXPECT_NE(run.output.find("fetched " + Url(path)), std::string::npos) << run.output;
    EXPECT_EQ(ReadFile(folder_ / "ELEMENTS.DAT"), expected) << path;
    const auto kept = element_import::ParseSourceFile(ReadFile(folder_ / "ELEMENTS.SRC"));
    ASSERT_TRUE(kept) << path;
    // The URL kept is the one given on the command line, also when the reply came by way of
    // redirects.
    EXPECT_EQ(kept->url, Url(path));
    // The time of the fetch follows ORBIT_CLOCK, not the machine's clock, which is why an exact
    // value can be expected.
    EXPECT_EQ(element_import::IsoTime(kept->fetched), "2026-12-01T10:00:00Z");
    ASSERT_TRUE(kept->lastModified);
    EXPECT_EQ(*kept->lastModified, 1795000000);  // the server's Last-Modified
    EXPECT_EQ(kept->text, ReadFile(kBody)) << path;
    EXPECT_FALSE(fs::exists(folder_ / "IMPORT.TXT"));
  }
}

TEST_F(LocalServer, WhatIsNoElementSetsIsRefusedAndNothingWritten) {
  struct Case {
    const char* path;
    const char* args;
    const char* says;
  };
  for (const Case c : {
           Case{"/page.html", "", "the reply is an HTML page"},
           Case{"/empty", "", "the reply is empty"},
           Case{"/cut", "", "the reply was cut off before its end"},
           Case{"/nothing-here", "", "the server answered with status 404"},
           Case{"/slow", "--timeout 1", "no complete reply within 1 s"},
       }) {
    // A valid file with another satellite is there beforehand, so the test also shows that a
    // failed fetch leaves existing elements alone.
    WriteFile(folder_ / "ELEMENTS.DAT", ElementsFromFile("--sat AO-7"));
    const auto before = FolderFiles(folder_);
    const auto started = std::chrono::steady_clock::now();
    // --no-save is left out on purpose: the program would be free to write IMPORT.TXT, and the
    // comparison below shows that a failed import does not save the choice.
    const Cli run = RunImport(folder_, std::string(c.args) + " --sat ISS " + Url(c.path));
    // A generous limit, meant above all for /slow: with --timeout 1 the program has to give up by
    // itself rather than wait for the server.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(15)) << c.path;
    EXPECT_EQ(run.status, 1) << c.path << "\n" << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << c.path << "\n" << run.output;
    EXPECT_NE(run.output.find("nothing written"), std::string::npos) << run.output;
    EXPECT_TRUE(FolderFiles(folder_) == before) << c.path;  // no ELEMENTS.SRC, no IMPORT.TXT either
  }
}

// A second run within two hours asks the server nothing; later it asks with
// If-Modified-Since and imports ELEMENTS.SRC on a 304; --force asks afresh.
TEST_F(LocalServer, TwoHoursWithoutAskingThenIfModifiedSince) {
  const std::string url = Url("/elements.txt");
  const std::string args = "--no-save --sat ISS " + url;
  ASSERT_EQ(RunImport(folder_, args, "12-01-2026 10:00:00").status, 0);
  // The "-" means that the first request carried no If-Modified-Since; there was no earlier reply
  // to refer to.
  ASSERT_EQ(Requests(), std::vector<std::string>{"/elements.txt -"});
  const std::string elements = ReadFile(folder_ / "ELEMENTS.DAT");

  // 7199 seconds after the fetch, one second short of two hours. The run at 12:00:00 below is at
  // exactly 7200 seconds and does ask, so the limit itself already counts as old enough.
  Cli again = RunImport(folder_, args, "12-01-2026 11:59:59");
  EXPECT_EQ(again.status, 0) << again.output;
  EXPECT_NE(again.output.find("less than two hours ago: the server is not asked again"), std::string::npos)
      << again.output;
  EXPECT_EQ(Requests().size(), 1u);
  EXPECT_EQ(ReadFile(folder_ / "ELEMENTS.DAT"), elements);

  Cli later = RunImport(folder_, args, "12-01-2026 12:00:00");
  EXPECT_EQ(later.status, 0) << later.output;
  ASSERT_EQ(Requests().size(), 2u);
  // This is the server's Last-Modified, 1795000000, written as an HTTP date; it is not the time of
  // the first fetch.
  EXPECT_EQ(Requests()[1], "/elements.txt Wed, 18 Nov 2026 11:06:40 GMT");
  EXPECT_NE(later.output.find("not changed since 2026-11-18T11:06:40Z"), std::string::npos) << later.output;
  EXPECT_EQ(ReadFile(folder_ / "ELEMENTS.DAT"), elements);
  // The 304 counts as a fetch: the two hours start again from it.
  const auto kept = element_import::ParseSourceFile(ReadFile(folder_ / "ELEMENTS.SRC"));
  ASSERT_TRUE(kept);
  EXPECT_EQ(element_import::IsoTime(kept->fetched), "2026-12-01T12:00:00Z");
  // A 304 brings no body, so the text of the first reply has to be carried over when ELEMENTS.SRC
  // gets its new time.
  EXPECT_EQ(kept->text, ReadFile(kBody));

  // One second after the 304, well inside the new two hours, so only --force can account for this
  // request.
  Cli forced = RunImport(folder_, "--force " + args, "12-01-2026 12:00:01");
  EXPECT_EQ(forced.status, 0) << forced.output;
  ASSERT_EQ(Requests().size(), 3u);
  EXPECT_EQ(Requests()[2], "/elements.txt -");

  // Another URL is no reason to keep away from the server.
  Cli other = RunImport(folder_, "--no-save --sat ISS " + Url("/moved"), "12-01-2026 12:00:02");
  EXPECT_EQ(other.status, 0) << other.output;
  // Three requests came before; the redirect adds two, which makes five.
  EXPECT_EQ(Requests().size(), 5u);  // /moved and /elements.txt, without If-Modified-Since
  EXPECT_EQ(Requests()[3], "/moved -");
}

// A Last-Modified after the suite's clock is not kept: else every later fetch would ask
// If-Modified-Since that far future, and be told "not changed" however new the sets.
// Neither is one kept from before (an ELEMENTS.SRC of an older version).
TEST_F(LocalServer, ALastModifiedAfterTheClockIsNotKept) {
  const std::string url = Url("/future.txt");
  const std::string args = "--no-save --sat ISS " + url;
  Cli first = RunImport(folder_, args, "12-01-2026 10:00:00");
  ASSERT_EQ(first.status, 0) << first.output;
  EXPECT_NE(first.output.find("its time of change, 2100-01-01T00:00:00Z, is after the clock's and is not kept"),
            std::string::npos)
      << first.output;
  auto kept = element_import::ParseSourceFile(ReadFile(folder_ / "ELEMENTS.SRC"));
  ASSERT_TRUE(kept);
  EXPECT_FALSE(kept->lastModified);

  Cli later = RunImport(folder_, args, "12-01-2026 12:30:00");
  EXPECT_EQ(later.status, 0) << later.output;
  ASSERT_EQ(Requests().size(), 2u);
  EXPECT_EQ(Requests()[1], "/future.txt Tue, 01 Dec 2026 10:00:00 GMT");
  EXPECT_NE(later.output.find("fetched " + url), std::string::npos) << later.output;

  // Kept by an older version: the time of the fetch is asked from instead.
  kept->fetched = 1796112000;        // 2026-12-01 08:00
  kept->lastModified = 4102444800;   // 2100-01-01
  WriteFile(folder_ / "ELEMENTS.SRC", element_import::SourceFileText(*kept));
  Cli old = RunImport(folder_, args, "12-01-2026 10:30:00");
  EXPECT_EQ(old.status, 0) << old.output;
  ASSERT_EQ(Requests().size(), 3u);
  EXPECT_EQ(Requests()[2], "/future.txt Tue, 01 Dec 2026 08:00:00 GMT");
  EXPECT_NE(old.output.find("fetched " + url), std::string::npos) << old.output;
}

// A server that sends the document whole is taken at its word, whatever its
// Last-Modified says: one that cannot be read, or one that stays put while the sets
// change, made every update after the first "not changed" (the HTTP library's own time
// condition threw such a reply away), so that only --force brought new sets.
TEST_F(LocalServer, ADocumentSentWholeIsTakenWhateverItsLastModified) {
  const std::string body = ReadFile(kBody);
  const std::string issLine1 = "26329.13827942  .00005490  00000+0  10559-3 0  9998";
  ASSERT_NE(body.find(issLine1), std::string::npos);
  std::string newer = body;  // ISS a day later, its line's checksum made good again
  newer.replace(newer.find(issLine1), issLine1.size(), "26330.13827942  .00005490  00000+0  10559-3 0  9990");
  for (const char* stamp : {"yesterday", "Wed, 18 Nov 2026 08:53:20 GMT"}) {
    SCOPED_TRACE(stamp);
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    WriteFile(served_ / "feed.txt", body);
    WriteFile(served_ / "feed.txt.last-modified", stamp);
    const std::string url = Url("/dated/feed.txt");
    Cli first = RunImport(folder_, "--no-fit --sat ISS " + url, "12-01-2026 10:00:00");
    ASSERT_EQ(first.status, 0) << first.output;
    WriteFile(served_ / "feed.txt", newer);
    Cli update = RunImport(folder_, "--update", "12-01-2026 13:00:00");
    EXPECT_EQ(update.status, 0) << update.output;
    EXPECT_NE(update.output.find("fetched " + url), std::string::npos) << update.output;
    EXPECT_NE(update.output.find("epoch 26330.13827942"), std::string::npos) << update.output;
    EXPECT_EQ(Requests().back().rfind("/dated/feed.txt ", 0), 0u);
    EXPECT_NE(Requests().back().find(" GMT"), std::string::npos) << "asked with If-Modified-Since";
  }
}

// A source that swaps two satellites' names: IMPORT.TXT keeps the catalogue number each
// record was made from, and the update refuses, and names, the sets of other numbers.
TEST_F(LocalServer, AnUpdateRefusesASetWhoseNumberIsNotTheRecordsOwn) {
  const std::string body = ReadFile(kBody);
  WriteFile(served_ / "feed.txt", body);
  Cli first = RunImport(folder_, "--sat ISS --sat SO-50 --beacon ISS=145.8 " + Url("/files/feed.txt"));
  ASSERT_EQ(first.status, 0) << first.output;
  const std::string saved = ReadFile(folder_ / "IMPORT.TXT");
  EXPECT_NE(saved.find("\ncatalog ISS=25544\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("\ncatalog SO50=27607\n"), std::string::npos) << saved;
  const std::string elements = ReadFile(folder_ / "ELEMENTS.DAT");

  // The feed now names ISS's lines "SAUDISAT 1C (SO-50)" and SO-50's "ISS (ZARYA)".
  std::string swapped = body;
  const std::size_t iss = swapped.find("ISS (ZARYA)"), so50 = swapped.find("SAUDISAT 1C (SO-50)");
  ASSERT_NE(iss, std::string::npos);
  ASSERT_NE(so50, std::string::npos);
  swapped.replace(so50, 19, "ISS (ZARYA)        ");
  swapped.replace(iss, 11, "SAUDISAT 1C (SO-50)");
  WriteFile(served_ / "feed.txt", swapped);
  Cli update = RunImport(folder_, "--update", "12-01-2026 13:00:00");
  EXPECT_EQ(update.status, 1) << update.output;
  EXPECT_NE(update.output.find("refused ISS: the set named ISS (ZARYA) (" + Url("/files/feed.txt") +
                               ":4) is catalogue number 27607, but the record ISS was made from number 25544"),
            std::string::npos)
      << update.output;
  EXPECT_NE(update.output.find("refused SO50: the set named SAUDISAT 1C (SO-50) (" + Url("/files/feed.txt") +
                               ":1) is catalogue number 25544, but the record SO50 was made from number 27607"),
            std::string::npos)
      << update.output;
  EXPECT_EQ(ReadFile(folder_ / "ELEMENTS.DAT"), elements);
  EXPECT_EQ(ReadFile(folder_ / "IMPORT.TXT"), saved);
}

// When the clock has passed a record's fit window, --update fits it again for the days
// from now: from the sets of ELEMENTS.SRC when the two-hour rule keeps the server from
// being asked, from the set ELEMENTS.FIT keeps when the source cannot be reached; and
// writes nothing else.
TEST_F(LocalServer, AnUpdateFitsAgainWhatHasPassedItsWindowWithoutTheServer) {
  const std::string url = Url("/elements.txt");
  const std::string choice = "--sat ISS --sat SO-50 --beacon ISS=145.8";
  ASSERT_EQ(RunImport(folder_, choice + " " + url, "12-01-2026 10:00:00").status, 0);
  EXPECT_NE(ReadFile(folder_ / "ELEMENTS.FIT").find("window 2026-12-01T00:00:00Z 2026-12-08T00:00:00Z"),
            std::string::npos);
  // Another import fetches the source late on the 8th (AO-7 into slot 3).
  ASSERT_EQ(RunImport(folder_, "--no-save --sat AO-7 " + url, "12-08-2026 23:00:00").status, 0);
  const std::size_t asked = Requests().size();

  // Within two hours of that: the server is not asked, ELEMENTS.SRC's sets are fitted anew.
  Cli recent = RunImport(folder_, "--update", "12-09-2026 00:30:00");
  EXPECT_EQ(recent.status, 0) << recent.output;
  EXPECT_EQ(Requests().size(), asked);
  EXPECT_NE(recent.output.find("less than two hours ago: the server is not asked again"), std::string::npos);
  for (const char* name : {"ISS", "SO50"})
    EXPECT_NE(recent.output.find(std::string(name) + ": fitted for 2026-12-09 to 12-16, "), std::string::npos)
        << recent.output;
  EXPECT_EQ(ReadFile(folder_ / "ELEMENTS.DAT").substr(0, 124),
            ElementsFromFile(choice, "12-09-2026 00:30:00").substr(0, 124));

  // A week later the server is gone: every record whose window has passed (AO-7's too,
  // which the saved choice does not name) is fitted again from its kept set.
  StopServer();
  const auto before = FolderFiles(folder_);
  Cli gone = RunImport(folder_, "--update", "12-16-2026 10:00:00");
  EXPECT_EQ(gone.status, 1) << gone.output;
  EXPECT_NE(gone.output.find(url + ": "), std::string::npos) << gone.output;
  EXPECT_NE(gone.output.find("; no new sets"), std::string::npos) << gone.output;
  EXPECT_EQ(gone.output.find("nothing written"), std::string::npos) << gone.output;
  for (const char* line : {"ISS: refitted for 2026-12-16 to 12-23 from the set of 11-25, ",
                           "SO50: refitted for 2026-12-16 to 12-23 from the set of 11-23, ",
                           "AO7: refitted for 2026-12-16 to 12-23 from the set of 11-24, "})
    EXPECT_NE(gone.output.find(line), std::string::npos) << line << "\n" << gone.output;
  const auto after = FolderFiles(folder_);
  ASSERT_EQ(after.size(), before.size());
  for (const auto& [name, bytes] : before) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(after.count(name));
    if (name == "ELEMENTS.DAT" || name == "ELEMENTS.FIT") EXPECT_NE(after.at(name), bytes);
    else EXPECT_EQ(after.at(name), bytes);  // IMPORT.TXT, ELEMENTS.SRC
  }
  // The records are those an import of the same sets on that day gives, beacon kept.
  std::string expected = ElementsFromFile(choice + " --sat AO-7", "12-16-2026 10:00:00");
  EXPECT_EQ(after.at("ELEMENTS.DAT"), expected);
  const std::string& fits = after.at("ELEMENTS.FIT");
  const std::string window = "window 2026-12-16T00:00:00Z 2026-12-23T00:00:00Z\n";
  std::size_t windows = 0;
  for (std::size_t at = fits.find(window); at != std::string::npos; at = fits.find(window, at + 1)) ++windows;
  EXPECT_EQ(windows, 3u) << fits;

  // The same day again: nothing has passed its window, nothing is written.
  Cli again = RunImport(folder_, "--update", "12-16-2026 11:00:00");
  EXPECT_EQ(again.status, 1) << again.output;
  EXPECT_NE(again.output.find("no fit out of date; nothing written"), std::string::npos) << again.output;
  EXPECT_TRUE(FolderFiles(folder_) == after);
}

// The saved update: --sat and --beacon once, then one command; the --sat order is the
// order of the slots.
TEST_F(LocalServer, SavedUpdateRemembersSatellitesBeaconsAndTheSource) {
  const std::string url = Url("/elements.txt");
  Cli first = RunImport(folder_, "--sat SO-50 --sat ISS --sat AO-7 --beacon ISS=145.8 --name AO-7=OSCAR7 " + url);
  ASSERT_EQ(first.status, 0) << first.output;
  EXPECT_NE(first.output.find("saved this choice in IMPORT.TXT"), std::string::npos) << first.output;
  const auto saved = element_import::ReadSavedUpdate((folder_ / "IMPORT.TXT").string());
  ASSERT_TRUE(saved.update) << saved.error;
  EXPECT_EQ(saved.update->sources, std::vector<std::string>{url});
  EXPECT_EQ(saved.update->sats, (std::vector<std::string>{"SO-50", "ISS", "AO-7"}));
  ASSERT_EQ(saved.update->beacons.size(), 1u);
  EXPECT_EQ(saved.update->beacons[0], (std::pair<std::string, std::string>{"ISS", "145.8"}));
  ASSERT_EQ(saved.update->names.size(), 1u);
  auto file = files::ElementFile::Open((folder_ / "ELEMENTS.DAT").string());
  ASSERT_TRUE(file);
  EXPECT_EQ(file->Read(1).SatName, "SO50      ");
  EXPECT_EQ(file->Read(2).SatName, "ISS       ");
  EXPECT_EQ(file->Read(3).SatName, "OSCAR7    ");
  EXPECT_EQ(file->Read(2).BeaconFreq, 145.8f);
  const std::string elements = ReadFile(folder_ / "ELEMENTS.DAT");

  // In a fresh copy of the folder (no ELEMENTS.DAT), the saved choice gives the same file:
  // through --update (its source) and through the URL without --sat; later the same day,
  // so that the fit's window (from 0h of the clock's day) is the same.
  for (const char* args : {"--update", "URL"}) {
    const fs::path copy = dir_ / (std::string("copy-") + (args[0] == '-' ? "update" : "url"));
    fs::create_directories(copy);
    fs::copy_file(folder_ / "IMPORT.TXT", copy / "IMPORT.TXT");
    const std::string line = std::string(args) == "URL" ? url : std::string(args);
    const Cli run = RunImport(copy, line, "12-01-2026 23:00:00");
    EXPECT_EQ(run.status, 0) << args << "\n" << run.output;
    EXPECT_NE(run.output.find("the saved choice of IMPORT.TXT: 3 satellites"), std::string::npos) << run.output;
    EXPECT_EQ(ReadFile(copy / "ELEMENTS.DAT"), elements) << args;
    EXPECT_EQ(ReadFile(copy / "IMPORT.TXT"), ReadFile(folder_ / "IMPORT.TXT")) << args;
  }
}

TEST(SavedUpdate, WithoutOneUpdateSaysHowToMakeIt) {
  const fs::path folder = FreshFolder("no-saved-update");
  const Cli run = RunImport(folder, "--update");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("No saved update in this folder (no IMPORT.TXT)"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("element-import --sat ISS"), std::string::npos) << run.output;
  // The failed run leaves the folder empty, so it does not create an IMPORT.TXT or an ELEMENTS.DAT
  // in passing.
  EXPECT_TRUE(FolderFiles(folder).empty());
}

TEST(SavedUpdate, TextRoundTripAndBadLines) {
  element_import::SavedUpdate update;
  update.sources = {"https://example.org/amateur.txt", "/home/op/extra.tle"};
  update.sats = {"ISS", "SO-50", "43137"};
  update.beacons = {{"ISS", "145.8"}, {"SO-50", "436.795"}};
  update.names = {{"43137", "FOX1D"}};
  update.catalogs = {{"ISS", 25544}, {"FOX1D", 43137}};
  update.replaceAll = true;
  update.transmitters = "https://db.satnogs.org/api/transmitters/?format=json";
  const auto read = element_import::ParseSavedUpdate(element_import::SavedUpdateText(update), "IMPORT.TXT");
  ASSERT_TRUE(read.update) << read.error;
  EXPECT_EQ(read.update->sources, update.sources);
  EXPECT_EQ(read.update->sats, update.sats);
  EXPECT_EQ(read.update->beacons, update.beacons);
  EXPECT_EQ(read.update->names, update.names);
  EXPECT_EQ(read.update->catalogs, update.catalogs);
  EXPECT_TRUE(read.update->replaceAll);
  EXPECT_EQ(read.update->transmitters, update.transmitters);
  // Written by hand: CR LF (or CR CR LF, as some copies make), comments and empty lines are fine.
  const auto byHand =
      element_import::ParseSavedUpdate("# mine\r\n\r\nsat ISS\r\nsat SO-50\r\r\nbeacon ISS=145.8\r\n", "IMPORT.TXT");
  ASSERT_TRUE(byHand.update) << byHand.error;
  EXPECT_EQ(byHand.update->sats, (std::vector<std::string>{"ISS", "SO-50"}));
  for (const auto& [text, error] : {
           std::pair{"sat ISS\nsatellite SO-50\n", "IMPORT.TXT:2: \"satellite\" is not an item"},
           std::pair{"beacon ISS\n", "IMPORT.TXT:1: beacon needs KEY=MHZ"},
           std::pair{"sat\n", "IMPORT.TXT:1: \"sat\" is not an item"},
           std::pair{"sat ISS\ncatalog ISS=2554x\n", "IMPORT.TXT:2: catalog needs RECORD=NUMBER"},
           std::pair{"catalog ISS\n", "IMPORT.TXT:1: catalog needs RECORD=NUMBER"},
           std::pair{"sat ISS\nbeacon ISS=inf\n", "IMPORT.TXT:2: beacon ISS=inf: \"inf\" is not a frequency in MHz"},
           std::pair{"beacon ISS=0x1p7\n", "IMPORT.TXT:1: beacon ISS=0x1p7: \"0x1p7\" is not a frequency in MHz"},
           std::pair{"beacon ISS=1e39\n", "IMPORT.TXT:1: beacon ISS=1e39: \"1e39\" is not a frequency in MHz"},
           std::pair{"transmitters a.json\ntransmitters b.json\n", "IMPORT.TXT:2: a second transmitters line"},
           // One URL, as on the command line; files may be several.
           std::pair{"source https://a.example/x.txt\nsource /home/op/b.tle\nsource http://c.example/y.txt\n",
                     "IMPORT.TXT:3: a second URL source: one URL at a time"},
       }) {
    const auto bad = element_import::ParseSavedUpdate(text, "IMPORT.TXT");
    EXPECT_FALSE(bad.update) << text;
    EXPECT_EQ(bad.error.substr(0, std::string(error).size()), error) << bad.error;
  }
}

TEST(ElementSourceFile, TextRoundTripAndWhatIsNoSourceFile) {
  element_import::ElementSource source{"https://example.org/a?b=c&d", 1796000000, 1795000000, "1 25544U\r\n2 x\n"};
  const auto back = element_import::ParseSourceFile(element_import::SourceFileText(source));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->url, source.url);
  EXPECT_EQ(back->fetched, source.fetched);
  EXPECT_EQ(back->lastModified, source.lastModified);
  EXPECT_EQ(back->text, source.text);
  source.lastModified.reset();
  EXPECT_FALSE(element_import::ParseSourceFile(element_import::SourceFileText(source))->lastModified);
  for (const char* bad : {"", "ISS\n1 25544U\n", "element-import source\nurl: x\n\n",
                          "element-import source\nurl: x\nfetched: yesterday\n\n"})
    EXPECT_FALSE(element_import::ParseSourceFile(bad)) << bad;
  // Only times as the file is written with: no other day or hour they would be taken for.
  EXPECT_EQ(element_import::ParseIsoTime("2026-12-20T13:05:10Z"), 1797771910);
  for (const char* time : {"9999-12-31T23:59:60Z", "2026-11-31T12:00:00Z", "2026-11-30T24:00:00Z",
                           "2026-11-30T-1:00:00Z", "2026-1-30T12:00:00Z", "2026-11-30T12:00:00Zx"}) {
    EXPECT_FALSE(element_import::ParseIsoTime(time)) << time;
    EXPECT_FALSE(element_import::ParseSourceFile(std::string("element-import source\nurl: x\nfetched: ") + time + "\n\n"))
        << time;
  }
}

// The hint for too many satellites never suggests an option already given.
TEST(TooManySatellites, TheHintNamesNoOptionAlreadyGiven) {
  // 21 keys, one more than the 20 that the hints name as the most.
  std::string sats;
  for (const char* key : {"AO-7", "AO-10", "UO-11", "LO-19", "AO-27", "IO-26", "RS15", "FO-29", "GO-32", "ISS",
                          "NO-44", "SO-50", "CO-55", "CO-57", "RS22", "CO-65", "CO-66", "RS30", "LO-74", "AO-73",
                          "AO-85"})
    sats += std::string("--sat ") + key + " ";
  struct Case {
    const char* name;
    std::string args;
    std::vector<std::string> given;
    std::string hint;
  };
  for (const Case& c : {
           Case{"none", "", {}, "pick some with --sat, or use --replace-all"},
           Case{"sat", sats, {"--sat"}, "name fewer satellites, or use --replace-all"},
           Case{"replace-all", "--replace-all ", {"--replace-all"}, "pick at most 20 with --sat"},
           Case{"both", sats + "--replace-all ", {"--sat", "--replace-all"}, "name at most 20 satellites"},
       }) {
    const fs::path folder = FreshFolder(std::string("too-many-") + c.name);
    WriteFile(folder / "ELEMENTS.DAT", "");
    const Cli run = RunImport(folder, "--no-save " + c.args + "'" + kManySets.string() + "'");
    EXPECT_EQ(run.status, 1) << c.name << "\n" << run.output;
    const std::size_t at = run.output.find("satellites would be in ELEMENTS.DAT");
    ASSERT_NE(at, std::string::npos) << c.name << "\n" << run.output;
    // Only the rest of this one line is searched, so that an option named elsewhere in the output
    // does not count against the hint.
    const std::string message = run.output.substr(at, run.output.find('\n', at) - at);
    EXPECT_NE(message.find(c.hint), std::string::npos) << c.name << ": " << message;
    for (const std::string& option : c.given)
      EXPECT_EQ(message.find(option), std::string::npos) << c.name << ": " << message;
    // The file was made empty before the run; it must still be empty, with no first 20 satellites
    // written before the refusal.
    EXPECT_EQ(ReadFile(folder / "ELEMENTS.DAT"), "");
  }
}

}  // namespace
