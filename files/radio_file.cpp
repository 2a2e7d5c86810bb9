#include "files/radio_file.h"

#include <optional>
#include <sstream>

#include "file_read/file_read.h"
#include "format/decimal.h"

namespace files {

namespace {

constexpr double kHighestMHz = 300000;  // 300 GHz

// A whole field as a number of MHz, or false.
bool ReadMHz(const std::string& field, double& value) {
  const std::optional<double> number = format::ParseDecimal(field);
  if (number) value = *number;
  return number.has_value();
}

}  // namespace

RadioFile ParseRadioText(std::string_view text, const std::string& fileName) {
  RadioFile file;
  std::istringstream in{std::string(text)};
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (const std::size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::vector<std::string> fields;
    for (std::string word; words >> word;) fields.push_back(word);
    if (fields.empty()) continue;
    const std::string where = fileName + " line " + std::to_string(number) + ": ";
    if (fields.size() != 3) {
      file.problems.push_back(where + "needs 3 fields (name, downlink MHz, uplink MHz), not " +
                              std::to_string(fields.size()));
      continue;
    }
    RadioChannel channel{fields[0], 0, 0};
    if (!ReadMHz(fields[1], channel.downlinkMHz) || channel.downlinkMHz <= 0 || channel.downlinkMHz > kHighestMHz) {
      file.problems.push_back(where + "the downlink \"" + fields[1] + "\" is not a frequency in MHz");
      continue;
    }
    if (!ReadMHz(fields[2], channel.uplinkMHz) || channel.uplinkMHz < 0 || channel.uplinkMHz > kHighestMHz) {
      file.problems.push_back(where + "the uplink \"" + fields[2] + "\" is not a frequency in MHz (0 for none)");
      continue;
    }
    if (FindChannel(file, channel.name) != nullptr) {
      file.problems.push_back(where + channel.name + " is given twice; the first line counts");
      continue;
    }
    file.channels.push_back(channel);
  }
  return file;
}

RadioFile ReadRadioFile(const std::string& path) {
  // A line a satellite: a megabyte is far more than any such file holds.
  const file_read::FileBytes bytes = file_read::ReadFileHead(path, std::size_t{1} << 20);
  if (bytes.outcome == file_read::FileBytes::Outcome::Missing) return {};
  if (bytes.outcome != file_read::FileBytes::Outcome::Ok) {
    RadioFile file;
    file.problems.push_back(path + " cannot be read: " + file_read::ReadFailure(bytes));
    return file;
  }
  return ParseRadioText(bytes.bytes, path);
}

const RadioChannel* FindChannel(const RadioFile& file, const std::string& name) {
  for (const RadioChannel& c : file.channels)
    if (c.name == name) return &c;
  return nullptr;
}

}  // namespace files
