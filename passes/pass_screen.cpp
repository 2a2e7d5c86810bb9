#include "passes/pass_screen.h"

#include <cstdio>
#include <ctime>

#include "format/calendar.h"
#include "format/format.h"
#include "passes/output.h"

namespace passes {

namespace {

constexpr int kHeadingRow = 1;
constexpr int kColumnsRow = 3;
constexpr int kFirstLineRow = 5;
constexpr int kLegendRow = 24;
constexpr int kKeysRow = 25;
constexpr int kBright = 15;
constexpr int kNormal = 7;

std::string Line(const char* pattern, auto... values) {
  char text[160];
  const int n = std::snprintf(text, sizeof text, pattern, values...);
  std::string line(text, n > 0 ? static_cast<std::size_t>(n) : 0);
  if (line.size() > screen::kRowTextWidth) line.resize(screen::kRowTextWidth);
  return line;
}

}  // namespace

std::vector<ScreenLine> ScreenLines(const PassList& list) {
  std::vector<ScreenLine> lines;
  for (const SteadySatellite& s : list.steady) {
    if (s.alwaysUp)
      lines.push_back({Line("  %-10s always above the horizon: azimuth %3.0f, elevation %4.1f", s.satellite.c_str(),
                            RoundedAzimuth(s.azimuth, 1), static_cast<double>(s.elevation)),
                       false});
    else
      lines.push_back({Line("  %-10s does not rise in these two days", s.satellite.c_str()), false});
  }
  // Sets left out come first too, so that the first page tells of them.
  for (const LeftOutSet& set : list.leftOut)
    lines.push_back({Line("  %-10s %s", set.satellite.c_str(), LeftOutShortText(set).c_str()), false});
  bool nextMarked = false;
  for (const ListedPass& p : list.passes) {
    char mark = ' ';
    if (p.pass.inProgress) {
      mark = '*';
    } else if (!nextMarked) {
      mark = '>';
      nextMarked = true;
    }
    lines.push_back({Line("%c %-10s %s %s %3.0f  %s %4.1f %3.0f  %s %3.0f %8s %5.0f", mark, p.satellite.c_str(),
                          format::UtcText(p.aos, "%m-%d").c_str(), format::UtcText(p.aos, "%H:%M:%S").c_str(),
                          RoundedAzimuth(p.pass.aosAzimuth, 1), format::UtcText(p.tca, "%H:%M:%S").c_str(),
                          static_cast<double>(p.pass.maxElevation), RoundedAzimuth(p.pass.tcaAzimuth, 1),
                          format::UtcText(p.los, "%H:%M:%S").c_str(), RoundedAzimuth(p.pass.losAzimuth, 1),
                          Duration(p.los - p.aos).c_str(), static_cast<double>(p.pass.aosOrbit)),
                     mark != ' '});
  }
  if (lines.empty()) lines.push_back({"  No satellite rises in these two days.", false});
  return lines;
}

void PassScreen::Run() {
  pc_.SetTextMode();
  const screen::Settings& settings = pc_.settings();
  const Inputs in = ReadInputs(settings.DataFile("ELEMENTS.DAT"), settings.DataFile("QTH.DAT"));
  if (!in.error.empty()) MessageScreen(in.error);
  station_ = in.station;
  pc_.Locate(12, 25);
  pc_.Print("Working out the passes ...");
  list_ = ListPasses(in.station, in.satellites, pc_.clock().Now(), 2.0, 0.0f);
  lines_ = ScreenLines(list_);
  pages_ = static_cast<int>((lines_.size() + kLinesPerPage - 1) / kLinesPerPage);
  int page = 0;
  Draw(page);
  for (;;) {
    const screen::Key key = pc_.WaitKey();
    if (key == screen::kEsc || key == '0') pc_.HandOver("ORBHOME");
    if ((key == ' ' || key == screen::kPageDown) && page + 1 < pages_) {
      Draw(++page);
    } else if (key == screen::kPageUp && page > 0) {
      Draw(--page);
    } else {
      pc_.Beep();
    }
  }
}

void PassScreen::Draw(int page) {
  pc_.Cls();
  pc_.Color(kNormal);
  pc_.Locate(kHeadingRow, 1);
  pc_.Print(Line("PASSES FOR %s  Lat.=%s W.Long.=%s  FROM %s UTC", station_.call.c_str(),
                 format::FreeForm(station_.lat).c_str(), format::FreeForm(station_.westLong).c_str(),
                 format::UtcText(list_.from, "%m-%d-%Y %H:%M").c_str()));
  pc_.Locate(kColumnsRow, 1);
  pc_.Print("  SATELLITE  DATE   AOS      AZ   TCA      EL   AZ   LOS      AZ DURATION ORBIT");
  const std::size_t first = static_cast<std::size_t>(page) * kLinesPerPage;
  for (std::size_t i = first; i < lines_.size() && i < first + kLinesPerPage; ++i) {
    pc_.Locate(kFirstLineRow + static_cast<int>(i - first), 1);
    pc_.Color(lines_[i].marked ? kBright : kNormal);
    pc_.Print(lines_[i].text);
  }
  pc_.Color(kNormal);
  pc_.Locate(kLegendRow, 1);
  pc_.Print("  * in progress   > next pass   times UTC");
  pc_.Locate(kKeysRow, 1);
  pc_.Print(Line("Space/PgDn next page   PgUp back   Esc or 0 menu%*sPage %d of %d", 12, "", page + 1, pages_));
}

void PassScreen::MessageScreen(const std::string& message) {
  pc_.Cls();
  int row = 8;
  for (const std::string& line : format::WrapWords(message, screen::kColumns - 10)) {
    if (row > 20) break;
    pc_.Locate(row++, 10);
    pc_.Print(line);
  }
  pc_.Locate(row + 1 > 12 ? row + 1 : 12, 10);
  pc_.Print("Depress any key to return to the menu.");
  pc_.WaitKey();
  pc_.HandOver("ORBHOME");
}

std::string ScreenHelpText() {
  return "passes --screen: the passes of all satellites of ELEMENTS.DAT over the station of\n"
         "QTH.DAT for the next two days from the PC clock, a screenful at a time: Space or PgDn\n"
         "the next page, PgUp the one before, Esc or 0 back to the menu. A pass in progress is\n"
         "marked *, the next pass to come >. The menu (orbhome) starts it as its entry 5.\n";
}

}  // namespace passes
