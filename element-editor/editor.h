// The element editor: lists the satellites of ELEMENTS.DAT and adds (appends or
// inserts), views and changes, or deletes their element records on the 80x25 text
// screen. One sequential dialog; the state it keeps between steps lives here.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "files/element_file.h"
#include "screen/pc.h"

namespace element_editor {

// What --help says about the program (the settings are added by RunProgram).
extern const char* const kHelp;

// The twelve values being shown or edited. EpochYear and EpochOrbit are held as
// single precision while editing and rounded to whole numbers only when written.
using WorkingRecord = files::ElementRecord;

class ElementEditor {
 public:
  // `path`: the element file; empty: ELEMENTS.DAT in the PC's data folder.
  explicit ElementEditor(screen::Pc& pc, std::string path = {});

  // Runs the dialog until the user chooses Exit; ends with the hand-over to ORBHOME
  // (screen::ProgramEnd), so it does not return.
  [[noreturn]] void Run();

 private:
  // How the list is shown next: on a cleared screen, or below a message on row 1
  // ("Record not found", "Update complete.").
  enum class ListStart { Cleared, BelowMessage };

  // A change that Save writes together with WorkingRecord, in one write.
  enum class Pending { None, Insertion, Deletion };

  void ShowList();
  screen::Key Choice(std::string_view accepted);
  void BlankRow(int row);

  ListStart Add();
  ListStart ChangeView();
  ListStart Delete();
  // Asks "Which satellite " and sets CurrentSlot; empty when the list follows
  // (with the screen as the returned ListStart says).
  std::optional<ListStart> Search();

  void EditingSequence();
  std::string NameEntry();
  ListStart Save();
  ListStart Failure(const std::string& message);
  ListStart ChangedMeanwhile(const std::string& message);

  screen::Pc& pc_;
  std::string path_;
  std::optional<files::ElementFile> file_;

  WorkingRecord working_;             // the record shown or being edited
  int currentSlot_ = 1;               // CurrentSlot: the slot Save writes
  int listedCount_ = 0;               // ListedCount as the list last found it
  std::vector<std::string> nameTable_;  // NameTable: 10-character name fields, at Add
  screen::Key menuKey_ = screen::kNoKey;  // MenuKey: the menu's last choice
  std::string previousName_;          // PreviousName: what an empty name answer keeps
  Pending pending_ = Pending::None;
  int deletedSlot_ = 0;               // the slot a pending deletion removes
};

// The name as stored: padded with blanks or cut to 10 characters.
std::string NameField(std::string_view name);

}  // namespace element_editor
