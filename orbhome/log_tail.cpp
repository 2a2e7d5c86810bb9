/*
 * Cuts a byte stream into lines and keeps the last screen rows of it in a ring. Add gathers pieces
 * in partial_ until a line end comes, AddLine blanks control bytes and wraps the line, and Keep
 * stores each row. Finish must follow the last Add, or an unfinished line is missing from Rows.
 */
#include "orbhome/log_tail.h"

#include "format/format.h"

namespace orbhome {

void LogTail::Add(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    const std::string_view piece = bytes.substr(0, end);
    // partial_ never exceeds kLongestLine, so the subtraction cannot wrap. With 65000 bytes held
    // and 1000 arriving, 536 complete a line of 65536 and the other 464 go round again.
    if (partial_.size() + piece.size() > kLongestLine) {
      const std::size_t fits = kLongestLine - partial_.size();
      partial_.append(piece.substr(0, fits));
      AddLine(partial_);
      partial_.clear();
      bytes.remove_prefix(fits);
      continue;
    }
    if (end == std::string_view::npos) {
      partial_.append(piece);
      return;
    }
    if (partial_.empty()) {
      AddLine(piece);
    } else {
      partial_.append(piece);
      AddLine(partial_);
      partial_.clear();
    }
    bytes.remove_prefix(end + 1);
  }
}

void LogTail::Finish() {
  if (!partial_.empty()) AddLine(partial_);
  partial_.clear();
}

void LogTail::AddLine(std::string_view text) {
  line_.assign(text);
  for (char& c : line_)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  if (line_.size() <= width_) {  // as WrapWords gives it, an empty line too
    Keep(line_);
    return;
  }
  for (const std::string& screenLine : format::WrapWords(line_, width_)) Keep(screenLine);
}

void LogTail::Keep(std::string_view screenLine) {
  // With no rows, the remainder below would divide by zero.
  if (rows_ == 0) return;
  if (kept_ < rows_) {
    ring_[(first_ + kept_++) % rows_].assign(screenLine);
    return;
  }
  ring_[first_].assign(screenLine);
  first_ = (first_ + 1) % rows_;
  ++before_;
}

std::vector<std::string> LogTail::Rows() const {
  std::vector<std::string> rows;
  std::size_t from = 0;
  if (before_ > 0) {
    // The heading itself takes a row, so one more line is cut: with 20 rows and 25 lines, before_
    // is 5, cut is 6 and 19 lines follow.
    const std::size_t cut = before_ + kept_ - (rows_ - 1);
    rows.push_back(std::string("(").append(std::to_string(cut)).append(" lines before these)"));
    from = 1;
  }
  for (std::size_t k = from; k < kept_; ++k) rows.push_back(Kept(k));
  return rows;
}

std::vector<std::string> LogTail::Last(std::size_t n) const {
  std::vector<std::string> last;
  for (std::size_t k = kept_ - std::min(n, kept_); k < kept_; ++k) last.push_back(Kept(k));
  return last;
}

}  // namespace orbhome
