// passes: when each satellite of the element file can be worked from the station.
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <string>
#include <vector>

#include "passes/command.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const char* clock = std::getenv("ORBIT_CLOCK");
  return passes::RunCommand(args, clock == nullptr ? std::string() : std::string(clock),
                            static_cast<passes::UnixTime>(std::time(nullptr)), std::cout, std::cerr);
}
