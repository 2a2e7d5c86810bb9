/*
 * Shows two days of passes as pages of text lines and acts on keys until the user goes back to the
 * menu. Run reads the inputs once, then List searches for passes and fills list_, lines_, pages_
 * and chosen_, which the key handling and Draw share. A line carries the index of its pass in
 * list_, so lines_ must be rebuilt whenever list_ is. Draw repaints everything from that state, so
 * a change shows only once Draw is called after it.
 */
#include "passes/pass_screen.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "files/horizon_file.h"
#include "format/calendar.h"
#include "format/decimal.h"
#include "format/format.h"
#include "format/text.h"
#include "passes/command.h"
#include "passes/output.h"
#include "passes/pass_view.h"

namespace passes {

namespace {

constexpr int kHeadingRow = 1;
constexpr int kChoicesRow = 2;
constexpr int kColumnsRow = 3;
// A page's lines run down from here and must end above the legend on row 24, which leaves room for
// 19 at the most.
constexpr int kFirstLineRow = 5;
constexpr int kLegendRow = 24;
constexpr int kKeysRow = 25;
constexpr int kBright = 15;
constexpr int kNormal = 7;
constexpr int kChosenForeground = 0, kChosenBackground = 7;  // the chosen pass, reversed

// A row's text, cut to the width a row takes.
std::string Line(const char* pattern, auto... values) {
  std::string line = format::Printed(pattern, values...);
  if (line.size() > screen::kRowTextWidth) line.resize(screen::kRowTextWidth);
  return line;
}

// The screen's own file in the station folder.
constexpr const char* kChoicesFile = "PASSES.TXT";

// Parts of an instant: "MM-DD" and "HH:MM:SS".
std::string MonthDay(UnixTime t, bool local) { return DateTime(t, local).substr(5, 5); }
std::string Clock(UnixTime t, bool local) { return DateTime(t, local).substr(11); }
// "UTC", or the local zone's short name ("CET").
std::string Zone(UnixTime t, bool local) {
  // "CET (UTC+01:00)" is cut at its first blank to "CET"; "UTC" has no blank, so find gives npos
  // and the whole name stays.
  const std::string name = ZoneName(t, local);
  return name.substr(0, name.find(' '));
}

}  // namespace

// Only the pass lines are given an index into list.passes; the steady and left-out lines before
// them go without, and so cannot be chosen.
std::vector<ScreenLine> ScreenLines(const PassList& list, bool local) {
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
  // The passes come in AOS order, so the first one not in progress is the next to come. Two under
  // way and three ahead are marked *, *, >, blank, blank.
  bool nextMarked = false;
  for (std::size_t index = 0; index < list.passes.size(); ++index) {
    const ListedPass& p = list.passes[index];
    char mark = ' ';
    if (p.pass.inProgress) {
      mark = '*';
    } else if (!nextMarked) {
      mark = '>';
      nextMarked = true;
    }
    // The field widths must agree with the column heading in Draw. RoundedAzimuth keeps 359.7 from
    // printing as 360: it shows as 0. The duration is the difference of the rounded AOS and LOS,
    // so it agrees with the times on the line.
    lines.push_back({Line("%c %-10s %s %s %3.0f  %s %4.1f %3.0f  %s %3.0f %8s %5.0f", mark, p.satellite.c_str(),
                          MonthDay(p.aos, local).c_str(), Clock(p.aos, local).c_str(),
                          RoundedAzimuth(p.pass.aosAzimuth, 1), Clock(p.tca, local).c_str(),
                          static_cast<double>(p.pass.maxElevation), RoundedAzimuth(p.pass.tcaAzimuth, 1),
                          Clock(p.los, local).c_str(), RoundedAzimuth(p.pass.losAzimuth, 1),
                          Duration(p.los - p.aos).c_str(), static_cast<double>(p.pass.aosOrbit)),
                     mark != ' ', static_cast<int>(index)});
  }
  // With at least one line there is also at least one page, so Draw has something to show and
  // "Page 1 of 1" holds.
  if (lines.empty()) lines.push_back({"  No satellite rises in these two days.", false});
  return lines;
}

// The key loop has no exit of its own, and the code after MessageScreen would use inputs that
// could not be read: both rely on HandOver not coming back.
void PassScreen::Run() {
  pc_.SetTextMode();
  const screen::Settings& settings = pc_.settings();
  const Inputs in = ReadInputs(settings.DataFile("ELEMENTS.DAT"), settings.DataFile("QTH.DAT"));
  if (!in.error.empty()) MessageScreen(in.error);
  station_ = in.station;
  satellites_ = in.satellites;
  known_ = in.known;
  decaying_ = in.decaying;
  choices_ = files::ReadPassScreenFile(settings.DataFile(kChoicesFile));
  // Must come before List, which hands horizon_ to the search.
  ReadHorizon();
  int page = List();
  Draw(page);
  for (;;) {
    const screen::Key key = pc_.WaitKey();
    if (key == screen::kEsc || key == '0') pc_.HandOver("ORBHOME");
    // At the last page this test fails and the key falls through to the beep at the end, as PgUp
    // does on the first page.
    if ((key == ' ' || key == screen::kPageDown) && page + 1 < pages_) {
      FirstOnPage(++page);
      Draw(page);
    } else if (key == screen::kPageUp && page > 0) {
      FirstOnPage(--page);
      Draw(page);
    } else if ((key == screen::kDown || key == screen::kUp) && chosen_ >= 0) {
      Choose(key == screen::kDown ? 1 : -1, page);
    } else if (key == screen::kEnter && chosen_ >= 0) {
      ShowChosenPass();
      Draw(page);
    } else if (key == 'l' || key == 'L') {
      // Only the texts change here, with no new search. The same list gives the same number of
      // lines in the same order, so the chosen line and the page still hold.
      choices_.localTime = !choices_.localTime;
      note_.clear();
      SaveChoices();
      const int line = chosen_;
      lines_ = ScreenLines(list_, choices_.localTime);
      chosen_ = line;
      Draw(page);
    } else if (key == 'f' || key == 'F') {
      // Cleared first, so that a note shown afterwards comes from this round of questions, from
      // saving or from List.
      note_.clear();
      AskFilter();
      SaveChoices();
      page = List();
      Draw(page);
    } else {
      pc_.Beep();
    }
  }
}

// HORIZON.TXT when there is one; one that cannot be used is named, and the passes over
// the 0-degree horizon follow.
void PassScreen::ReadHorizon() {
  const files::HorizonFile file = files::ReadHorizonFile(pc_.settings().DataFile("HORIZON.TXT"));
  horizon_ = file.horizon;
  if (file.problems.empty()) return;
  pc_.Cls();
  int row = 6;
  for (const std::string& problem : file.problems) {
    for (const std::string& line : format::WrapWords(problem, screen::kColumns - 10)) {
      // This leaves only the inner loop, but later problems stop here at their first line too. Row
      // is then 19 at the most, which puts the last prompt on row 23.
      if (row > 18) break;
      pc_.Locate(row++, 6);
      pc_.Print(line);
    }
  }
  pc_.Locate(row + 1, 6);
  pc_.Print("The station's own horizon is not used:");
  pc_.Locate(row + 2, 6);
  pc_.Print("the passes over the 0-degree horizon follow.");
  pc_.Locate(row + 4, 6);
  pc_.Print("Depress any key to go on.");
  pc_.WaitKey();
  pc_.Cls();
}

// Searches afresh from the clock's present time with the current choices, and returns the page
// that holds the chosen line. Whatever was chosen before is given up.
int PassScreen::List() {
  pc_.Locate(12, 25);
  pc_.Print("Working out the passes ...");
  std::vector<orbit::Satellite> shown = satellites_;
  if (!choices_.satellite.empty()) {
    std::string problem;
    std::vector<orbit::Satellite> named = PickSatellites(satellites_, known_, {choices_.satellite}, problem);
    if (problem.empty()) {
      shown = named;
    } else {
      // A satellite no longer in the file: all of them, and a word why.
      note_ = problem.substr(problem.find(' ') + 1);
      // The filter is dropped so that the heading does not claim it while all satellites are
      // listed. The file keeps the old name until SaveChoices runs again.
      choices_.satellite.clear();
    }
  }
  ListChoice choice;
  choice.minElevation = choices_.minElevation;
  choice.horizon = horizon_;
  list_ = ListPasses(station_, shown, pc_.clock().Now(), 2.0, choice);
  // Needs the finished list, since it keeps just the decaying sets that occur there. It appends
  // them, so a second call on the same list would name them twice.
  MarkDecaying(list_, decaying_);
  lines_ = ScreenLines(list_, choices_.localTime);
  // Rounds up: one line more than a full page makes a second page.
  pages_ = static_cast<int>((lines_.size() + kLinesPerPage - 1) / kLinesPerPage);
  // The pass chosen first: the one in progress or the next to come.
  chosen_ = -1;
  // The first pass is always marked, either * or >, so chosen_ stays -1 only when the list has no
  // pass at all.
  for (std::size_t i = 0; i < lines_.size() && chosen_ < 0; ++i)
    if (lines_[i].pass >= 0 && lines_[i].marked) chosen_ = static_cast<int>(i);
  return chosen_ >= 0 ? chosen_ / kLinesPerPage : 0;
}

// The filter's two questions on the bottom row; Enter alone gives all satellites and 0
// degrees, an answer that cannot be used keeps what was set.
void PassScreen::AskFilter() {
  const auto ask = [&](const char* prompt) {
    pc_.Locate(kKeysRow, 1);
    pc_.Print(std::string(screen::kRowTextWidth, ' '));
    pc_.Locate(kKeysRow, 1);
    // Keeps the answer on the prompt's row: the first prompt has 22 characters, so the answer gets
    // the row's width less 24.
    const std::size_t room = screen::kRowTextWidth - std::string_view(prompt).size() - 2;
    return pc_.LineInput(prompt, {.questionMark = true, .stayOnRow = true, .maxLength = room});
  };
  const std::string satellite = ask("SATELLITE (ENTER: ALL)");
  // An answer of blanks alone counts as Enter alone.
  if (satellite.find_first_not_of(' ') == std::string::npos) {
    choices_.satellite.clear();
  } else {
    std::string problem;
    // Called only to learn whether the name can be used. The name is stored as typed, and List
    // looks it up again for each search.
    PickSatellites(satellites_, known_, {satellite}, problem);
    if (problem.empty()) {
      choices_.satellite = satellite;
    } else {
      pc_.Beep();
      // Drops the first word of the message. Without a blank, npos + 1 is 0 and the whole text
      // stays.
      note_ = problem.substr(problem.find(' ') + 1);
    }
  }
  const std::string elevation = ask("LOWEST HIGHEST ELEVATION, DEGREES (ENTER: 0)");
  // 90 is accepted, while -1, 90.5 and text that is no number go to the last branch, which leaves
  // the old limit in force.
  if (elevation.find_first_not_of(' ') == std::string::npos) {
    choices_.minElevation = 0;
  } else if (const std::optional<float> degrees = format::ParseDecimalSingle(elevation);
             degrees && *degrees >= 0 && *degrees <= 90) {
    choices_.minElevation = *degrees;
  } else {
    pc_.Beep();
    // A note about the satellite from the first question is not overwritten.
    if (note_.empty()) note_ = "the elevation \"" + elevation + "\" is not 0 to 90 degrees";
  }
}

// When the file cannot be written, the choices still hold for this visit, and the reason takes the
// place of any earlier note.
void PassScreen::SaveChoices() {
  const files::Status saved = files::WritePassScreenFile(pc_.settings().DataFile(kChoicesFile), choices_);
  if (!saved) note_ = saved.message;
}

// Steps over lines without a pass. The page is the caller's own variable, so Run follows when the
// choice crosses onto another page; with no pass in that direction nothing changes.
void PassScreen::Choose(int step, int& page) {
  for (int i = chosen_ + step; i >= 0 && i < static_cast<int>(lines_.size()); i += step)
    if (lines_[static_cast<std::size_t>(i)].pass >= 0) {
      chosen_ = i;
      page = chosen_ / kLinesPerPage;
      Draw(page);
      return;
    }
  pc_.Beep();  // no pass beyond
}

void PassScreen::FirstOnPage(int page) {
  // The last page may be short, so the end is the smaller of the page's end and the number of
  // lines.
  for (int i = page * kLinesPerPage; i < std::min<int>((page + 1) * kLinesPerPage, static_cast<int>(lines_.size())); ++i)
    if (lines_[static_cast<std::size_t>(i)].pass >= 0) {
      chosen_ = i;
      return;
    }
}

// The sky view of the chosen pass, then the list again.
void PassScreen::ShowChosenPass() {
  // Needs chosen_ to be on a pass line, which Run checks by chosen_ >= 0. The reference points
  // into list_, so the list must not be renewed while the view is open.
  const ListedPass& pass = list_.passes[static_cast<std::size_t>(lines_[static_cast<std::size_t>(chosen_)].pass)];
  std::size_t k = 0;
  while (k < satellites_.size() && satellites_[k].SatName != pass.satellite) ++k;
  // The list holds names only, so the element set is found again by name; without a match no view
  // is shown and Run just redraws the list.
  if (k == satellites_.size()) return;
  ShowPassView(pc_, MakePassView(station_, satellites_[k], pass, list_.from), static_cast<int>(k),
               choices_.localTime);
  pc_.SetTextMode();
}

void PassScreen::Draw(int page) {
  pc_.Cls();
  pc_.Color(kNormal);
  pc_.Locate(kHeadingRow, 1);
  const bool local = choices_.localTime;
  const std::string from = DateTime(list_.from, local);  // YYYY-MM-DD HH:MM:SS
  // The date is put together month first: "YYYY-MM-DD HH:MM:SS" becomes "MM-DD-YYYY HH:MM".
  pc_.Print(Line("PASSES FOR %s  Lat.=%s W.Long.=%s  FROM %s-%s %s %s", station_.call.c_str(),
                 format::FreeForm(station_.lat).c_str(), format::FreeForm(station_.westLong).c_str(),
                 from.substr(5, 5).c_str(), from.substr(0, 4).c_str(), from.substr(11, 5).c_str(),
                 Zone(list_.from, local).c_str()));
  // Line cuts this row at the screen's width, so what is appended last, the note, is the first to
  // lose its end.
  std::string chosen;
  if (!choices_.satellite.empty()) chosen.append("ONLY ").append(choices_.satellite).append("   ");
  if (choices_.minElevation > 0)
    chosen.append(Line("HIGHEST ELEVATION %g OR MORE   ", static_cast<double>(choices_.minElevation)));
  if (!horizon_.Flat()) chosen.append("OVER HORIZON.TXT   ");
  // No column is left on the pass lines: the satellites whose passes are rough guesses
  // (elements that decay fast) are named here.
  for (std::size_t i = 0; i < list_.decaying.size(); ++i)
    chosen.append(i == 0 ? "" : ", ").append(list_.decaying[i].satellite);
  if (!list_.decaying.empty())
    chosen.append(list_.decaying.size() == 1 ? " DECAYS FAST (ROUGH PASSES)   " : " DECAY FAST (ROUGH PASSES)   ");
  if (!note_.empty()) chosen.append("(").append(note_).append(")");
  pc_.Locate(kChoicesRow, 1);
  // Passed through "%s" so that a percent sign in a name or note is not taken as a format.
  pc_.Print(Line("%s", chosen.c_str()));
  pc_.Locate(kColumnsRow, 1);
  pc_.Print("  SATELLITE  DATE   AOS      AZ   TCA      EL   AZ   LOS      AZ DURATION ORBIT");
  const std::size_t first = static_cast<std::size_t>(page) * kLinesPerPage;
  for (std::size_t i = first; i < lines_.size() && i < first + kLinesPerPage; ++i) {
    pc_.Locate(kFirstLineRow + static_cast<int>(i - first), 1);
    if (static_cast<int>(i) == chosen_)
      pc_.Color(kChosenForeground, kChosenBackground);
    else
      pc_.Color(lines_[i].marked ? kBright : kNormal);
    pc_.Print(lines_[i].text);
    // Names the background as well, because the chosen line changed it and the calls for the other
    // lines give a foreground only.
    pc_.Color(kNormal, 0);
  }
  pc_.Locate(kLegendRow, 1);
  // The L hint names the times the key would switch to, not those now shown.
  pc_.Print(Line("  * in progress   > next pass   times %s   L: %s   F: filter", Zone(list_.from, local).c_str(),
                 local ? "times in UTC" : "local times"));
  pc_.Locate(kKeysRow, 1);
  // Pages count from 0 inside and from 1 on the screen.
  pc_.Print(Line("Up/Down, Enter: sky view  Space/PgDn, PgUp: page  Esc or 0: menu%*sPage %d of %d", 2, "", page + 1,
                 pages_));
}

void PassScreen::MessageScreen(const std::string& message) {
  pc_.Cls();
  int row = 8;
  for (const std::string& line : format::WrapWords(message, screen::kColumns - 10)) {
    if (row > 20) break;
    pc_.Locate(row++, 10);
    pc_.Print(line);
  }
  // A short message leaves the prompt on row 12; one cut off after row 20 puts it on row 22.
  pc_.Locate(row + 1 > 12 ? row + 1 : 12, 10);
  pc_.Print("Depress any key to return to the menu.");
  pc_.WaitKey();
  pc_.HandOver("ORBHOME");
}

// Repeats facts set elsewhere, such as the keys in Run, the 2.0 days in List and the name in
// kChoicesFile, so a change there needs one here.
std::string ScreenHelpText() {
  return "passes --screen: the passes of all satellites of ELEMENTS.DAT over the station of\n"
         "QTH.DAT for the next two days from the PC clock, a screenful at a time: Space or PgDn\n"
         "the next page, PgUp the one before, Esc or 0 back to the menu. A pass in progress is\n"
         "marked *, the next pass to come >. The menu (orbhome) starts it as its entry 5.\n"
         "Up and Down choose a pass (shown reversed), Enter shows its sky view: the pass on a\n"
         "polar plot (north up, east to the right, the horizon the outer ring, rings at 30 and\n"
         "60 degrees, AOS, TCA and LOS marked; drawn by the terminal or the window) beside a\n"
         "table of every minute: time, azimuth, elevation, range and the Doppler shift in Hz\n"
         "at the beacon of ELEMENTS.DAT. Space or PgDn and PgUp turn the table's pages; Esc,\n"
         "0 or Enter return to the list.\n"
         "L switches the times between UTC and local time (the zone of TZ); F sets a filter:\n"
         "one satellite (Enter alone: all) and the lowest highest elevation of a pass (Enter\n"
         "alone: 0). Both are kept between visits in PASSES.TXT in the station folder.\n"
         "With HORIZON.TXT (the station's own horizon: a point a line, azimuth and elevation)\n"
         "AOS and LOS are where the satellite crosses that horizon; a file that cannot be\n"
         "used is named first, and the passes over the 0-degree horizon follow.\n"
         "The second row names the satellites whose elements decay fast (ELEMENTS.FIT, see\n"
         "element-import): \"MESAT1 DECAYS FAST (ROUGH PASSES)\"; update them daily.\n";
}

}  // namespace passes
