#include "orbhome/log_tail.h"

#include "format/format.h"

namespace orbhome {

void LogTail::Add(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    const std::string_view piece = bytes.substr(0, end);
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
  std::string line(text);
  for (char& c : line)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  std::vector<std::string> wrapped = format::WrapWords(line, width_);
  if (wrapped.empty()) wrapped.emplace_back();
  for (std::string& screenLine : wrapped) {
    kept_.push_back(std::move(screenLine));
    if (kept_.size() > rows_) {
      kept_.pop_front();
      ++before_;
    }
  }
}

std::vector<std::string> LogTail::Rows() const {
  if (before_ == 0) return std::vector<std::string>(kept_.begin(), kept_.end());
  const std::size_t total = before_ + kept_.size();
  const std::size_t cut = total - (rows_ - 1);
  std::vector<std::string> rows{std::string("(").append(std::to_string(cut)).append(" lines before these)")};
  rows.insert(rows.end(), kept_.end() - static_cast<std::ptrdiff_t>(rows_ - 1), kept_.end());
  return rows;
}

std::vector<std::string> LogTail::Last(std::size_t n) const {
  const std::size_t count = std::min(n, kept_.size());
  return std::vector<std::string>(kept_.end() - static_cast<std::ptrdiff_t>(count), kept_.end());
}

}  // namespace orbhome
