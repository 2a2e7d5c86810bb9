// The tracker's questions on the bottom row (T's name, F10's name, the notice after a
// name that cannot be used). With a link set the tracked satellite is followed while
// one is open, so that typing a name, or leaving a notice on the screen, never stops the
// antenna or the Doppler correction in the middle of a pass. Without a link they are
// the PC's plain line input and key wait.
#include <string>
#include <string_view>

#include "tracker/tracker.h"

namespace tracker {

std::string Tracker::AskOnBottomRow(std::string_view question) {
  BlankRow(kStatusRow);
  pc_.DiscardKeys();
  pc_.Locate(kStatusRow, 1);
  pc_.Print(question);
  // The reply stops at column 79 (longer replies beep): a character beyond the end of
  // row 25 would scroll the whole screen up.
  const std::size_t maxLength = static_cast<std::size_t>(kBlankWidth) - (question.size() + 2);
  const screen::Pc::LineOptions options{.questionMark = true, .stayOnRow = true, .maxLength = maxLength};
  if (!LinksSet()) return pc_.LineInput("", options);
  // As the PC's line input takes a reply, key by key, between the links' steps.
  pc_.Print("? ");
  std::string reply;
  for (;;) {
    const screen::Key key = pc_.Inkey();
    if (key == screen::kNoKey) {
      FollowWhileAsking();
      continue;
    }
    if (key == screen::kEnter) break;
    if (key == screen::kBackspace) {
      if (!reply.empty()) {
        reply.pop_back();
        pc_.Print("\b \b");
      }
      continue;
    }
    if (screen::IsExtended(key) || key < 0x20 || reply.size() >= maxLength) {
      pc_.Beep();
      continue;
    }
    reply += static_cast<char>(key);
    pc_.Print(std::string(1, static_cast<char>(key)));
  }
  return reply;
}

void Tracker::WaitAnyKey() {
  if (!LinksSet()) {
    pc_.WaitKey();
    return;
  }
  while (pc_.Inkey() == screen::kNoKey) FollowWhileAsking();
}

// The tracked satellite's values go out as in a step of the loop. On the map the links'
// row (row 1) is kept up to date; in the table it is the row of the question.
void Tracker::FollowWhileAsking() {
  if (tracked_ != 0) SendTracked(tracked_, pc_.clock().Read());
  if (currentView_ != View::MapView) return;
  const int row = pc_.CursorRow(), column = pc_.CursorColumn();
  ShowLinkState(false);
  pc_.Locate(row, column);
}

}  // namespace tracker
