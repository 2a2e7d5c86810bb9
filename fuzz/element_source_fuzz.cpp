// element-import's fetch of element sets: ELEMENTS.SRC (the kept reply) and the
// server's reply, as it comes over HTTP (status line, headers, body: the bytes are the
// fuzzer's). A server in this process on 127.0.0.1 sends them; every connection the
// HTTP library makes goes to it as to a proxy, so that no redirect leads elsewhere.
//
// What the fetch keeps reads back as itself, holds no time after the clock and asks the
// server by none; a failure says so; a recent ELEMENTS.SRC asks nobody.
//
// The input: its first byte times four is the length of the ELEMENTS.SRC that follows
// (its second byte's bit 0: --force), the rest is the reply.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "element-import/element_source.h"
#include "fuzz/fuzz_file.h"

namespace {

constexpr const char* kUrl = "http://elements.fuzz.invalid/gp.php?GROUP=amateur&FORMAT=tle";
constexpr const char* kNow = "2026-11-30T12:00:00Z";

// The reply server: each connection gets the request read up to its empty line, then
// the reply bytes, then the end of the connection.
class ReplyServer {
 public:
  ReplyServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      std::abort();
    port_ = ntohs(address.sin_port);
    std::thread([this] { Serve(); }).detach();
  }

  int port() const { return port_; }
  void SetReply(std::string reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    reply_ = std::move(reply);
    requests_.clear();
  }
  int connections() const { return connections_.load(); }
  // The requests of this input, one after another.
  std::string requests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }

 private:
  void Serve() {
    for (;;) {
      const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      ++connections_;
      std::string request;
      char buffer[4096];
      while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 2000) <= 0) break;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.append(buffer, static_cast<std::size_t>(n));
      }
      std::string reply;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        reply = reply_;
        requests_ += request;
      }
      for (std::size_t at = 0; at < reply.size();) {
        const ssize_t n = ::send(fd, reply.data() + at, reply.size() - at, MSG_NOSIGNAL);
        if (n <= 0) break;
        at += static_cast<std::size_t>(n);
      }
      ::shutdown(fd, SHUT_WR);
      ::close(fd);
    }
  }

  int listener_ = -1;
  int port_ = 0;
  std::mutex mutex_;
  std::string reply_;
  std::string requests_;
  std::atomic<int> connections_{0};
};

ReplyServer& Server() {
  static ReplyServer* server = [] {
    auto* s = new ReplyServer;
    const std::string proxy = "http://127.0.0.1:" + std::to_string(s->port());
    for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
      setenv(name, proxy.c_str(), 1);
    unsetenv("no_proxy");
    unsetenv("NO_PROXY");
    return s;
  }();
  return *server;
}

bool Same(const element_import::ElementSource& a, const element_import::ElementSource& b) {
  return a.url == b.url && a.fetched == b.fetched && a.lastModified == b.lastModified && a.text == b.text;
}

// ELEMENTS.SRC read, written back, reads back as itself.
void CheckKept(const std::string& kept) {
  const std::optional<element_import::ElementSource> source = element_import::ParseSourceFile(kept);
  if (!source) return;
  const std::optional<element_import::ElementSource> back =
      element_import::ParseSourceFile(element_import::SourceFileText(*source));
  if (!back || !Same(*back, *source)) __builtin_trap();
}

// The If-Modified-Since of the requests, as Unix seconds; each must be one the clock has seen.
void CheckAskedTimes(const std::string& requests, std::int64_t now) {
  const std::string header = "If-Modified-Since: ";
  for (std::size_t at = requests.find(header); at != std::string::npos; at = requests.find(header, at + 1)) {
    const std::size_t end = requests.find("\r\n", at);
    const std::string value = requests.substr(at + header.size(), end - at - header.size());
    std::tm tm{};
    const char* rest = strptime(value.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &tm);
    if (!rest || *rest != '\0' || timegm(&tm) > now) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t keptSize = std::min<std::size_t>(data[0] * 4u, size - 2);
  const bool force = (data[1] & 1) != 0;
  const std::string kept(reinterpret_cast<const char*>(data) + 2, keptSize);
  const std::string reply(reinterpret_cast<const char*>(data) + 2 + keptSize, size - 2 - keptSize);
  CheckKept(kept);

  ReplyServer& server = Server();
  const std::int64_t now = *element_import::ParseIsoTime(kNow);
  element_import::FetchSettings settings;
  settings.now = now;
  settings.force = force;
  settings.timeoutSeconds = 5;
  settings.sourcePath =
      fuzz_support::WriteInput("ELEMENTS.SRC", reinterpret_cast<const std::uint8_t*>(kept.data()), kept.size());
  server.SetReply(reply);
  const int before = server.connections();
  const element_import::SourceFetch fetch = element_import::FetchElementSource(kUrl, settings);
  const bool asked = server.connections() != before;
  CheckAskedTimes(server.requests(), now);

  using Outcome = element_import::SourceFetch::Outcome;
  if (fetch.message.empty()) __builtin_trap();
  const element_import::ElementSource& got = fetch.source;
  switch (fetch.outcome) {
    case Outcome::Failed:
      if (fetch.message.rfind("error: ", 0) != 0) __builtin_trap();
      return 0;
    case Outcome::Recent:  // ELEMENTS.SRC as it is
      if (asked || force) __builtin_trap();
      break;
    case Outcome::Fetched:
      if (element_import::NotElementText(got.text, "")) __builtin_trap();
      [[fallthrough]];
    case Outcome::Unchanged:
      if (!asked || got.fetched != now || (got.lastModified && *got.lastModified > now)) __builtin_trap();
      break;
  }
  if (got.url != kUrl) __builtin_trap();
  const std::optional<element_import::ElementSource> back =
      element_import::ParseSourceFile(element_import::SourceFileText(got));
  if (!back || !Same(*back, got)) __builtin_trap();
  return 0;
}
