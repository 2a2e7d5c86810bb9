#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "screen/pc.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;
using screen::Pc;

// A PC whose printer goes to `destination`.
screen::Settings PrinterAt(std::string destination) {
  screen::Settings settings;
  settings.printer = std::move(destination);
  return settings;
}

TEST(Printer, AppendsToTheFileWithControlBytesIntact) {
  const fs::path dir = test_support::FreshFolder("printer-append");
  const fs::path file = dir / "out.prn";
  test_support::WriteFile(file, "earlier run\r\n");
  Pc pc(screen::Clock(), PrinterAt(file.string()));
  screen::OpenedOutput opened = pc.Open("LPT1:");
  ASSERT_TRUE(opened) << opened.message;
  auto printer = std::move(*opened);
  printer->Print("PAGE 1");
  printer->EndLine();
  printer->Print("\f\a");
  printer->Print("x");
  printer->Close();
  EXPECT_TRUE(printer->ok()) << printer->error();
  EXPECT_EQ(test_support::ReadFile(file), "earlier run\r\nPAGE 1\r\n\f\ax");
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::owner_write, fs::perms::owner_write);
}

// The default destination and any relative printer file are in the data folder (the
// current folder when no folder is given).
TEST(Printer, ARelativeFileIsInTheDataFolder) {
  const fs::path dir = test_support::FreshFolder("printer-default");
  fs::create_directory(dir / "sub");
  struct Case {
    const char* printer;  // null: the default
    const char* file;     // where the output lands, in the folder
  } cases[] = {{nullptr, screen::kDefaultPrinterFile}, {"sub/out.prn", "sub/out.prn"}};
  for (const Case& c : cases) {
    screen::Settings settings;
    settings.dataFolder = dir;
    if (c.printer != nullptr) settings.printer = c.printer;
    {
      Pc pc(screen::Clock(), settings);
      screen::OpenedOutput opened = pc.Open("lpt1:");
      ASSERT_TRUE(opened) << c.file << ": " << opened.message;
      auto device = std::move(*opened);
      device->Print("A");
      device->EndLine();
    }
    EXPECT_EQ(test_support::ReadFile(dir / c.file), "A\r\n") << c.file;
  }
}

TEST(Printer, PipesIntoACommand) {
  const fs::path dir = test_support::FreshFolder("printer-pipe");
  const fs::path file = dir / "piped";
  Pc pc(screen::Clock(), PrinterAt("|cat > '" + file.string() + "'"));
  screen::OpenedOutput opened = pc.Open("LPT1:");
  ASSERT_TRUE(opened) << opened.message;
  auto printer = std::move(*opened);
  printer->Print("one\f");
  printer->EndLine();
  printer->Close();
  EXPECT_TRUE(printer->ok()) << printer->error();
  EXPECT_EQ(test_support::ReadFile(file), "one\f\r\n");
}

TEST(Printer, FailuresNameTheDestination) {
  struct Case {
    std::string destination;
    std::string named;
  };
  const Case cases[] = {
      {"/dev/full", "/dev/full"},
      {"|false", "false"},
      {"|exit 3", "exit 3"},
  };
  for (const Case& c : cases) {
    Pc pc(screen::Clock(), PrinterAt(c.destination));
    screen::OpenedOutput opened = pc.Open("LPT1:");
    ASSERT_TRUE(opened) << c.destination << ": " << opened.message;
    auto printer = std::move(*opened);
    // Enough to fill a pipe whose reader has gone; SIGPIPE must not end this process.
    const std::string line(1000, 'x');
    for (int i = 0; i < 200; ++i) {
      printer->Print(line);
      printer->EndLine();
    }
    printer->Close();
    EXPECT_FALSE(printer->ok()) << c.destination;
    EXPECT_NE(printer->error().find(c.named), std::string::npos) << printer->error();
  }
}

TEST(Printer, AFileThatCannotBeOpenedIsRefusedWithAMessage) {
  Pc pc(screen::Clock(), PrinterAt("/nonexistent-folder/printer.txt"));
  const screen::OpenedOutput printer = pc.Open("LPT1:");
  EXPECT_FALSE(printer);
  EXPECT_NE(printer.message.find("/nonexistent-folder/printer.txt"), std::string::npos) << printer.message;
  const screen::OpenedOutput com = pc.Open("COM1:");
  EXPECT_FALSE(com);
  EXPECT_FALSE(com.message.empty());
}

// A front-end whose keyboard acts while a printer waits on its destination: at the
// `at`-th wait it runs `action` (by default: Esc is typed).
class WaitingFrontend : public screen::Frontend {
 public:
  explicit WaitingFrontend(int at, std::function<void(Pc&)> action = {}) : at_(at), action_(std::move(action)) {}
  void Feed(Pc& pc, Poll why) override {
    if (why != Poll::DeviceWait || ++waits != at_) return;
    if (action_)
      action_(pc);
    else
      pc.Type(screen::kEsc);
  }
  void Changed(const Pc&) override {}
  void Beep() override {}
  int waits = 0;

 private:
  int at_;
  std::function<void(Pc&)> action_;
};

// A megabyte of table lines: far more than a pipe or a FIFO holds.
void PrintMegabyte(screen::OutputDevice& printer) {
  const std::string line(99, 'x');
  for (int i = 0; i < 10000 && printer.ok(); ++i) {
    printer.Print(line);
    printer.EndLine();
  }
}

// A destination that takes nothing: the writes come back while the keyboard is read,
// Esc gives the printing up (the writes go on being accepted, so the program reaches
// its own Esc test), and Close says what happened, ends the print command and returns.
TEST(Printer, EscGivesUpADestinationThatTakesNothing) {
  const fs::path dir = test_support::FreshFolder("printer-stuck");
  const fs::path fifo = dir / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string destination;
    std::string named;
  };
  const Case cases[] = {
      {"|echo $$ > '" + (dir / "pid").string() + "'; exec sleep 600", "print command '"},
      {fifo.string(), "printer file " + fifo.string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.destination);
    // A reader of the FIFO that never reads.
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    Pc pc(screen::Clock(), PrinterAt(c.destination));
    WaitingFrontend keyboard(3);
    pc.SetFrontend(&keyboard);
    screen::OpenedOutput opened = pc.Open("LPT1:");
    ASSERT_TRUE(opened) << opened.message;
    auto printer = std::move(*opened);
    PrintMegabyte(*printer);
    EXPECT_TRUE(printer->ok()) << printer->error();
    EXPECT_EQ(keyboard.waits, 3);  // no more waiting once given up
    EXPECT_EQ(pc.Inkey(), screen::kEsc);  // the Esc is left for the program
    printer->Close();
    EXPECT_FALSE(printer->ok());
    EXPECT_NE(printer->error().find(c.named), std::string::npos) << printer->error();
    EXPECT_NE(printer->error().find("printing stopped by Esc"), std::string::npos) << printer->error();
    close(reader);
  }
  // The print command was ended and waited for.
  const std::string pid = test_support::ReadFile(dir / "pid");
  ASSERT_FALSE(pid.empty());
  EXPECT_EQ(kill(std::stoi(pid), 0), -1);
  EXPECT_EQ(errno, ESRCH);
}

TEST(Printer, AFifoThatNobodyReadsIsRefused) {
  const fs::path dir = test_support::FreshFolder("printer-fifo-unread");
  const fs::path fifo = dir / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  Pc pc(screen::Clock(), PrinterAt(fifo.string()));
  const screen::OpenedOutput printer = pc.Open("LPT1:");
  EXPECT_FALSE(printer);
  EXPECT_EQ(printer.message, "cannot open printer file " + fifo.string() + ": it is a FIFO that no program reads");
}

// A printer file named by a symbolic link is appended to only where a save would go:
// never through a link to nothing (no file is made there) and never to another user's
// file (made by root for the test, so only as root).
TEST(Printer, ALinkLeadsOnlyToTheUsersOwnFile) {
  const fs::path dir = test_support::FreshFolder("printer-link");
  const fs::path link = dir / "LPT1.TXT";
  fs::create_symlink(dir / "nowhere" / "printed.txt", link);
  {
    Pc pc(screen::Clock(), PrinterAt(link.string()));
    const screen::OpenedOutput printer = pc.Open("LPT1:");
    EXPECT_FALSE(printer);
    EXPECT_NE(printer.message.find("which does not exist; no file is created through a link"), std::string::npos)
        << printer.message;
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
  }
  if (geteuid() != 0) return;
  fs::remove(link);
  test_support::WriteFile(dir / "theirs.txt", "theirs\n");
  ASSERT_EQ(chown((dir / "theirs.txt").c_str(), 4321, 4321), 0);
  fs::create_symlink(dir / "theirs.txt", link);
  Pc pc(screen::Clock(), PrinterAt(link.string()));
  const screen::OpenedOutput printer = pc.Open("LPT1:");
  EXPECT_FALSE(printer);
  EXPECT_NE(printer.message.find("a file of another user (uid 4321)"), std::string::npos) << printer.message;
  EXPECT_EQ(test_support::ReadFile(dir / "theirs.txt"), "theirs\n");
}

// Two programs printing to one file: the second waits for the first to finish its
// table (the keyboard still read meanwhile), so each table is whole.
TEST(Printer, TablesOfTwoProgramsToOneFileDoNotMix) {
  const fs::path dir = test_support::FreshFolder("printer-lock");
  const fs::path file = dir / "shared.prn";
  const std::string lineA(98, 'a'), lineB(98, 'b');
  Pc first(screen::Clock(), PrinterAt(file.string()));
  screen::OpenedOutput opened = first.Open("LPT1:");
  ASSERT_TRUE(opened) << opened.message;
  auto printerA = std::move(*opened);
  for (int i = 0; i < 200; ++i) {  // 20,000 bytes: the first block has gone to the file
    printerA->Print(lineA);
    printerA->EndLine();
  }
  Pc second(screen::Clock(), PrinterAt(file.string()));
  // While the second waits, the first prints its last lines and closes.
  WaitingFrontend keyboard(2, [&](Pc&) {
    for (int i = 0; i < 200; ++i) {
      printerA->Print(lineA);
      printerA->EndLine();
    }
    printerA->Close();
  });
  second.SetFrontend(&keyboard);
  screen::OpenedOutput openedB = second.Open("LPT1:");
  ASSERT_TRUE(openedB) << openedB.message;
  auto printerB = std::move(*openedB);
  for (int i = 0; i < 400; ++i) {
    printerB->Print(lineB);
    printerB->EndLine();
  }
  printerB->Close();
  EXPECT_TRUE(printerA->ok()) << printerA->error();
  EXPECT_TRUE(printerB->ok()) << printerB->error();
  EXPECT_GE(keyboard.waits, 2);
  std::string expected;
  for (int i = 0; i < 400; ++i) expected += lineA + "\r\n";
  for (int i = 0; i < 400; ++i) expected += lineB + "\r\n";
  EXPECT_TRUE(test_support::ReadFile(file) == expected);
}

TEST(OutputDevice, ColumnAndTabTo) {
  const fs::path dir = test_support::FreshFolder("printer-tab");
  Pc pc(screen::Clock(), PrinterAt((dir / "tab").string()));
  screen::OpenedOutput opened = pc.Open("LPT1:");
  ASSERT_TRUE(opened) << opened.message;
  auto printer = std::move(*opened);
  EXPECT_EQ(printer->Column(), 1);
  printer->Print("abc");
  EXPECT_EQ(printer->Column(), 4);
  printer->TabTo(10);
  EXPECT_EQ(printer->Column(), 10);
  printer->Print("d");
  printer->TabTo(5);  // already past: a line end first
  EXPECT_EQ(printer->Column(), 5);
  printer->Print("\f");
  EXPECT_EQ(printer->Column(), 5);
  printer->Close();
  EXPECT_EQ(test_support::ReadFile(dir / "tab"), "abc      d\r\n    \f");
}

TEST(ScreenDevice, WritesAtTheCursorAndFollowsItsColumn) {
  Pc pc;
  screen::OpenedOutput opened = pc.Open("SCRN:");
  ASSERT_TRUE(opened) << opened.message;
  auto scrn = std::move(*opened);
  scrn->Print("12345\a");
  EXPECT_EQ(pc.beepCount(), 1);
  scrn->EndLine();
  scrn->Print("\n\n\n\nafter four line feeds");
  EXPECT_EQ(pc.RowText(1).substr(0, 6), "12345 ");
  EXPECT_EQ(pc.RowText(6).substr(0, 5), "after");
  pc.Locate(10, 1);
  scrn->Print(std::string(80, '-'));
  EXPECT_EQ(scrn->Column(), 81);  // the wrap is still pending
  scrn->Print("abcde");
  EXPECT_EQ(scrn->Column(), 6);  // the row wrapped on screen
  scrn->TabTo(10);
  EXPECT_EQ(pc.CursorColumn(), 10);
  EXPECT_EQ(pc.CursorRow(), 11);
  EXPECT_TRUE(scrn->ok());
}

TEST(HandOver, EndsTheProgramNamingTheNextOne) {
  Pc pc;
  try {
    pc.HandOver("ORBHOME.BAS");
    FAIL() << "no hand-over";
  } catch (const screen::ProgramEnd& end) {
    EXPECT_EQ(end.status, 0);
    EXPECT_EQ(end.handOver, "ORBHOME.BAS");
    EXPECT_EQ(end.message, "");
  }
}

}  // namespace
