// Fetching a document over HTTP or HTTPS (libcurl): redirects followed, a time limit,
// a conditional request, and a plain outcome for the caller. Knows nothing of what the
// document holds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace net {

// True for a text that names a document on a server: "http://..." or "https://..."
// (the scheme in any letter case).
bool IsHttpUrl(std::string_view text);

struct FetchRequest {
  std::string url;
  long timeoutSeconds = 20;                    // the whole transfer, redirects included
  std::optional<std::int64_t> ifModifiedSince;  // Unix seconds: sent as If-Modified-Since
  std::size_t maxBytes = 64u * 1024 * 1024;     // a longer body is refused
};

struct FetchResult {
  enum class Outcome {
    Ok,           // a 2xx reply; `body` holds it whole
    NotModified,  // the server says the document has not changed since ifModifiedSince
    Failed,       // no usable reply: `error` says why
  };
  Outcome outcome = Outcome::Failed;
  long httpStatus = 0;                        // of the last reply, 0 when none came
  std::string body;
  std::string contentType;                    // as the server gave it, or empty
  std::string finalUrl;                       // after redirects
  std::optional<std::int64_t> lastModified;   // the reply's Last-Modified, Unix seconds
  std::string error;
};

// Fetches `request.url`, following up to 10 redirects (HTTP and HTTPS only). A reply
// cut short, a status other than 2xx or 304, a timeout or a body beyond maxBytes is
// Failed, with the reason in words.
FetchResult Fetch(const FetchRequest& request);

}  // namespace net
