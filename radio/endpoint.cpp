/*
 * Converts between the written form of a daemon's address and a host with its port. ParseEndpoint
 * splits the text at the brackets or the single colon, then checks the host and last the port, and
 * returns at the first fault. Text puts brackets around a host with a colon, as ParseEndpoint
 * needs them to tell address from port.
 */
#include "radio/endpoint.h"

namespace radio {

std::string Endpoint::Text() const {
  const bool v6 = host.find(':') != std::string::npos;
  return (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

outcome::Result<Endpoint> ParseEndpoint(std::string_view text, std::uint16_t defaultPort) {
  using Parsed = outcome::Result<Endpoint>;
  std::string_view host = text, port;
  if (!text.empty() && text.front() == '[') {
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos) {
      return Parsed::Error("has no ']' after the IPv6 address");
    }
    // For "[::1]:4533" the bracket closes at index 4, so the host is the 3 characters "::1" and
    // the rest ":4533".
    host = text.substr(1, close - 1);
    const std::string_view rest = text.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') {
        return Parsed::Error("has something other than :PORT after ']'");
      }
      port = rest.substr(1);
      if (port.empty()) {
        return Parsed::Error("has no port after ':'");
      }
    }
  } else if (const std::size_t colon = text.find(':'); colon != std::string_view::npos) {
    if (text.find(':', colon + 1) != std::string_view::npos) {
      return Parsed::Error("has more than one ':' (write an IPv6 address in brackets: [::1]:4533)");
    }
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
    if (port.empty()) {
      return Parsed::Error("has no port after ':'");
    }
  }
  if (host.empty()) {
    return Parsed::Error("names no host");
  }
  for (char c : host) {
    // Without the cast, bytes above 0x7F could be negative where char is signed and be refused as
    // control characters.
    if (c == ' ' || c == '\t' || c == '/' || c == '[' || c == ']' || static_cast<unsigned char>(c) < 0x20) {
      return Parsed::Error("is no host name");
    }
  }
  unsigned long value = defaultPort;
  if (!port.empty()) {
    value = 0;
    for (char c : port) {
      // Five digits at most keep the value below 100000, so it cannot overflow before the range
      // check.
      if (c < '0' || c > '9' || port.size() > 5) {
        return Parsed::Error("has a port that is not a number from 1 to 65535");
      }
      value = value * 10 + static_cast<unsigned long>(c - '0');
    }
    if (value < 1 || value > 65535) {
      return Parsed::Error("has a port that is not a number from 1 to 65535");
    }
  }
  return Parsed::Of(Endpoint{std::string(host), static_cast<std::uint16_t>(value)});
}

}  // namespace radio
