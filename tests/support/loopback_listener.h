// A listening TCP socket on 127.0.0.1 at a port the kernel picks: the fake daemons'
// side of a link under test.
#pragma once

#include <cstdint>

namespace test_support {

class LoopbackListener {
 public:
  LoopbackListener();
  ~LoopbackListener();
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;

  std::uint16_t port() const { return port_; }
  // A client that connected within `ms` milliseconds (close it when done), or -1.
  int Accept(int ms) const;

 private:
  int fd_ = -1;
  std::uint16_t port_ = 0;
};

}  // namespace test_support
