// Where a daemon listens: HOST[:PORT], as the settings give it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "outcome/outcome.h"

namespace radio {

constexpr std::uint16_t kRotctldPort = 4533;  // rotctld's default port
constexpr std::uint16_t kRigctldPort = 4532;  // rigctld's default port

struct Endpoint {
  std::string host;        // a name or a numeric address, without brackets
  std::uint16_t port = 0;  // 1..65535
  std::string Text() const;  // host:port, an IPv6 address in brackets
};

// "HOST", "HOST:PORT", "[IPV6]" or "[IPV6]:PORT"; the port 1..65535, `defaultPort`
// when none is given. Otherwise none, the message saying what is wrong with the text
// ("has no port after ':'"), to follow the text where it is named.
outcome::Result<Endpoint> ParseEndpoint(std::string_view text, std::uint16_t defaultPort);

}  // namespace radio
