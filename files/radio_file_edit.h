// Changes to RADIO.TXT that keep every other byte of it: the user's lines, their spacing
// and their comments stay as they are written.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "files/status.h"

namespace files {

// The line after which element-import's lines stand. Everything before it is the user's
// and never changed by an import; what follows is replaced at each import.
inline constexpr std::string_view kImportedMarker =
    "# ---- element-import --transmitters: the lines below are replaced at each import; write your own above";

// `text` with the offset of the line the reader takes for `name` (by its name exactly:
// the first usable line of that name, ParseRadioText) set to
// `offsetHz`: its offset= word replaced, added after the line's last word (before a
// comment), or taken out for 0. Without such a line `newLine` (unless empty) is added,
// before the imported lines when there are any, else at the end.
std::string WithOffset(std::string_view text, std::string_view name, double offsetHz, std::string_view newLine);

// `text` with the imported lines (after kImportedMarker) replaced by `lines`, the marker
// added when missing. The user's part is kept byte for byte.
std::string WithImportedLines(std::string_view text, const std::vector<std::string>& lines);

// The offset= word for `offsetHz`: "offset=-120".
std::string OffsetWord(double offsetHz);

// Reads, changes and replaces the file at `path` under its lock, written the safe way
// (files/replace_file.h). `change` is given the text (empty for a missing file) and
// returns the new one; the same text writes nothing.
Status ChangeTextFile(const std::string& path, const std::function<std::string(const std::string&)>& change);

}  // namespace files
