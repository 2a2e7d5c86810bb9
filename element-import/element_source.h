// Element sets fetched from a server: the kept copy ELEMENTS.SRC beside ELEMENTS.DAT
// (the URL, when it was fetched, the server's time of the document, and the text), the
// two-hour rule, and the check that a reply holds element sets at all.
//
// ELEMENTS.SRC is text: a header of "key: value" lines, an empty line, then the reply
// exactly as it came:
//   element-import source
//   url: https://celestrak.org/NORAD/elements/gp.php?GROUP=amateur&FORMAT=tle
//   fetched: 2026-12-20T13:05:10Z
//   last-modified: 2026-12-20T09:00:00Z      (when the server gave one)
//
//   ISS (ZARYA)
//   1 25544U ...
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "outcome/outcome.h"

namespace element_import {

inline constexpr const char* kSourceFile = "ELEMENTS.SRC";

// Element sources ask their clients to fetch a document no more often than this.
inline constexpr std::int64_t kRefetchSeconds = 2 * 60 * 60;

struct ElementSource {
  std::string url;
  std::int64_t fetched = 0;                   // Unix seconds (UTC)
  std::optional<std::int64_t> lastModified;   // the server's, Unix seconds
  std::string text;                           // the reply as it came
};

// The text of ELEMENTS.SRC for `source`, and back; nothing when the text is no such file.
std::string SourceFileText(const ElementSource& source);
std::optional<ElementSource> ParseSourceFile(const std::string& text);

// Why a reply is not element sets ("the reply is an HTML page"), or nothing when it
// may be: an empty body, a page of HTML by its type or its first character.
std::optional<std::string> NotElementText(const std::string& body, const std::string& contentType);

struct FetchSettings {
  std::int64_t now = 0;       // Unix seconds (UTC)
  bool force = false;         // ask the server even within two hours, and unconditionally
  long timeoutSeconds = 20;
  std::string sourcePath = kSourceFile;
};

struct SourceFetch {
  enum class Outcome {
    Fetched,    // a new reply: `source` holds it, to be kept once it is found good
    Unchanged,  // the server says ELEMENTS.SRC is still current (304)
    Recent,     // ELEMENTS.SRC of this URL is less than two hours old: the server was not asked
    Failed,     // `message` says why; nothing is to be written
  };
  Outcome outcome = Outcome::Failed;
  ElementSource source;  // the text to import and what ELEMENTS.SRC is to hold
  std::string message;   // a line for the log
};

// Gets the element text of `url`: from ELEMENTS.SRC when it holds this URL and was
// fetched less than two hours ago (unless force), else from the server, asking with
// If-Modified-Since from ELEMENTS.SRC. Writes nothing.
SourceFetch FetchElementSource(const std::string& url, const FetchSettings& settings);

// Keeps `source` as ELEMENTS.SRC (replaced whole).
outcome::Status SaveElementSource(const ElementSource& source, const std::string& path);

// "2026-12-20T13:05:10Z" and back.
std::string IsoTime(std::int64_t unixSeconds);
std::optional<std::int64_t> ParseIsoTime(const std::string& text);

}  // namespace element_import
