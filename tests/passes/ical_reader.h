// A strict reader of the iCalendar text (RFC 5545) the pass list writes: it refuses what
// the standard does not allow, where a lenient calendar program would let it pass.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace ical_test {

struct Event {
  std::map<std::string, std::string> properties;  // by name, TEXT values unescaped
  std::map<std::string, std::string> alarm;       // the VALARM's properties
};

struct Calendar {
  std::map<std::string, std::string> properties;
  std::vector<Event> events;
  std::vector<std::string> problems;  // empty when the text is a calendar
};

Calendar ReadCalendar(const std::string& text);

// The physical lines of the text, each without its CR LF (for the tests of folding).
std::vector<std::string> PhysicalLines(const std::string& text);

}  // namespace ical_test
