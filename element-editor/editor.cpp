/*
 * Runs the screen dialogue that lists the satellites of the element file and adds, changes or
 * deletes one record. Run shows the list, takes a letter and calls the handler for it; the
 * handler's result says whether the next list starts on a cleared screen or below a message. The
 * handlers prepare shared members: the working record, its target slot and the move still pending
 * for the other records. Save turns these into a single write, so they must all be set before it
 * is called. A file changed by another program is read again instead of being overwritten.
 */
#include "element-editor/editor.h"

#include <utility>

#include "files/element_values.h"
#include "files/mbf.h"
#include "format/decimal.h"
#include "format/format.h"
#include "format/text.h"
#include "screen/keys.h"
#include "screen/notice.h"

namespace element_editor {

// The slot count and the value limits quoted here are enforced elsewhere, by kMaxSatellites and by
// the checks in TakeNumber, so a change there has to be repeated in this text.
const char* const kHelp =
    "element-editor: keeps the element file ELEMENTS.DAT up to date.\n"
    "\n"
    "Lists the satellites in the file and lets you add one (appended, or inserted at a\n"
    "chosen position), view and change one, or delete one. Exit (E) returns to the menu.\n"
    "\n"
    "File: ELEMENTS.DAT in the current folder, 62-byte records in slots 1 to 20 (created\n"
    "empty when missing). Bytes beyond slot 20 are kept as they are.\n"
    "\n"
    "How it behaves:\n"
    "  - A typed value that does not fit its field is refused at once with a beep and the\n"
    "    same field is asked again: Epoch Year and Epoch Orbit No. must round to\n"
    "    -32768..32767, other numbers must be below 1.70E38 in magnitude. So is a value\n"
    "    no orbit model or radio can use: Epoch Year 0 to 99, Epoch Day 1 to below 367,\n"
    "    Inclination 0 to 180, R.A.A.N., Arg. Of Perigee and Mean Anomaly 0 to 360,\n"
    "    Eccentricity 0 to below 1, Mean Motion 0.00000001 to 20, Decay Rate -1 to 1,\n"
    "    Epoch Orbit No. from 0, Beacon Freq. 0 (none) or 0.1 to 300000 MHz.\n"
    "  - Keys that send two codes (arrows, function keys) are refused with a beep.\n"
    "  - Every change is all or nothing on disk: the file is written to a temporary file\n"
    "    and renamed over ELEMENTS.DAT. An insertion moves the later records and writes\n"
    "    the new one in the same write when it is saved, so stopping the program while a\n"
    "    record is being edited leaves the file as it was. A deletion and its empty\n"
    "    record in slot 20 are one write as well.\n"
    "  - When ELEMENTS.DAT cannot be written, a message names it, a key is awaited and\n"
    "    the list is shown again with the file unchanged.\n"
    "  - When another program (element-import, a second editor) changed ELEMENTS.DAT\n"
    "    after this one read it, a change is not saved over it: a message says so, the\n"
    "    file is read again and its list shown. Writers of the file take turns (a lock\n"
    "    on the file); the predictor and the tracker read it without waiting.\n";

namespace {

using screen::Key;

constexpr const char* kNameLabel = "Satellite       =  ";
constexpr const char* kNumberKeys = "0123456789.-DdEe";
// Letters and digits, without blank or hyphen. A name in the file that holds other characters
// survives a change when its entry is left empty.
constexpr const char* kNameKeys =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
// Typing happens to the right of the label and the old value, so both stay readable during the
// entry.
constexpr int kEntryColumn = 45;
// As wide as the name field of a record. As previousName_ it also means that there is no earlier
// name to fall back on.
const std::string kTenBlanks(files::element_layout::kSatNameWidth, ' ');
// Printed after a value to wipe what was typed at column 45: after the 19-character name label and
// a 10-character name they cover columns 30 to 59.
const std::string kThirtyBlanks(30, ' ');

constexpr int kNormalFg = 7, kNormalBg = 0;   // NormalVideo: white on black
constexpr int kReverseFg = 0, kReverseBg = 7;  // ReverseVideo: black on white

// The editor's notices: from the top of a cleared screen, line after line, the key
// prompt on the line after them.
constexpr screen::NoticeLayout kNotice{.prompt = screen::PromptPlace::NextRow, .flowing = true};

// One numeric row of the record screen, in record order.
struct NumberRow {
  int row;
  const char* label;
  // Selects the member pointer that is set (the other is null) and the encoder that tests the
  // number. Integer rows use the float pointer too.
  enum Kind { Integer, Single, Double } kind;
  float WorkingRecord::*single;   // Integer and Single rows
  double WorkingRecord::*dbl;     // Double rows
  files::ElementValue value;      // the values the model or a radio can use
};

// The order here is the order of entry. The last row must stay 14: the line printed after it ends
// on row 15, an empty line follows, and so the questions stand on row 16, which BlankRow(16)
// clears.
const NumberRow kNumberRows[] = {
    {4, "Epoch Year      = ", NumberRow::Integer, &WorkingRecord::EpochYear, nullptr, files::ElementValue::EpochYear},
    {5, "Epoch Day       = ", NumberRow::Double, nullptr, &WorkingRecord::EpochDay, files::ElementValue::EpochDay},
    {6, "Inclination     = ", NumberRow::Single, &WorkingRecord::Inclination, nullptr, files::ElementValue::Inclination},
    {7, "R.A.A.N.        = ", NumberRow::Single, &WorkingRecord::RAAN, nullptr, files::ElementValue::RAAN},
    {8, "Eccentricity    = ", NumberRow::Single, &WorkingRecord::Eccentricity, nullptr, files::ElementValue::Eccentricity},
    {9, "Arg. Of Perigee = ", NumberRow::Single, &WorkingRecord::ArgPerigee, nullptr, files::ElementValue::ArgPerigee},
    {10, "Mean Anomaly    = ", NumberRow::Single, &WorkingRecord::MeanAnomaly, nullptr, files::ElementValue::MeanAnomaly},
    {11, "Mean Motion     = ", NumberRow::Double, nullptr, &WorkingRecord::MeanMotion, files::ElementValue::MeanMotion},
    {12, "Decay Rate      = ", NumberRow::Double, nullptr, &WorkingRecord::DecayRate, files::ElementValue::DecayRate},
    {13, "Epoch Orbit No. = ", NumberRow::Integer, &WorkingRecord::EpochOrbit, nullptr, files::ElementValue::EpochOrbit},
    {14, "Beacon Freq.    = ", NumberRow::Single, &WorkingRecord::BeaconFreq, nullptr, files::ElementValue::BeaconFreq},
};

// A number read from typed text: the longest leading part that forms a decimal number
// (a minus sign, digits with a point, an exponent after E, e, D or d). Text that does
// not begin with a number gives 0, so a leading blank or plus sign ("+2", " 2") does.
bool BeginsWithNumber(std::string_view text) {
  return !text.empty() && ((text[0] >= '0' && text[0] <= '9') || text[0] == '.' || text[0] == '-');
}
// Number entries can begin with D or E, since both are among the accepted keys: "E5" gives 0 here
// and is then tested like a typed 0.
float TypedSingle(std::string_view text) {
  return BeginsWithNumber(text) ? format::ReadNumberSingle(text) : 0.0f;
}
double TypedDouble(std::string_view text) {
  return BeginsWithNumber(text) ? format::ReadNumber(text) : 0.0;
}

std::string ValueText(const WorkingRecord& w, const NumberRow& r) {
  return r.kind == NumberRow::Double ? format::FreeForm(w.*r.dbl) : format::FreeForm(w.*r.single);
}

// Takes the number typed for row `r` into `w`, unless it does not fit the field or is
// a value the orbit model or a radio cannot use.
bool TakeNumber(WorkingRecord& w, const NumberRow& r, const std::string& text) {
  // Looks at the meaning of the number, while the encoders below test whether it fits the field.
  // Both must agree before `w` is touched, so a refused number leaves the old value in place.
  const auto usable = [&](double v) { return files::ElementValueProblem(r.value, v).empty(); };
  switch (r.kind) {
    case NumberRow::Integer: {
      float v = TypedSingle(text);
      if (!files::EncodeInt16LE(v) || !usable(v)) return false;
      // The typed number itself is kept, not its encoded form: 26.4 stays 26.4 in the working
      // record.
      w.*r.single = v;
      return true;
    }
    case NumberRow::Single: {
      float v = TypedSingle(text);
      if (!files::EncodeMbfSingle(v) || !usable(v)) return false;
      w.*r.single = v;
      return true;
    }
    case NumberRow::Double: {
      double v = TypedDouble(text);
      if (!files::EncodeMbfDouble(v) || !usable(v)) return false;
      w.*r.dbl = v;
      return true;
    }
  }
  return false;
}

// Serves as the start of a new satellite in Add and as the record that Delete puts into slot 20.
WorkingRecord EmptyWorkingRecord() {
  WorkingRecord w;
  w.SatName = kTenBlanks;
  return w;
}

// Takes all ten bytes with their trailing blanks, so the result compares directly with a name
// brought to full width by NameField.
std::string NameFieldOf(const files::RawRecord& raw) {
  return std::string(reinterpret_cast<const char*>(raw.data()) + files::element_layout::kSatName,
                     files::element_layout::kSatNameWidth);
}

// In ASCII a small letter lies 32 above its capital: 'A' is 65 and 'a' is 97.
bool IsMenuLetter(Key key, char upper) { return key == upper || key == upper + ('a' - 'A'); }

}  // namespace

std::string NameField(std::string_view name) { return format::PaddedName(name, kTenBlanks.size()); }

ElementEditor::ElementEditor(screen::Pc& pc, std::string path)
    : pc_(pc), path_(path.empty() ? pc.settings().DataFile("ELEMENTS.DAT") : std::move(path)) {}

// The loop has no exit of its own; the program is left through HandOver, on E or when the file
// cannot be opened.
void ElementEditor::Run() {
  pc_.SetTextMode();
  pc_.Color(kNormalFg, kNormalBg);
  pc_.Out(screen::kColorSelectPort, 0);  // black border
  pc_.Cls();

  files::Result<files::ElementFile> opened = files::ElementFile::Open(path_);
  if (!opened) {
    screen::NoticeLayout onCleared = kNotice;  // the screen cleared above
    onCleared.clearScreen = false;
    onCleared.discardKeys = true;
    screen::ShowNotice(pc_, {opened.message}, screen::kContinuePrompt, onCleared);
    // HandOver must not come back here, because the next statement takes the file out of `opened`,
    // which holds none in this case.
    pc_.HandOver("ORBHOME");
  }
  file_ = std::move(*opened);

  // BelowMessage skips the clearing, so that "Update complete." or "Record not found" stays
  // readable above the list.
  ListStart start = ListStart::Cleared;
  for (;;) {
    if (start == ListStart::Cleared) pc_.Cls();
    ShowList();
    // Kept in a member because NameEntry looks at it later: names are compared with those in the
    // file just while adding.
    menuKey_ = Choice("EeAaCcDd");
    if (IsMenuLetter(menuKey_, 'E')) pc_.HandOver("ORBHOME");
    if (IsMenuLetter(menuKey_, 'A'))
      start = Add();
    else if (IsMenuLetter(menuKey_, 'C'))
      start = ChangeView();
    else
      start = Delete();
  }
}

void ElementEditor::ShowList() {
  pc_.Color(kNormalFg, kNormalBg);
  pc_.ShowCursor(true);  // the editing sequence hides it
  pc_.PrintLine("Elements for the following satellites are in the file:");
  pc_.PrintLine();
  listedCount_ = 0;
  for (int slot = 1; slot <= files::kMaxSatellites; ++slot) {
    files::RawRecord raw = file_->ReadRaw(slot);
    // The first empty slot ends the list, so the records must stand without gaps. With slots 1 to
    // 3 filled and 4 empty, listedCount_ becomes 3 and Add appends at slot 4.
    if (files::IsEmptySlot(raw)) break;
    pc_.PrintLine(NameFieldOf(raw));
    listedCount_ = slot;
  }
  pc_.PrintLine();
  pc_.PrintLine("Do you wish to Add (A), Change/View (C) or Delete (D)");
  pc_.PrintLine("a satellite record or Exit (E) from this program?");
}

Key ElementEditor::Choice(std::string_view accepted) {
  for (;;) {
    Key key = pc_.WaitKey();
    // The range is tested before the cast to char, which would drop the upper bits: a code of
    // 0x141 would otherwise pass as 0x41, the letter A.
    if (!screen::IsExtended(key) && key > 0 && key <= 0xFF &&
        accepted.find(static_cast<char>(key)) != std::string_view::npos)
      return key;
    pc_.Beep();
  }
}

void ElementEditor::BlankRow(int row) {
  pc_.Locate(row, 1);
  // Printing the line moves the cursor off the row, so callers place it again before they print
  // there.
  pc_.PrintLine(std::string(screen::kRowTextWidth, ' '));
}

ElementEditor::ListStart ElementEditor::Add() {
  if (listedCount_ == files::kMaxSatellites) {
    screen::ShowNotice(pc_, {"Maximum of 20 satellites already in file."}, screen::kContinuePrompt, kNotice);
    return ListStart::Cleared;
  }
  // The names as they are before the new record; NameEntry refuses a name found among them.
  nameTable_.clear();
  for (int slot = 1; slot <= listedCount_; ++slot)
    nameTable_.push_back(NameFieldOf(file_->ReadRaw(slot)));
  // The slot for appending, which stands unless a position is chosen below.
  currentSlot_ = listedCount_ + 1;
  previousName_ = kTenBlanks;
  pending_ = Pending::None;

  pc_.PrintLine();
  for (bool placed = false; !placed;) {
    pc_.PrintLine("Do you wish to insert the record in a specific position (Y/N/Abort)?");
    Key key = Choice("YyNnAa");
    if (IsMenuLetter(key, 'A')) return ListStart::Cleared;
    if (IsMenuLetter(key, 'N')) break;
    for (;;) {
      std::string answer = pc_.LineInput(
          "Which position ( 1 to" + format::FreeForm(static_cast<float>(listedCount_)) + ") ");
      if (answer.empty()) break;  // the question again
      float position = TypedSingle(answer);
      // With 5 records, answers from 1 to below 6 pass, and 2.4 is rounded to slot 2. With no
      // records the range is empty, so each number typed is refused and an empty answer leads back
      // to the question.
      if (position >= 1 && position < static_cast<float>(listedCount_ + 1)) {
        currentSlot_ = static_cast<int>(format::RoundHalfAway(position));
        // The records from here on move down one slot; that move is written together
        // with the new record when it is saved, so the file never holds half of it.
        pending_ = Pending::Insertion;
        placed = true;
        break;
      }
      pc_.Beep();
    }
  }

  working_ = EmptyWorkingRecord();
  pc_.Cls();
  pc_.PrintLine();
  pc_.PrintLine("New satellite. Input following items:");
  pc_.PrintLine();
  EditingSequence();
  return Save();
}

// Finds a record by its name and leaves its slot in currentSlot_. The result is empty on success;
// a value means that the caller must stop and return it. When two records have the same name, the
// first one is taken.
std::optional<ElementEditor::ListStart> ElementEditor::Search() {
  pc_.PrintLine();
  std::string answer = pc_.LineInput("Which satellite ");
  if (answer.empty()) return ListStart::Cleared;
  const std::string wanted = NameField(answer);
  for (int slot = 1; slot <= files::kMaxSatellites; ++slot) {
    files::RawRecord raw = file_->ReadRaw(slot);
    if (files::IsEmptySlot(raw)) break;
    if (NameFieldOf(raw) == wanted) {
      currentSlot_ = slot;
      return std::nullopt;
    }
  }
  pc_.Cls();
  pc_.PrintLine("Record not found");
  return ListStart::BelowMessage;
}

ElementEditor::ListStart ElementEditor::ChangeView() {
  if (std::optional<ListStart> back = Search()) return *back;
  // A change rewrites its own slot and moves no other record.
  pending_ = Pending::None;
  pc_.Cls();
  working_ = file_->Read(currentSlot_);
  pc_.Color(kNormalFg, kNormalBg);
  pc_.Locate(3, 1);
  pc_.PrintLine(kNameLabel + working_.SatName);
  for (const NumberRow& r : kNumberRows) {
    pc_.Locate(r.row, 1);
    pc_.PrintLine(r.label + ValueText(working_, r));
  }
  // Makes the present name the one that an empty entry keeps; the numbers are kept the same way,
  // through working_.
  previousName_ = working_.SatName;
  pc_.PrintLine();
  pc_.PrintLine("Do you wish to update elements for this satellite (Y/N)?");
  Key key = Choice("YyNn");
  if (IsMenuLetter(key, 'N')) return ListStart::Cleared;
  BlankRow(16);
  EditingSequence();
  return Save();
}

ElementEditor::ListStart ElementEditor::Delete() {
  if (std::optional<ListStart> back = Search()) return *back;
  pc_.PrintLine();
  pc_.Color(kNormalFg, kNormalBg);
  pc_.PrintLine("DO YOU REALLY MEAN IT (Y/N)?");
  Key key = Choice("YyNn");
  if (IsMenuLetter(key, 'N')) return ListStart::Cleared;
  // The records after the deleted one move up one slot; Save writes that move and the
  // empty record in slot 20 together.
  deletedSlot_ = currentSlot_;
  pending_ = Pending::Deletion;
  working_ = EmptyWorkingRecord();
  // deletedSlot_ has to be taken before this line, which replaces the slot that Search found. Save
  // then treats the empty record like any edited one, with slot 20 as its target.
  currentSlot_ = files::kMaxSatellites;
  return Save();
}

// Asks for the name and then for each number, and starts again from the name until the answer is
// Y. Results stay in working_, so every new round offers the previous answers as its old values
// and an empty entry accepts them.
void ElementEditor::EditingSequence() {
  for (;;) {
    pc_.ShowCursor(false);
    pc_.Locate(3, 1);
    pc_.Color(kReverseFg, kReverseBg);
    pc_.Print(kNameLabel + previousName_);
    pc_.Color(kNormalFg, kNormalBg);
    pc_.Locate(3, kEntryColumn);
    std::string entered = NameEntry();
    // A typed name comes first, then the earlier one, and "UNKNOWN" when a new satellite has
    // neither.
    std::string name = !entered.empty()            ? entered
                       : previousName_ != kTenBlanks ? previousName_
                                                     : std::string("UNKNOWN");
    working_.SatName = name;
    pc_.Locate(3, 1);
    // Shows the row again in normal colours, over the reversed label and the typed text.
    pc_.PrintLine(kNameLabel + name + kThirtyBlanks);

    for (const NumberRow& r : kNumberRows) {
      for (;;) {
        pc_.Locate(r.row, 1);
        pc_.Color(kReverseFg, kReverseBg);
        pc_.Print(r.label + ValueText(working_, r));
        pc_.Color(kNormalFg, kNormalBg);
        pc_.Locate(r.row, kEntryColumn);
        std::string text = screen::KeyEntry(pc_, kNumberKeys);
        // An empty entry ends the row before TakeNumber is called, which would read the empty text
        // as 0 and lose the old value.
        if (text.empty() || TakeNumber(working_, r, text)) break;
        // Does not fit the field, or no model or radio can use it: refused, the row is
        // shown again with the old value.
        pc_.Beep();
        pc_.Locate(r.row, 1);
        pc_.Print(std::string(screen::kRowTextWidth, ' '));
      }
      pc_.Locate(r.row, 1);
      pc_.PrintLine(r.label + ValueText(working_, r) + kThirtyBlanks);
    }

    pc_.PrintLine();
    pc_.Print("Is this correct? (Y/N) ");
    Key key = Choice("YyNn");
    if (IsMenuLetter(key, 'Y')) return;
    BlankRow(16);
    // The name just entered becomes the default of the next round, also when it was "UNKNOWN".
    previousName_ = name;
  }
}

std::string ElementEditor::NameEntry() {
  std::string text = screen::KeyEntry(pc_, kNameKeys);
  // When a record is changed, its own name is in the file already, so the comparison is left to
  // Add.
  if (!IsMenuLetter(menuKey_, 'A')) return text;
  for (;;) {
    if (text.empty()) return text;  // the name becomes PreviousName or "UNKNOWN": not compared
    const std::string field = NameField(text);
    bool taken = false;
    // Both sides are ten characters wide here; the typed text without its padding would not match
    // a shorter name in the file.
    for (const std::string& existing : nameTable_) taken = taken || existing == field;
    if (!taken) return text;
    pc_.Beep();
    pc_.Locate(20, 1);
    pc_.Print(text + " is already in the file.  Select another name.");
    text.clear();
    Key key = pc_.WaitKey();
    BlankRow(20);
    pc_.Locate(3, kEntryColumn);
    // Wipes the refused name from the entry column; the cursor then goes back to the start of that
    // column.
    pc_.Print(kTenBlanks);
    pc_.Locate(3, kEntryColumn);
    // The key that dismissed the message is the first key of the new entry.
    text = screen::KeyEntry(pc_, kNameKeys, {.showMarker = false, .firstKey = key});
  }
}

// Builds the list of slots to write from working_, currentSlot_ and pending_, and hands it over in
// one call, so moved records and the new one reach the file together.
ElementEditor::ListStart ElementEditor::Save() {
  // Encoded before anything is written, so a record that cannot be stored leaves the file alone.
  // pending_ keeps its value on this way out; Add, ChangeView and Delete each set it anew.
  files::Result<files::RawRecord> record = files::EncodeElementRecord(working_);
  if (!record) return Failure(file_->path() + " is not written: " + record.message);

  std::vector<std::pair<int, files::RawRecord>> slots;
  switch (pending_) {
    case Pending::Insertion:
      // For position 3, records 19 down to 3 go to slots 20 down to 4, which leaves slot 3 for the
      // new record. All are read before the write, so none is overwritten too early.
      for (int j = files::kMaxSatellites - 1; j >= currentSlot_; --j)
        slots.emplace_back(j + 1, file_->ReadRaw(j));
      break;
    case Pending::Deletion:
      // Deleting slot 3 puts records 4 to 20 into slots 3 to 19; the empty record added after the
      // switch fills slot 20.
      for (int j = deletedSlot_; j <= files::kMaxSatellites - 1; ++j)
        slots.emplace_back(j, file_->ReadRaw(j + 1));
      break;
    case Pending::None:
      break;
  }
  slots.emplace_back(currentSlot_, *record);
  // Cleared before the write, so that no outcome below leaves a move waiting.
  pending_ = Pending::None;

  files::Status written = file_->WriteRaw(slots);
  // Tested ahead of the general failure because this case needs the file read again, which Failure
  // does not do.
  if (written.changed) return ChangedMeanwhile(written.message);
  if (!written) return Failure(written.message);
  pc_.Cls();
  pc_.PrintLine("Update complete.");
  return ListStart::BelowMessage;
}

ElementEditor::ListStart ElementEditor::ChangedMeanwhile(const std::string& message) {
  // Another program (element-import, a second editor) wrote the file after this one
  // read it: the list and the record shown were of the old file, so nothing is saved.
  files::Status reloaded = file_->Reload();
  std::vector<std::string> lines = {message + ".",
                                    "Your change is not saved. The file is read again; make the change once more."};
  // A failed reload is told in the same notice, as a third line, and the list is shown all the
  // same.
  if (!reloaded) lines.push_back(reloaded.message);
  pc_.Color(kNormalFg, kNormalBg);
  screen::ShowNotice(pc_, lines, screen::kContinuePrompt, kNotice);
  return ListStart::Cleared;
}

// Ends a save that did not succeed: the message waits for a key, then Run clears the screen and
// lists the file. The typed record is not offered again.
ElementEditor::ListStart ElementEditor::Failure(const std::string& message) {
  pc_.Color(kNormalFg, kNormalBg);
  screen::ShowNotice(pc_, {message}, screen::kContinuePrompt, kNotice);
  return ListStart::Cleared;
}

}  // namespace element_editor
