/*
 * Splits HOST[:PORT] text into its two parts and joins them again. Parsing runs in two stages:
 * brackets and colons divide the text, then the host's characters and the port's digits are
 * checked. The first problem found ends it with a phrase in `error`, and `out` is written only
 * once every check has passed.
 */
#include "radio/endpoint.h"

namespace radio {

std::string Endpoint::Text() const {
  const bool v6 = host.find(':') != std::string::npos;
  return (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

bool ParseEndpoint(std::string_view text, std::uint16_t defaultPort, Endpoint& out, std::string& error) {
  std::string_view host = text, port;
  if (!text.empty() && text.front() == '[') {
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos) {
      error = "has no ']' after the IPv6 address";
      return false;
    }
    host = text.substr(1, close - 1);
    const std::string_view rest = text.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') {
        error = "has something other than :PORT after ']'";
        return false;
      }
      port = rest.substr(1);
      if (port.empty()) {
        error = "has no port after ':'";
        return false;
      }
    }
  } else if (const std::size_t colon = text.find(':'); colon != std::string_view::npos) {
    if (text.find(':', colon + 1) != std::string_view::npos) {
      error = "has more than one ':' (write an IPv6 address in brackets: [::1]:4533)";
      return false;
    }
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
    // An empty port is refused here, so further down it can only mean that none was given.
    if (port.empty()) {
      error = "has no port after ':'";
      return false;
    }
  }
  if (host.empty()) {
    error = "names no host";
    return false;
  }
  for (char c : host) {
    // The cast keeps bytes from 0x80 up, negative where char is signed, from counting as control
    // characters.
    if (c == ' ' || c == '\t' || c == '/' || static_cast<unsigned char>(c) < 0x20) {
      error = "is no host name";
      return false;
    }
  }
  unsigned long value = defaultPort;
  if (!port.empty()) {
    value = 0;
    for (char c : port) {
      // Five digits at most keep the value within 99999, so it cannot overflow; "004533" is
      // refused for its length.
      if (c < '0' || c > '9' || port.size() > 5) {
        error = "has a port that is not a number from 1 to 65535";
        return false;
      }
      value = value * 10 + static_cast<unsigned long>(c - '0');
    }
    if (value < 1 || value > 65535) {
      error = "has a port that is not a number from 1 to 65535";
      return false;
    }
  }
  out.host = std::string(host);
  out.port = static_cast<std::uint16_t>(value);
  return true;
}

}  // namespace radio
