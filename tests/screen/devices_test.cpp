#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "screen/pc.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;
using screen::Pc;

// Sets ORBIT_PRINTER for one test and restores it afterwards.
class PrinterSetting {
 public:
  explicit PrinterSetting(const std::string& value) {
    if (const char* old = std::getenv("ORBIT_PRINTER")) old_ = old, hadOld_ = true;
    if (value.empty())
      unsetenv("ORBIT_PRINTER");
    else
      setenv("ORBIT_PRINTER", value.c_str(), 1);
  }
  ~PrinterSetting() {
    if (hadOld_)
      setenv("ORBIT_PRINTER", old_.c_str(), 1);
    else
      unsetenv("ORBIT_PRINTER");
  }

 private:
  std::string old_;
  bool hadOld_ = false;
};

TEST(Printer, AppendsToTheFileWithControlBytesIntact) {
  const fs::path dir = testsupport::FreshFolder("printer-append");
  const fs::path file = dir / "out.prn";
  testsupport::WriteFile(file, "earlier run\r\n");
  PrinterSetting setting(file.string());
  Pc pc;
  std::string error;
  auto printer = pc.Open("LPT1:", error);
  ASSERT_NE(printer, nullptr) << error;
  printer->Print("PAGE 1");
  printer->EndLine();
  printer->Print("\f\a");
  printer->Print("x");
  printer->Close();
  EXPECT_TRUE(printer->ok()) << printer->error();
  EXPECT_EQ(testsupport::ReadFile(file), "earlier run\r\nPAGE 1\r\n\f\ax");
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::owner_write, fs::perms::owner_write);
}

TEST(Printer, DefaultsToTheFileInTheCurrentFolder) {
  const fs::path dir = testsupport::FreshFolder("printer-default");
  const fs::path here = fs::current_path();
  fs::current_path(dir);
  {
    PrinterSetting setting("");
    Pc pc;
    std::string error;
    auto printer = pc.Open("lpt1:", error);
    ASSERT_NE(printer, nullptr) << error;
    printer->Print("A");
    printer->EndLine();
  }
  fs::current_path(here);
  EXPECT_EQ(testsupport::ReadFile(dir / screen::kDefaultPrinterFile), "A\r\n");
}

TEST(Printer, PipesIntoACommand) {
  const fs::path dir = testsupport::FreshFolder("printer-pipe");
  const fs::path file = dir / "piped";
  PrinterSetting setting("|cat > '" + file.string() + "'");
  Pc pc;
  std::string error;
  auto printer = pc.Open("LPT1:", error);
  ASSERT_NE(printer, nullptr) << error;
  printer->Print("one\f");
  printer->EndLine();
  printer->Close();
  EXPECT_TRUE(printer->ok()) << printer->error();
  EXPECT_EQ(testsupport::ReadFile(file), "one\f\r\n");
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
    PrinterSetting setting(c.destination);
    Pc pc;
    std::string error;
    auto printer = pc.Open("LPT1:", error);
    ASSERT_NE(printer, nullptr) << c.destination << ": " << error;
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
  PrinterSetting setting("/nonexistent-folder/printer.txt");
  Pc pc;
  std::string error;
  EXPECT_EQ(pc.Open("LPT1:", error), nullptr);
  EXPECT_NE(error.find("/nonexistent-folder/printer.txt"), std::string::npos) << error;
  EXPECT_EQ(pc.Open("COM1:", error), nullptr);
  EXPECT_FALSE(error.empty());
}

TEST(OutputDevice, ColumnAndTabTo) {
  const fs::path dir = testsupport::FreshFolder("printer-tab");
  PrinterSetting setting((dir / "tab").string());
  Pc pc;
  std::string error;
  auto printer = pc.Open("LPT1:", error);
  ASSERT_NE(printer, nullptr) << error;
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
  EXPECT_EQ(testsupport::ReadFile(dir / "tab"), "abc      d\r\n    \f");
}

TEST(ScreenDevice, WritesAtTheCursorAndFollowsItsColumn) {
  Pc pc;
  std::string error;
  auto scrn = pc.Open("SCRN:", error);
  ASSERT_NE(scrn, nullptr) << error;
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
