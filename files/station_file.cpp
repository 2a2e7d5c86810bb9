/*
 * Turns the one-line station file into StationParameters and back. ReadStationFile fetches the
 * head of the file and hands the bytes to ParseStationFile, which cuts out the first line, splits
 * and trims its fields and checks them in file order, stopping at the first bad one. On the way
 * out, WriteStationFile tests the call sign before StationFileText builds the line and
 * ReplaceFileAtomically puts it in place. The functions share no state, and CutCallSign and
 * PositionWords work on values alone, without a file.
 */
#include "files/station_file.h"

#include <cmath>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "file_read/file_read.h"
#include "format/decimal.h"
#include "format/format.h"
#include "format/text.h"

namespace files {
namespace {

// The first line of the file: up to CR, LF or the DOS end-of-file character 1Ah.
std::string_view FirstLine(std::string_view bytes) {
  std::size_t end = bytes.find_first_of(std::string_view("\r\n\x1a", 3));
  return end == std::string_view::npos ? bytes : bytes.substr(0, end);
}

// The fields of a line split at commas outside double quotes.
std::vector<std::string> SplitFields(std::string_view line) {
  std::vector<std::string> fields;
  // A blank line has no fields; without this test the last push_back would make one empty field of
  // it, and the message would count one value instead of 0.
  if (format::Trim(line, format::kBlanksAndTabs).empty()) return fields;
  std::string current;
  bool quoted = false;
  for (char c : line) {
    if (c == '"') quoted = !quoted;
    if (c == ',' && !quoted) {
      fields.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  // The last field has no comma after it, so it is added here; a line ending in a comma thus gets
  // an empty last field.
  fields.push_back(current);
  return fields;
}

// The call sign field without the quotes around it.
std::string Unquote(const std::string& s) {
  // A field that does not begin with a quote is returned as it stands. With an opening quote, a
  // missing closing one is accepted.
  if (s.empty() || s.front() != '"') return s;
  std::string inner = s.substr(1);
  if (!inner.empty() && inner.back() == '"') inner.pop_back();
  return inner;
}

// What each value is called in messages, in file order.
constexpr const char* kValueNames[8] = {
    "station latitude", "station longitude", "station height", "station call sign",
    "map split longitude", "map column base (low)", "map column base (high)", "map color"};

}  // namespace

StationRead ReadStationFile(const std::string& path, int valuesNeeded) {
  // Only the first line is used; no station line is anywhere near this long.
  constexpr std::size_t kStationLineLimit = 65536;
  const file_read::FileBytes f = file_read::ReadFileHead(path, kStationLineLimit);
  if (f.outcome == file_read::FileBytes::Outcome::Ok) return ParseStationFile(f.bytes, path, valuesNeeded);
  StationRead out;
  // Missing is kept apart from every other failure, so that a caller can tell an absent file from
  // one that is there but cannot be read.
  out.outcome = f.outcome == file_read::FileBytes::Outcome::Missing ? StationRead::Outcome::Missing
                                                         : StationRead::Outcome::Unusable;
  out.message = file_read::ReadProblemText(path, f);
  return out;
}

// The params are filled as the fields are read, so after an Unusable outcome they hold a mix of
// read values and defaults; use them only when the outcome is Ok.
StationRead ParseStationFile(std::string_view bytes, const std::string& path, int valuesNeeded) {
  StationRead out;
  std::vector<std::string> fields = SplitFields(FirstLine(bytes));
  for (auto& field : fields) field = std::string(format::Trim(field, format::kBlanksAndTabs));

  auto unusable = [&](std::string message) {
    out.outcome = StationRead::Outcome::Unusable;
    out.message = std::move(message);
    return out;
  };
  // Too few fields end the parse here, which keeps the indexing in the loop below within range.
  // Extra fields are ignored.
  if (static_cast<int>(fields.size()) < valuesNeeded)
    return unusable(path + " holds " + std::to_string(fields.size()) + " value" +
                    (fields.size() == 1 ? "" : "s") + "; " + std::to_string(valuesNeeded) +
                    " are needed");

  StationParameters& p = out.params;
  // Indexed by field position. The two null entries are the height (2) and the call sign (3),
  // which the loop handles in branches of their own and never stores through this table.
  float* singles[8] = {&p.StationLat, &p.StationLong, nullptr, nullptr,
                       &p.MapSplitLong, &p.MapXBaseLow, &p.MapXBaseHigh, &p.MapColor};
  // With valuesNeeded 4 the map fields are neither checked nor stored, so a bad map value does not
  // stop a caller that needs only the station; they keep their defaults of 0.
  int count = std::min(valuesNeeded, 8);
  for (int i = 0; i < count; ++i) {
    const std::string& text = fields[static_cast<std::size_t>(i)];
    if (i == 3) {
      p.StationCall = Unquote(text);
      continue;
    }
    if (!format::IsNumberText(text))
      return unusable(path + ": the " + kValueNames[i] + " \"" + text + "\" is not a number");
    bool tooLarge = false;
    if (i == 2) {
      p.StationHeight = format::ReadNumber(text);
      p.StationHeightSingle = format::ReadNumberSingle(text);
      // Both precisions are tested because a height can fit one and not the other: 1e39 is finite
      // in double but beyond the largest single, about 3.4e38.
      tooLarge = std::isinf(p.StationHeight) || std::isinf(p.StationHeightSingle);
    } else {
      *singles[i] = format::ReadNumberSingle(text);
      tooLarge = std::isinf(*singles[i]);
    }
    if (tooLarge)
      return unusable(path + ": the " + kValueNames[i] + " \"" + text + "\" is too large");
    // The ranges the station set-up writes.
    const std::optional<std::pair<float, float>> range =
        i == 0   ? std::make_pair(-90.0f, 90.0f)
        : i == 1 ? std::make_pair(0.0f, 360.0f)
        : i == 2 ? std::make_pair(kLowestStationHeight, kHighestStationHeight)
        : i == 7 ? std::make_pair(1.0f, 15.0f)
                 : std::optional<std::pair<float, float>>();
    // The height must lie in range in both precisions. Fields 4 to 6, the map split and column
    // bases, have no range: inRange is false for them, and the test of range below lets them pass.
    const bool inRange = i == 2 ? StationHeightUsable(p.StationHeight) && StationHeightUsable(p.StationHeightSingle)
                                : range && *singles[i] >= range->first && *singles[i] <= range->second;
    if (range && !inRange)
      return unusable(path + ": the " + kValueNames[i] + " \"" + text + "\" is outside " +
                      format::PlainNumber(range->first) + " to " + format::PlainNumber(range->second));
  }
  return out;
}

// The height is narrowed to single precision, so digits beyond that in StationHeight are not kept.
// The call sign goes between the quotes unescaped, which is why WriteStationFile tests it first.
std::string StationFileText(const StationParameters& params) {
  return format::PlainNumber(params.StationLat) + "," + format::PlainNumber(params.StationLong) +
         "," + format::PlainNumber(static_cast<float>(params.StationHeight)) + ",\"" +
         params.StationCall + "\"," + format::PlainNumber(params.MapSplitLong) + "," +
         format::PlainNumber(params.MapXBaseLow) + "," + format::PlainNumber(params.MapXBaseHigh) +
         "," + format::PlainNumber(params.MapColor) + "\r\n";
}

// The call sign is tested before anything is written, so a refusal leaves the existing file as it
// was.
Status WriteStationFile(const std::string& path, const StationParameters& params) {
  if (!CallSignStorable(params.StationCall))
    return Status::Error(path + ": the call sign \"" + params.StationCall +
                         "\" holds a character the file cannot carry (a double quote, a comma "
                         "or a line end)");
  return ReplaceFileAtomically(path, StationFileText(params));
}

// The cut to 10 comes first, then the blank: "JA1ABC/P TOKYO" becomes "JA1ABC/P Q"-length text
// "JA1ABC/P T", then "JA1ABC/P". A call sign that begins with a blank gives an empty one.
std::string CutCallSign(const std::string& call) {
  std::string first = call.substr(0, 10);
  std::size_t blank = first.find(' ');
  return blank == std::string::npos ? first : first.substr(0, blank);
}

bool CallSignStorable(const std::string& call) {
  return call.find_first_of(std::string_view("\",\r\n\x1a", 5)) == std::string::npos;
}

// A negative westLong is taken as degrees east, so -10 gives "10 E". For 220.23 the last branch
// gives 360 - 220.23 = 139.77 E.
std::string PositionWords(float lat, float westLong) {
  const std::string latitude = format::PlainNumber(std::fabs(lat)) + (lat < 0 ? " S" : " N");
  if (westLong < 0) return latitude + " " + format::PlainNumber(-westLong) + " E";
  if (westLong <= 180) return latitude + " " + format::PlainNumber(westLong) + " W";
  // 360 less a single value near 360 carries its rounding (341.6 gives 18.399994): the
  // east longitude is given to the four decimals the stored value holds.
  const double east = std::round((360.0 - static_cast<double>(westLong)) * 1e4) / 1e4;
  return latitude + " " + format::PlainNumber(static_cast<float>(east)) + " E";
}

}  // namespace files
