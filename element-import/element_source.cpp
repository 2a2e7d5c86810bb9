/*
 * Supplies the element text of a URL from a kept copy on disk or from the server, and converts
 * that copy to and from its text form. FetchElementSource reads the copy through ParseSourceFile,
 * answers from it while it is young enough, and otherwise sends a request that the copy's times
 * can make conditional; a new body must pass NotElementText. Fetching changes no file: the caller
 * hands the returned source to SaveElementSource. The times in the header decide what the next
 * fetch does, so SourceFileText and ParseSourceFile must change together.
 */
#include "element-import/element_source.h"

#include <cctype>
#include <cstdio>
#include <ctime>

#include "elements/set_checks.h"
#include "file_read/file_read.h"
#include "files/status.h"
#include "format/calendar.h"
#include "net/http_fetch.h"

namespace element_import {

namespace {

constexpr const char* kFirstLine = "element-import source";

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

std::string IsoTime(std::int64_t unixSeconds) { return format::UtcText(unixSeconds, "%Y-%m-%dT%H:%M:%SZ"); }

std::optional<std::int64_t> ParseIsoTime(const std::string& text) {
  std::tm tm{};
  char zone = 0;
  int consumed = 0;
  // %n is not counted among the seven conversions; it gives the length read, so trailing text is
  // refused. The widths are upper limits only: 2026-1-2T3:04:05Z gets through here and fails the
  // comparison with IsoTime below.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c%n", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour,
                  &tm.tm_min, &tm.tm_sec, &zone, &consumed) != 7 ||
      zone != 'Z' || static_cast<std::size_t>(consumed) != text.size())
    return std::nullopt;
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  // Only a time as IsoTime writes it: timegm would take 24:00 or 31 November as the
  // next day, which IsoTime then writes otherwise (and at 9999's end, in five digits).
  const auto seconds = static_cast<std::int64_t>(timegm(&tm));
  if (IsoTime(seconds) != text) return std::nullopt;
  return seconds;
}

std::string SourceFileText(const ElementSource& source) {
  std::string text = std::string(kFirstLine) + "\n";
  text += "url: " + source.url + "\n";
  text += "fetched: " + IsoTime(source.fetched) + "\n";
  if (source.lastModified) text += "last-modified: " + IsoTime(*source.lastModified) + "\n";
  text += "\n";
  return text + source.text;
}

std::optional<ElementSource> ParseSourceFile(const std::string& text) {
  ElementSource source;
  std::size_t at = 0;
  bool first = true, haveUrl = false, haveTime = false;
  for (;;) {
    const std::size_t end = text.find('\n', at);
    if (end == std::string::npos) return std::nullopt;  // no empty line: not this file
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    if (first) {
      if (line != kFirstLine) return std::nullopt;
      first = false;
      continue;
    }
    if (line.empty()) break;
    const std::size_t colon = line.find(": ");
    if (colon == std::string::npos) return std::nullopt;
    const std::string key = line.substr(0, colon), value = line.substr(colon + 2);
    if (key == "url") {
      source.url = value;
      haveUrl = true;
    } else if (key == "fetched") {
      const auto time = ParseIsoTime(value);
      if (!time) return std::nullopt;
      source.fetched = *time;
      haveTime = true;
    } else if (key == "last-modified") {
      // An unreadable time leaves the field empty instead of refusing the file, since the fetch
      // time can stand in for it; unknown keys are passed over.
      source.lastModified = ParseIsoTime(value);
    }
  }
  if (!haveUrl || !haveTime) return std::nullopt;
  // Everything after the first empty line is the reply byte for byte, with any empty lines of its
  // own.
  source.text = text.substr(at);
  return source;
}

std::optional<std::string> NotElementText(const std::string& body, const std::string& contentType) {
  if (body.find_first_not_of(" \t\r\n") == std::string::npos) return "the reply is empty";
  // Media types ignore case and may carry parameters such as a charset, hence the lowered text and
  // the search within it.
  if (Lower(contentType).find("html") != std::string::npos)
    return "the reply is an HTML page (" + contentType + "), not element sets";
  if (elements::FirstContentChar(body) == '<') return "the reply is an HTML or XML page, not element sets";
  return std::nullopt;
}

SourceFetch FetchElementSource(const std::string& url, const FetchSettings& settings) {
  SourceFetch result;
  std::optional<ElementSource> kept;
  if (const file_read::FileBytes file = file_read::ReadWholeFile(settings.sourcePath);
      file.outcome == file_read::FileBytes::Outcome::Ok)
    kept = ParseSourceFile(file.bytes);
  // A copy of another URL can answer neither by its age nor by its times; from here on, kept means
  // a copy of this URL.
  if (kept && kept->url != url) kept.reset();

  if (kept && !settings.force) {
    const std::int64_t age = settings.now - kept->fetched;
    // A negative age means the copy is dated after the clock, so it does not count as recent. With
    // a fetch at 13:05:10, a call at 15:05:09 gives 7199 and uses the copy; at 15:05:10 it gives
    // 7200 and the server is asked.
    if (age >= 0 && age < kRefetchSeconds) {
      result.outcome = SourceFetch::Outcome::Recent;
      result.source = *kept;
      result.message = url + " was fetched at " + IsoTime(kept->fetched) +
                       ", less than two hours ago: the server is not asked again (--force asks it); " +
                       settings.sourcePath + " is imported";
      return result;
    }
  }

  net::FetchRequest request;
  request.url = url;
  request.timeoutSeconds = settings.timeoutSeconds;
  request.maxBytes = file_read::kWholeFileLimit;  // as for an element file read from disk
  // A time after the clock's is no time to ask by: the server would call every later
  // document "not changed".
  if (kept && !settings.force) {
    if (kept->lastModified && *kept->lastModified <= settings.now) request.ifModifiedSince = *kept->lastModified;
    else if (kept->fetched <= settings.now) request.ifModifiedSince = kept->fetched;
  }
  const net::FetchResult reply = net::Fetch(request);
  switch (reply.outcome) {
    case net::FetchResult::Outcome::Failed:
      // The outcome is still Failed from its initial value, here and at the other error returns
      // below.
      result.message = "error: " + url + ": " + reply.error + "; nothing written";
      return result;
    case net::FetchResult::Outcome::NotModified:
      if (!kept) {
        result.message = "error: " + url + ": the server says the sets have not changed, but " +
                         settings.sourcePath + " does not hold them; nothing written (--force asks anew)";
        return result;
      }
      result.outcome = SourceFetch::Outcome::Unchanged;
      result.source = *kept;
      // The server has just confirmed the copy, so the two hours start again once the caller saves
      // this source.
      result.source.fetched = settings.now;
      if (result.source.lastModified && *result.source.lastModified > settings.now) result.source.lastModified.reset();
      result.message = url + ": not changed since " + IsoTime(request.ifModifiedSince.value_or(kept->fetched)) +
                       "; " + settings.sourcePath + " is imported";
      return result;
    case net::FetchResult::Outcome::Ok:
      break;
  }
  if (const auto notElements = NotElementText(reply.body, reply.contentType)) {
    result.message = "error: " + url + ": " + *notElements + "; nothing written";
    return result;
  }
  result.outcome = SourceFetch::Outcome::Fetched;
  // Keeps the URL asked for, not the one a redirect led to, because the next call compares the
  // copy with the URL it is given.
  result.source.url = url;
  result.source.fetched = settings.now;
  result.source.lastModified = reply.lastModified;
  result.source.text = reply.body;
  result.message = "fetched " + url + (reply.finalUrl != url && !reply.finalUrl.empty() ? " (from " + reply.finalUrl + ")" : "") +
                   ": " + std::to_string(reply.body.size()) + " bytes";
  if (reply.lastModified && *reply.lastModified > settings.now) {
    result.source.lastModified.reset();
    result.message += "; its time of change, " + IsoTime(*reply.lastModified) +
                      ", is after the clock's and is not kept (the next fetch asks from the time of this one)";
  }
  return result;
}

outcome::Status SaveElementSource(const ElementSource& source, const std::string& path) {
  return files::ReplaceFileAtomically(path, SourceFileText(source));
}

}  // namespace element_import
