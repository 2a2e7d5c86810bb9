/*
 * Turns the text of a station's horizon into points for sky::Horizon, or into a list of problems.
 * ReadHorizonFile fetches the bytes and passes them to ParseHorizonText, which checks line by line
 * and carries on after a bad one, so that one run reports them all. HorizonProblemsText then
 * shortens that list for display.
 */
#include "files/horizon_file.h"

#include <optional>

#include "file_read/file_read.h"
#include "files/word_lines.h"
#include "format/decimal.h"

namespace files {

namespace {

bool ReadDegrees(const std::string& field, double& value) {
  const std::optional<double> number = format::ParseDecimal(field);
  if (number) value = *number;
  return number.has_value();
}

constexpr std::size_t kProblemsShown = 3;

}  // namespace

HorizonFile ParseHorizonText(std::string_view text, const std::string& fileName) {
  HorizonFile file;
  file.found = true;
  std::vector<sky::HorizonPoint> points;
  for (const WordLine& line : WordLines(text)) {
    const std::vector<std::string>& fields = line.words;
    const std::string where = fileName + " line " + std::to_string(line.number) + ": ";
    if (fields.size() != 2) {
      file.problems.push_back(where + "needs 2 fields (azimuth, elevation), not " + std::to_string(fields.size()));
      continue;
    }
    sky::HorizonPoint point;
    // The parse stands first in the condition, so the range tests only run on a number that was
    // read.
    if (!ReadDegrees(fields[0], point.azimuth) || point.azimuth < 0 || point.azimuth > 360) {
      file.problems.push_back(where + "the azimuth \"" + fields[0] + "\" is not a number of degrees from 0 to 360");
      continue;
    }
    if (!ReadDegrees(fields[1], point.elevation) || point.elevation < 0 || point.elevation > 90) {
      file.problems.push_back(where + "the elevation \"" + fields[1] + "\" is not a number of degrees from 0 to 90");
      continue;
    }
    points.push_back(point);
  }
  // One bad line among ten good ones leaves the horizon flat. The test for no points sits inside,
  // so a file whose only line is bad gets one problem, not two.
  if (file.problems.empty()) {
    if (points.empty())
      file.problems.push_back(fileName + " holds no point (azimuth and elevation a line)");
    else
      file.horizon = sky::Horizon(std::move(points));
  }
  return file;
}

HorizonFile ReadHorizonFile(const std::string& path) {
  // A point a line: a megabyte is far more than any horizon needs.
  const file_read::FileBytes bytes = file_read::ReadFileHead(path, std::size_t{1} << 20);
  if (bytes.outcome == file_read::FileBytes::Outcome::Missing) return {};
  HorizonFile file;
  file.found = true;
  // A file over the limit is refused, not parsed in part: the cut could fall inside a number and
  // turn 120 into 12.
  if (bytes.outcome != file_read::FileBytes::Outcome::Ok || bytes.cut()) {
    file.problems.push_back(path + " cannot be read: " + file_read::ReadFailure(bytes));
    return file;
  }
  return ParseHorizonText(bytes.bytes, path);
}

std::string HorizonProblemsText(const HorizonFile& file) {
  std::string text;
  for (std::size_t i = 0; i < file.problems.size() && i < kProblemsShown; ++i) {
    if (i > 0) text += "\n";
    text += file.problems[i];
  }
  // Five problems give three lines and "(and 2 more)"; exactly three give no such line.
  if (file.problems.size() > kProblemsShown)
    text.append("\n(and ").append(std::to_string(file.problems.size() - kProblemsShown)).append(" more)");
  return text;
}

}  // namespace files
