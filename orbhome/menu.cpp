/*
 * Draws the suite's menu and acts on the key pressed. Run draws once, then loops: it prompts,
 * waits for a key, finds the entry and checks that its program is there. Entry 6 runs inside the
 * menu and is followed by a fresh Draw; the other programs are started through HandOver. The
 * helper functions each build one status line from the data files, and they turn failures into
 * text or an empty string, so that a missing or unreadable file still leaves a usable menu.
 */
#include "orbhome/menu.h"

#include <unistd.h>

#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "file_read/file_read.h"
#include "files/element_file.h"
#include "files/fit_file.h"
#include "files/station_file.h"
#include "screen/program.h"
#include "orbhome/element_age.h"
#include "orbhome/element_update.h"

namespace orbhome {

namespace fs = std::filesystem;

namespace {

constexpr int kTitleRow = 3;
constexpr int kSubtitleRow = 5;
constexpr int kFirstEntryRow = 7;   // entry 1; entry n on every second row after it
constexpr int kExitRow = 19;
constexpr int kElementsRow = 20;
constexpr int kKeyColumn = 18;
constexpr int kPurposeColumn = 40;
constexpr int kStationRow = 21;
constexpr int kFolderRow = 22;
constexpr int kFilesRow = 23;
constexpr int kNoticeRow = 24;
constexpr int kPromptRow = 25;

constexpr const char* kTitle = "AMATEUR SATELLITE ORBIT SUITE";
constexpr const char* kSubtitle = "Orbit prediction and real-time tracking for amateur radio";
constexpr const char* kPrompt = "Press 1 to 6, or 0 to leave ?";

// Columns count from 1, hence the + 1; when the blanks do not divide evenly, the odd one falls on
// the right. A text much wider than the screen would give a column below 1, so status lines of
// open length are shortened before they come here.
int CentredColumn(const std::string& text) {
  return (screen::kColumns - static_cast<int>(text.size())) / 2 + 1;
}

void PrintCentred(screen::Pc& pc, int row, const std::string& text) {
  pc.Locate(row, CentredColumn(text));
  pc.Print(text);
}

// The station of QTH.DAT as the programs will use it: call sign and position.
std::string StationText(const screen::Settings& settings) {
  const files::StationRead read = files::ReadStationFile(settings.DataFile("QTH.DAT"), 4);
  if (read.outcome == files::StationRead::Outcome::Missing)
    return "Station: none yet (no QTH.DAT): choose 1 to set it up";
  // The reader's own message says what is wrong with the file, so it is shown in place of a
  // position.
  if (read.outcome == files::StationRead::Outcome::Unusable) return "Station: " + read.message;
  const std::string call = files::CutCallSign(read.params.StationCall);
  return "Station: " + (call.empty() ? std::string("(no call sign)") : call) + "   " +
         files::PositionWords(read.params.StationLat, read.params.StationLong);
}

// The folder the programs work in; a long path keeps its end.
std::string FolderText(const screen::Settings& settings) {
  std::error_code ec;
  const std::string label = "Station folder: ";
  // An empty dataFolder stands for the current folder. Either call reports failure through ec, and
  // the reason then takes the place of the path.
  std::string path = (settings.dataFolder.empty() ? fs::current_path(ec) : fs::absolute(settings.dataFolder, ec)).string();
  if (ec) path = "(unknown: " + ec.message() + ")";
  const std::size_t room = static_cast<std::size_t>(screen::kColumns) - 2 - label.size();
  // The three dots count towards the room: a path longer than the room keeps its last room - 3
  // characters, so the whole fills the room exactly. The end is kept because it tells the folder
  // apart from its neighbours.
  if (path.size() > room) path = "..." + path.substr(path.size() - (room - 3));
  return label + path;
}

// A text cut to one row of the screen.
std::string OneRow(std::string text) {
  const std::size_t room = static_cast<std::size_t>(screen::kColumns) - 2;
  if (text.size() > room) text = text.substr(0, room - 3) + "...";
  return text;
}

// exists gives false when the check itself fails, so a file that cannot be looked up shows as
// "no".
std::string FileState(const screen::Settings& settings, const char* name) {
  std::error_code ec;
  return std::string(name) + (fs::exists(settings.DataFile(name), ec) ? " yes" : " no");
}

// The station of QTH.DAT, as the fits are made for it; none when there is none to use.
std::optional<files::FitStation> FitStationOf(const screen::Settings& settings) {
  const files::StationRead read = files::ReadStationFile(settings.DataFile("QTH.DAT"), 4);
  // Both a missing and an unusable QTH.DAT end here, so the fits are then judged without a
  // station.
  if (read.outcome != files::StationRead::Outcome::Ok) return std::nullopt;
  const files::FitStation station{read.params.StationLat, read.params.StationLong, read.params.StationHeight};
  if (!files::FitStationUsable(station)) return std::nullopt;
  return station;
}

// "fits out of date: 6 Update elements" when the clock has passed the window a record
// of ELEMENTS.DAT was fitted for (ELEMENTS.FIT), or the station has moved since a fit
// made for it, else empty.
std::string FitsText(const screen::Settings& settings, std::int64_t now) {
  std::error_code ec;
  const std::string fitPath = settings.DataFile(files::kFitFile), elementsPath = settings.DataFile("ELEMENTS.DAT");
  // Without a fit file nothing can be out of date, and the other files need not be read.
  if (!fs::exists(fitPath, ec)) return "";
  const files::FitFileRead fits = files::ReadFitFile(fitPath);
  // An unreadable fit file gives no notice, the same as having none; the line only speaks up when
  // the fits could be compared.
  if (!fits.error.empty()) return "";
  // Read only: the menu creates no ELEMENTS.DAT.
  const file_read::FileBytes bytes =
      file_read::ReadFileHead(elementsPath, static_cast<std::size_t>(files::kMaxSatellites * files::kRecordSize));
  if (bytes.outcome != file_read::FileBytes::Outcome::Ok) return "";
  const files::ElementFile elements = files::ElementFile::FromBytes(elementsPath, bytes.bytes);
  if (files::FitsOutOfDate(elements, fits.file, now, FitStationOf(settings)).empty()) return "";
  return "fits out of date: 6 Update elements";
}

}  // namespace

// The 14 days are written out in this text, while the line on the screen takes them from
// kFreshDays: a change of that constant has to be made here as well.
const char* const kHelp =
    "orbhome: the menu of the amateur satellite orbit suite.\n"
    "\n"
    "Lists the programs of the suite in their usual order of use and starts the one chosen\n"
    "in its own place; each of them comes back to this menu when it ends:\n"
    "  1  station-setup   the station (QTH.DAT) and the world map (MAP.DAT), once\n"
    "  2  element-editor  the orbital elements (ELEMENTS.DAT), when new ones arrive\n"
    "  3  predictor       prediction tables for one satellite, on the screen or the printer\n"
    "  4  tracker         the real-time table of up to eight satellites, and the world map\n"
    "  5  passes          the passes of all satellites over the next two days\n"
    "  6  element-import  the saved element update (IMPORT.TXT: element-import --update),\n"
    "                     its log shown here as it comes (Esc stops it, Ctrl-C ends the\n"
    "                     menu with it); without one, the fits of ELEMENTS.FIT made\n"
    "                     again when there are any, and how to make it\n"
    "  0 or Esc           leave the menu\n"
    "The programs are looked for beside orbhome and work on the data files of the current\n"
    "folder, the station folder. The screen shows that folder, the station of its QTH.DAT\n"
    "(call sign and position, such as \"51.5 N 0 W\"), which data files are there, and how\n"
    "many element sets ELEMENTS.DAT holds, how old the oldest is by the clock, and how\n"
    "many are older than 14 days or too old for the predictor and the tracker (choose 6);\n"
    "and \"fits out of date: 6 Update elements\" once the clock has passed the days a\n"
    "record was fitted for, or the station of QTH.DAT has moved since a fit made for its\n"
    "rises and sets (ELEMENTS.FIT, see element-import).\n"
    "ORBIT_MENU tells the programs which menu to come back to (\"none\": none).\n";

// The current folder is used only when the executable's own is unknown. The error code keeps a
// failure there from throwing; the path is then empty, and the programs are looked up relative to
// the current folder.
fs::path ProgramFolder() {
  fs::path own = screen::OwnFolder();
  if (!own.empty()) return own;
  std::error_code ec;
  return fs::current_path(ec);
}

// The Pc is held by reference and has to outlive the menu.
Menu::Menu(screen::Pc& pc, fs::path programFolder) : pc_(pc), programFolder_(std::move(programFolder)) {}

// Both tests are needed: a folder of the same name can also pass X_OK, where it means leave to
// enter, and a regular file may lack the right to run.
bool Menu::Installed(const MenuEntry& entry) const {
  const fs::path path = programFolder_ / entry.program;
  std::error_code ec;
  return fs::is_regular_file(path, ec) && ::access(path.c_str(), X_OK) == 0;
}

// Reads the data files anew at each call, so a Draw after an update shows the new counts and ages.
// SetTextMode comes first, before any row is printed.
void Menu::Draw() {
  pc_.SetTextMode();
  PrintCentred(pc_, kTitleRow, kTitle);
  PrintCentred(pc_, kSubtitleRow, kSubtitle);
  // kMenuEntries holds only keys 1 to 4; the two entries kept apart are added so that one loop
  // prints all six.
  std::vector<MenuEntry> entries(std::begin(kMenuEntries), std::end(kMenuEntries));
  entries.push_back(kPassesEntry);
  entries.push_back(kUpdateEntry);
  for (const MenuEntry& entry : entries) {
    // The row follows from the key and not from the place in the list: '1' gives row 7, '5' row 15
    // and '6' row 17, which leaves row 19 for the exit. A key '7' would land on that row.
    const int row = kFirstEntryRow + 2 * (entry.key - '1');
    pc_.Locate(row, kKeyColumn);
    pc_.Print(std::string(1, entry.key) + "  " + entry.title);
    pc_.Locate(row, kPurposeColumn);
    pc_.Print(entry.purpose);
  }
  pc_.Locate(kExitRow, kKeyColumn);
  pc_.Print("0  Exit");
  const screen::Settings& settings = pc_.settings();
  const ElementsAge elements = ReadElementsAge(settings.DataFile("ELEMENTS.DAT"), pc_.clock().Now());
  PrintCentred(pc_, kElementsRow, OneRow(ElementsText(elements)));
  PrintCentred(pc_, kStationRow, OneRow(StationText(settings)));
  PrintCentred(pc_, kFolderRow, FolderText(settings));
  PrintCentred(pc_, kFilesRow,
               "Here: " + FileState(settings, "QTH.DAT") + "   " + FileState(settings, "MAP.DAT") + "   " +
                   FileState(settings, "ELEMENTS.DAT"));
  // An empty text still blanks the row, so this call also serves when the fits are in order.
  Notice(FitsText(settings, pc_.clock().Now()));
}

// The row is blanked first, since a shorter notice would otherwise leave the ends of a longer one
// beside it. There is one notice row: a later notice replaces the remark about the fits until the
// next Draw.
void Menu::Notice(const std::string& text) {
  pc_.Locate(kNoticeRow, 1);
  pc_.Print(std::string(screen::kRowTextWidth, ' '));
  if (!text.empty()) PrintCentred(pc_, kNoticeRow, text);
}

void Menu::Run() {
  Draw();
  const std::string prompt = kPrompt;
  const int promptColumn = CentredColumn(prompt);
  for (;;) {
    // The prompt is placed again on every round because Notice and Draw move the cursor. The
    // second Locate puts it one blank after the prompt, where the chosen key is echoed.
    pc_.Locate(kPromptRow, promptColumn);
    pc_.Print(prompt + " ");
    pc_.Locate(kPromptRow, promptColumn + static_cast<int>(prompt.size()) + 1);
    const screen::Key key = pc_.WaitKey();
    if (key == '0' || key == screen::kEsc) return;
    // chosen stays null unless the key belongs to an entry; it points at the entry constants
    // themselves, so the comparisons of addresses below tell which one it is.
    const MenuEntry* chosen = key == kUpdateEntry.key ? &kUpdateEntry : nullptr;
    if (key == kPassesEntry.key) chosen = &kPassesEntry;
    for (const MenuEntry& entry : kMenuEntries)
      if (key == entry.key) chosen = &entry;
    if (chosen == nullptr) {
      pc_.Beep();
      continue;
    }
    // Checked before the key is echoed and before anything is started, so the menu stays on the
    // screen and can name the absent program.
    if (!Installed(*chosen)) {
      pc_.Beep();
      Notice(std::string(chosen->program) + " is not installed beside this menu.");
      continue;
    }
    pc_.Print(std::string(1, chosen->key));
    // The update takes over the screen and then returns here, so the whole menu has to be drawn
    // again.
    if (chosen == &kUpdateEntry) {
      UpdateElements(pc_, programFolder_ / chosen->program);
      Draw();
      continue;
    }
    // For passes, the text handed over carries the argument --screen; Installed looks for the bare
    // name in the entry, since the text with its argument is no file name.
    pc_.HandOver(chosen == &kPassesEntry ? kPassesScreen : chosen->program);
  }
}

}  // namespace orbhome
