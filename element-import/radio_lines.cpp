/*
 * Rebuilds the imported part of the radio file in one pass over the records. The text is split at
 * the marker line and both halves are parsed: the first decides which satellites are left alone,
 * the second only supplies offsets to carry over. Each remaining record gets a line from the
 * transmitter chosen for its catalogue number. What happened to each is logged in the order of the
 * records.
 */
#include "element-import/radio_lines.h"

#include "files/radio_file.h"
#include "files/radio_file_edit.h"
#include "format/calendar.h"
#include "names/satellite_name.h"

namespace element_import {

namespace {

// The user's part of the file and the imported part.
std::pair<std::string, std::string> Parts(const std::string& text) {
  // Trailing blanks, tabs and carriage returns are ignored in the comparison, so a marker saved
  // with CR LF endings is still found. Without a marker the whole text counts as the user's.
  const std::string marker(files::kImportedMarker);
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    // The marker itself goes into neither half. When it is the last line and has no newline, end +
    // 1 lies one past the size and substr would throw, hence the min.
    if (line == marker) return {text.substr(0, at), text.substr(std::min(end + 1, text.size()))};
    at = end + 1;
  }
  return {text, std::string()};
}

// The first match in file order wins. The pointer leads into `file`, which must outlive it.
const files::RadioChannel* ChannelFor(const files::RadioFile& file, const std::string& record) {
  const names::Satellite satellite{{record}, std::nullopt};
  for (const files::RadioChannel& c : file.channels)
    if (names::Matches(c.name, satellite)) return &c;
  return nullptr;
}

}  // namespace

RadioLinesOutcome WriteRadioLines(const std::string& path, const std::vector<Transmitter>& list,
                                  const std::vector<std::pair<std::string, long>>& records, const std::string& source,
                                  std::int64_t now) {
  RadioLinesOutcome outcome;
  std::vector<std::string> log;
  // A newline in the source would end the comment and turn the rest into a line of its own, so
  // "a\nb" becomes "a?b". The cast keeps bytes from 0x80 up, as in UTF-8 names, from counting as
  // negative and being replaced.
  std::string from = source;  // a comment of one line
  for (char& c : from)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  const files::Status status = files::ChangeTextFile(path, [&](const std::string& text) {
    // Starts the log afresh, so that a repeated call of this function would not tell a satellite
    // twice.
    log.clear();
    const auto [mine, imported] = Parts(text);
    // This half starts at the top of the file, so its line numbers, told to the user below, are
    // those of the file itself.
    const files::RadioFile own = files::ParseRadioText(mine, path);
    const files::RadioFile before = files::ParseRadioText(imported, path);
    std::vector<std::string> lines(std::begin(kTransmittersHeader), std::end(kTransmittersHeader));
    lines.push_back("# Read from " + from + " on " + format::UtcText(now, "%Y-%m-%d %H:%M") + " UTC.");
    for (const auto& [record, catalog] : records) {
      if (const files::RadioChannel* c = ChannelFor(own, record); c != nullptr) {
        log.push_back(record + ": your own line " + std::to_string(c->line) + " of " + path + " is kept");
        continue;
      }
      const std::optional<std::size_t> chosen = ChooseTransmitter(list, catalog);
      if (!chosen) {
        log.push_back(record + " (" + std::to_string(catalog) + "): no alive transmitter in the list; no line");
        continue;
      }
      const Transmitter& t = list[*chosen];
      std::string line = RadioLine(record, t);
      // The operator's offset of the line before stays.
      if (const files::RadioChannel* old = ChannelFor(before, record); old != nullptr && old->offsetHz != 0) {
        // The entries of `lines` carry no newline of their own, so any that WithOffset leaves at
        // the end is taken off.
        line = files::WithOffset(line, record, old->offsetHz, "");
        while (!line.empty() && line.back() == '\n') line.pop_back();
      }
      log.push_back(ChoiceText(record, t));
      lines.push_back(line);
    }
    return files::WithImportedLines(text, lines);
  });
  // The choices are reported even when the write fails; the error then follows them as the last
  // line.
  outcome.log = log;
  if (!status) {
    outcome.log.push_back("error: " + status.message + "; RADIO.TXT not changed");
    return outcome;
  }
  outcome.written = true;
  return outcome;
}

}  // namespace element_import
