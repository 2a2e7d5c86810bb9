// The tracked satellite: the one the rotator and the radio follow, kept apart from the
// map's choice so that looking at the table or clearing the disc never stops a pass.
// It exists only with a link set: without one, T is dropped like any other key and no
// row is ever marked.
#include <algorithm>
#include <string>
#include <string_view>

#include "names/satellite_name.h"
#include "tracker/tracker.h"

namespace tracker {

namespace {

// T's question on the bottom row.
constexpr std::string_view kTrackWhich = "TRACK WHICH SATELLITE. (DEPRESS ENTER TO END TRACKING)";

// The mark of the tracked satellite's table row, in the column left of the names.
constexpr int kMarkColumn = 1;

// A name that cannot be tracked is named on the row above the question.
constexpr int kProblemRow = kStatusRow - 1;
constexpr std::string_view kAnyKey = "DEPRESS ANY KEY TO CONTINUE.";

}  // namespace

void Tracker::Track(int i) {
  if (i == tracked_) return;
  EndRigFollow();
  tracked_ = i;
  StartRigFollow();
  TrackingChanged();
}

// T in the table: the satellite to track by name (the rule for names: letter case, blanks
// and dashes do not count), asked on the links' row; Enter alone ends the tracking.
// While the question is shown F9 is off, as at the map's question.
void Tracker::AskTracked() {
  pc_.SetKeyTrap(9, screen::TrapState::Off);
  pc_.Color(7);  // not the blinking of a rising satellite's row
  for (;;) {
    const std::string answer = AskOnBottomRow(kTrackWhich);
    if (answer.empty()) {
      Track(0);
      break;
    }
    // The rule for names: rs-44 is RS44; a name that matches none or several says so on
    // the row above, which the table leaves free.
    const std::vector<names::Satellite> loaded(
        slotNames_.begin(), slotNames_.begin() + std::min<std::ptrdiff_t>(loadedCount_, std::ssize(slotNames_)));
    const names::Lookup lookup = names::Find(answer, loaded);
    if (lookup.problem.empty()) {
      Track(static_cast<int>(lookup.found.front()) + 1);
      break;
    }
    std::string problem = answer + " " + lookup.problem;
    problem.resize(std::min<std::size_t>(problem.size(), kBlankWidth));
    BlankRow(kProblemRow);
    pc_.Locate(kProblemRow, 1);
    pc_.Print(problem);
    BlankRow(kStatusRow);
    pc_.Locate(kStatusRow, 1);
    pc_.Print(kAnyKey);
    WaitAnyKey();
    BlankRow(kProblemRow);
  }
  BlankRow(kStatusRow);
  ShowLinkState(true);
  pc_.SetKeyTrap(9, screen::TrapState::Live);
}

// A '>' left of the tracked satellite's name in the table, moved when the tracking moves.
void Tracker::MarkTrackedRow() {
  const int row = tracked_ == 0 ? 0 : SatelliteRow(tracked_);
  if (row == markedRow_) return;
  pc_.Color(7);
  if (markedRow_ != 0) {
    pc_.Locate(markedRow_, kMarkColumn);
    pc_.Print(" ");
  }
  if (row != 0) {
    pc_.Locate(row, kMarkColumn);
    pc_.Print(">");
  }
  markedRow_ = row;
}

}  // namespace tracker
