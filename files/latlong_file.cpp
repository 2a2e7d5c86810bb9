/*
 * Reads a list of numbers separated by commas or line ends and pairs them into coastline points.
 * ReadLatLongFile settles whether the file can be had at all and passes its bytes to
 * ParseLatLongFile. That gathers the numbers of all lines into one flat list first and pairs them
 * only at the end, so a latitude and its longitude may stand on different lines. The first problem
 * ends the parse with no points.
 */
#include "files/latlong_file.h"

#include <cmath>
#include <string_view>

#include "file_read/file_read.h"
#include "format/decimal.h"
#include "format/text.h"

namespace files {
namespace {

std::string_view StripBlanks(std::string_view s) { return format::Trim(s, format::kBlanksAndTabs); }

}  // namespace

LatLongRead ReadLatLongFile(const std::string& path) {
  const file_read::FileBytes f = file_read::ReadWholeFile(path);
  LatLongRead out;
  // A read can be Ok and still have stopped at the size limit, so this is tested before the bytes
  // are parsed; otherwise the coastline would end early without a word.
  if (f.outcome == file_read::FileBytes::Outcome::Ok && f.cut()) {
    out.outcome = LatLongRead::Outcome::Unusable;
    out.message = path + " is " + std::to_string(f.size) + " bytes long; more than " +
                  std::to_string(file_read::kWholeFileLimit >> 20) + " MiB is not read";
    return out;
  }
  if (f.outcome == file_read::FileBytes::Outcome::Ok) return ParseLatLongFile(f.bytes, path);
  out.outcome = f.outcome == file_read::FileBytes::Outcome::Missing ? LatLongRead::Outcome::Missing
                                                         : LatLongRead::Outcome::Unusable;
  out.message = file_read::ReadProblemText(path, f);
  return out;
}

LatLongRead ParseLatLongFile(std::string_view bytes, const std::string& path) {
  LatLongRead out;
  std::string_view text = bytes;
  // A DOS end-of-file character ends the text.
  std::size_t eof = text.find('\x1a');
  if (eof != std::string_view::npos) text = text.substr(0, eof);

  auto unusable = [&](std::string message) {
    out.outcome = LatLongRead::Outcome::Unusable;
    out.points.clear();
    out.message = std::move(message);
    return out;
  };

  std::vector<float> numbers;
  // lastLine is the line of the last number accepted, which empty lines after it do not move; the
  // message for an odd count names it.
  int lineNo = 0, lastLine = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    // A line ends at CR LF, LF or a CR alone.
    std::size_t nl = text.find_first_of("\r\n", pos);
    std::string_view line =
        text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    // `pos` moves on before the line is examined, so the `continue` for an empty line cannot loop
    // forever. CR LF is stepped over as one end, which keeps the line numbers in messages right.
    if (nl == std::string_view::npos)
      pos = text.size();
    else
      pos = nl + (text.compare(nl, 2, "\r\n") == 0 ? 2 : 1);
    ++lineNo;
    // Without this an empty line would reach the number check as a lone empty field, since
    // atLineEnd is false for a line without commas.
    if (StripBlanks(line).empty()) continue;
    // Fields between commas; a comma at the start or end of a line is one separator
    // together with the line end, so only a field between two commas must not be empty.
    std::size_t start = 0;
    for (;;) {
      std::size_t comma = line.find(',', start);
      std::string_view field =
          StripBlanks(line.substr(start, comma == std::string_view::npos ? std::string_view::npos
                                                                         : comma - start));
      bool last = comma == std::string_view::npos;
      // For ",51.5,0.1," the first and last fields are empty and skipped, leaving two numbers. In
      // "51.5,,0.1" the middle field is neither first nor last, so it is refused.
      bool atLineEnd = (last && start > 0) || (start == 0 && !last);
      if (!(field.empty() && atLineEnd)) {
        if (!format::IsNumberText(field))
          return unusable(path + " line " + std::to_string(lineNo) + ": \"" + std::string(field) +
                          "\" is not a number");
        const float number = format::ReadNumberSingle(field);
        if (std::isinf(number))
          return unusable(path + " line " + std::to_string(lineNo) + ": \"" + std::string(field) +
                          "\" is too large");
        numbers.push_back(number);
        lastLine = lineNo;
      }
      if (last) break;
      start = comma + 1;
    }
  }
  if (numbers.empty()) return unusable(path + " holds no points");
  if (numbers.size() % 2 != 0)
    return unusable(path + " holds an odd count of numbers (" + std::to_string(numbers.size()) +
                    "): the last, on line " + std::to_string(lastLine) +
                    ", is a latitude without its longitude");
  // The even count checked above keeps i + 1 inside the list.
  for (std::size_t i = 0; i < numbers.size(); i += 2)
    out.points.push_back({numbers[i], numbers[i + 1]});
  return out;
}

}  // namespace files
