#include "files/radio_file_edit.h"

#include <cmath>

#include "file_read/file_read.h"
#include "files/file_lock.h"
#include "files/radio_file.h"
#include "files/replace_file.h"

namespace files {

namespace {

struct Lines {
  std::vector<std::string> lines;  // each with its line end, the last maybe without
};

Lines Split(std::string_view text) {
  Lines out;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    const std::size_t stop = end == std::string_view::npos ? text.size() : end + 1;
    out.lines.emplace_back(text.substr(start, stop - start));
    start = stop;
  }
  return out;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l;
  return text;
}

// A blank as the reader's words are split (white space in the C locale).
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

bool IsMarker(const std::string& line) {
  std::string_view l = line;
  while (!l.empty() && IsBlank(l.back())) l.remove_suffix(1);
  return l == kImportedMarker;
}

std::size_t MarkerIndex(const std::vector<std::string>& lines) {
  for (std::size_t k = 0; k < lines.size(); ++k)
    if (IsMarker(lines[k])) return k;
  return lines.size();
}

// The line end a new line gets: the file's own (CR LF when its first line has one, or
// is the only line and ends in the CR of one).
std::string LineEnd(const std::vector<std::string>& lines) {
  if (!lines.empty() && (lines.front().back() == '\r' || (lines.front().size() >= 2 &&
                                                          lines.front().compare(lines.front().size() - 2, 2, "\r\n") == 0)))
    return "\r\n";
  return "\n";
}

// A last line without its end gets one; one that stops after a CR, the LF of it.
void EndLastLine(std::vector<std::string>& lines, const std::string& end) {
  if (lines.empty() || lines.back().back() == '\n') return;
  lines.back() += lines.back().back() == '\r' ? "\n" : end;
}

// The line with its offset= word set (or taken out for 0), every other byte kept.
std::string SetOffset(const std::string& line, double offsetHz) {
  const std::size_t hash = line.find('#');
  const std::size_t codeEnd = hash == std::string::npos ? line.size() : hash;
  std::string code = line.substr(0, codeEnd);
  const std::string rest = line.substr(codeEnd);
  // The word's place, if there is one, after the name and the two frequencies.
  std::size_t at = std::string::npos;
  for (std::size_t p = 0, word = 0; p < code.size(); ++word) {
    while (p < code.size() && IsBlank(code[p])) ++p;
    const std::size_t begin = p;
    while (p < code.size() && !IsBlank(code[p])) ++p;
    if (word >= 3 && p > begin && code.compare(begin, 7, "offset=") == 0) {
      at = begin;
      if (offsetHz == 0) {
        std::size_t from = begin;
        while (from > 0 && (code[from - 1] == ' ' || code[from - 1] == '\t')) --from;
        code.erase(from, p - from);
      } else {
        code.replace(begin, p - begin, OffsetWord(offsetHz));
      }
      break;
    }
  }
  if (at == std::string::npos && offsetHz != 0) {
    std::size_t last = code.size();
    while (last > 0 && IsBlank(code[last - 1])) --last;
    code.insert(last, std::string(1, ' ').append(OffsetWord(offsetHz)));
  }
  return code + rest;
}

}  // namespace

std::string OffsetWord(double offsetHz) {
  return "offset=" + std::to_string(static_cast<long long>(std::llround(offsetHz)));
}

std::string WithOffset(std::string_view text, std::string_view name, double offsetHz, std::string_view newLine) {
  std::vector<std::string> lines = Split(text).lines;
  // The line the reader takes for `name`: its first usable line of that name, not one
  // before it that the reader refuses.
  for (const RadioChannel& channel : ParseRadioText(text, kRadioFile).channels) {
    if (channel.name != name || channel.line < 1 || static_cast<std::size_t>(channel.line) > lines.size()) continue;
    std::string& line = lines[static_cast<std::size_t>(channel.line - 1)];
    line = SetOffset(line, offsetHz);
    return Join(lines);
  }
  if (offsetHz == 0 || newLine.empty()) return std::string(text);
  const std::string end = LineEnd(lines);
  EndLastLine(lines, end);
  const std::size_t marker = MarkerIndex(lines);
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(marker), SetOffset(std::string(newLine), offsetHz) + end);
  return Join(lines);
}

std::string WithImportedLines(std::string_view text, const std::vector<std::string>& imported) {
  std::vector<std::string> lines = Split(text).lines;
  const std::string end = LineEnd(lines);
  const std::size_t marker = MarkerIndex(lines);
  lines.resize(marker);
  EndLastLine(lines, end);
  lines.push_back(std::string(kImportedMarker) + end);
  for (const std::string& l : imported) lines.push_back(l + end);
  return Join(lines);
}

Status ChangeTextFile(const std::string& path, const std::function<std::string(const std::string&)>& change) {
  Result<FileLock> lock = FileLock::Acquire(path, 5000);
  if (!lock) return Status::Error(lock.message);
  const file_read::FileBytes bytes = file_read::ReadFileHead(path, std::size_t{1} << 20);
  // A file cut at the limit would be written back without its end.
  if ((bytes.outcome != file_read::FileBytes::Outcome::Ok && bytes.outcome != file_read::FileBytes::Outcome::Missing) ||
      bytes.cut())
    return Status::Error(path + " cannot be read: " + file_read::ReadFailure(bytes));
  const std::string old = bytes.outcome == file_read::FileBytes::Outcome::Ok ? bytes.bytes : std::string();
  const std::string text = change(old);
  if (text == old) return Status::Ok();
  return ReplaceFileAtomically(path, text, *lock);
}

}  // namespace files
