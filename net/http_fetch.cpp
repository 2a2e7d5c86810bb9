/*
 * Makes one blocking GET per call with a fresh libcurl easy handle and reports how it went as a
 * FetchResult. Fetch sets the options and starts the transfer; while it runs, libcurl calls
 * CollectBody, which gathers the reply in a Transfer on Fetch's stack. Status, final URL, type and
 * file time are read from the handle before the outcome is decided, so a failed result can carry
 * them too. The body is handed over only for a 2xx reply.
 */
#include "net/http_fetch.h"

#include <curl/curl.h>

#include <cctype>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>

namespace net {

namespace {

struct Transfer {
  std::string body;
  std::size_t maxBytes = 0;
  bool tooLong = false;
};

// libcurl calls this once per piece of the body, already decoded, so the limit counts decoded
// bytes. With maxBytes 100 and 90 held, 10 more are taken but 11 are refused whole. Returning a
// count other than the one offered makes libcurl fail the transfer; tooLong lets Fetch tell this
// cause from others.
std::size_t CollectBody(char* data, std::size_t size, std::size_t count, void* context) {
  auto* transfer = static_cast<Transfer*>(context);
  const std::size_t bytes = size * count;
  if (transfer->body.size() + bytes > transfer->maxBytes) {
    transfer->tooLong = true;
    return 0;  // ends the transfer
  }
  transfer->body.append(data, bytes);
  return bytes;
}

// curl_global_init is not thread-safe: once per process, before the first handle.
void InitialiseOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct HandleDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

struct HeaderListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// "Sun, 06 Nov 1994 08:49:37 GMT" (the HTTP date form), whatever the locale.
std::string HttpDate(std::int64_t unixSeconds) {
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm utc{};
  // A time whose year does not fit gives an empty text, and Fetch then sends no condition at all.
  if (gmtime_r(&t, &utc) == nullptr) return {};
  char text[64];
  // tm_year counts from 1900 and tm_mon from 0: 94 and 10 give 1994 and "Nov".
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[utc.tm_wday], utc.tm_mday,
                kMonths[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
  return text;
}

}  // namespace

bool IsHttpUrl(std::string_view text) {
  auto startsWith = [&](std::string_view prefix) {
    if (text.size() <= prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
  };
  return startsWith("http://") || startsWith("https://");
}

FetchResult Fetch(const FetchRequest& request) {
  InitialiseOnce();
  FetchResult result;
  std::unique_ptr<CURL, HandleDeleter> handle(curl_easy_init());
  if (!handle) {
    result.error = "the HTTP library could not be started";
    return result;
  }
  CURL* curl = handle.get();
  Transfer transfer;
  transfer.maxBytes = request.maxBytes;
  // Starts empty so that an error for which libcurl writes no text can be recognised below. It
  // must outlive the transfer, as libcurl keeps the pointer.
  char errorText[CURL_ERROR_SIZE] = {};

  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
  // Zero would mean no time limit to libcurl.
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, request.timeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "orbit-suite element-import");
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");  // whatever libcurl can decode
  // Without this libcurl does not look at Last-Modified, and the file time read below stays -1.
  curl_easy_setopt(curl, CURLOPT_FILETIME, 1L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, CollectBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  // The condition goes as a plain header, and only a 304 says "not changed": libcurl's
  // own time condition also throws away a 200 whose Last-Modified it cannot read or
  // finds no later than the time asked, and a server that sends the document sends
  // what it holds now.
  std::unique_ptr<curl_slist, HeaderListDeleter> headers;
  if (request.ifModifiedSince) {
    if (const std::string date = HttpDate(*request.ifModifiedSince); !date.empty()) {
      // The append copies the text, so the temporary may go, but the handle only points to the
      // list: `headers` has to hold it until the transfer is over.
      headers.reset(curl_slist_append(nullptr, ("If-Modified-Since: " + date).c_str()));
      curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
    }
  }

  const CURLcode code = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.httpStatus);
  if (char* url = nullptr; curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &url) == CURLE_OK && url)
    result.finalUrl = url;
  if (char* type = nullptr; curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
    result.contentType = type;
  // libcurl gives -1 for an unknown time, so 0 still counts as a real date.
  if (curl_off_t filetime = -1;
      curl_easy_getinfo(curl, CURLINFO_FILETIME_T, &filetime) == CURLE_OK && filetime >= 0)
    result.lastModified = static_cast<std::int64_t>(filetime);

  if (code != CURLE_OK) {
    // Tested first, because the refusal in CollectBody reaches here as a general write error.
    if (transfer.tooLong)
      result.error = "the reply is longer than " + std::to_string(request.maxBytes) + " bytes";
    else if (code == CURLE_OPERATION_TIMEDOUT)
      result.error = "no complete reply within " + std::to_string(request.timeoutSeconds) + " s";
    else if (code == CURLE_PARTIAL_FILE || code == CURLE_RECV_ERROR)
      result.error = "the reply was cut off before its end";
    else
      result.error = errorText[0] != '\0' ? std::string(errorText) : curl_easy_strerror(code);
    return result;
  }
  // Has to come before the 2xx test, which would report a 304 as a failure.
  if (result.httpStatus == 304) {
    result.outcome = FetchResult::Outcome::NotModified;
    return result;
  }
  if (result.httpStatus < 200 || result.httpStatus > 299) {
    result.error = "the server answered with status " + std::to_string(result.httpStatus);
    return result;
  }
  result.outcome = FetchResult::Outcome::Ok;
  result.body = std::move(transfer.body);
  return result;
}

}  // namespace net
