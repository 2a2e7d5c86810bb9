/*
 * Parses an iCalendar text into maps of properties and gives up at the first rule the text breaks.
 * ReadCalendar cuts the text at CR LF, checks each physical line, joins continuation lines into
 * logical ones, then walks these with a stack of open components and a pointer to the map that
 * takes the next property. Values of TEXT properties are unescaped before they are stored. A
 * breach leaves one entry in problems and the calendar as far as it was filled, so a caller must
 * look at problems before using the rest.
 */
#include "tests/passes/ical_reader.h"

#include <regex>
#include <set>

namespace ical_test {

namespace {

// A whole UTF-8 text: each character complete, no overlong forms, no surrogates.
bool ValidUtf8(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead octet tells the length: 0xC2 >> 5 is 6, so two octets. A stray continuation octet
    // such as 0x80 matches no pattern and gets 0, which the next line refuses.
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    unsigned long code = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (std::size_t k = 1; k < n; ++k) {
      const unsigned char d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      code = (code << 6) | (d & 0x3F);
    }
    // Overlong forms show only in the decoded number: C0 80 decodes to 0, which one octet could
    // hold.
    if ((n == 2 && code < 0x80) || (n == 3 && code < 0x800) || (n == 4 && code < 0x10000) ||
        (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
      return false;
    i += n;
  }
  return true;
}

// A TEXT value unescaped, or a problem: only \\ \; \, \n \N escapes, no bare ; or ,,
// no control characters.
bool Unescape(const std::string& value, std::string& text, std::string& problem) {
  text.clear();
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    // The cast matters where char is signed: the octets of a degree sign would be negative there
    // and pass for control characters.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      problem = "a control character in a TEXT value";
      return false;
    }
    if (c == ';' || c == ',') {
      problem = std::string("an unescaped '") + c + "' in a TEXT value";
      return false;
    }
    if (c != '\\') {
      text += c;
      continue;
    }
    // Stepping past the backslash here keeps an escaped one from starting a second escape: two
    // backslashes and an n give a backslash and an n, not a line end.
    if (++i >= value.size()) {
      problem = "a TEXT value ends in a backslash";
      return false;
    }
    const char e = value[i];
    if (e == '\\' || e == ';' || e == ',') {
      text += e;
    } else if (e == 'n' || e == 'N') {
      text += '\n';
    } else {
      problem = std::string("the escape \\") + e + " is none of \\\\ \\; \\, \\n";
      return false;
    }
  }
  return true;
}

const std::set<std::string> kTextProperties = {"UID", "SUMMARY", "DESCRIPTION", "LOCATION"};
const std::regex kDateTime("[0-9]{8}T[0-9]{6}Z");
const std::regex kDuration("[+-]?P([0-9]+W|([0-9]+D)?(T([0-9]+H)?([0-9]+M)?([0-9]+S)?)?)");
const std::regex kName("[A-Za-z0-9-]+");

}  // namespace

// A text that ends in CR LF yields no empty last line, while a rest without CR LF is kept as a
// line of its own.
std::vector<std::string> PhysicalLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

Calendar ReadCalendar(const std::string& text) {
  Calendar cal;
  auto fail = [&](std::string problem) {
    cal.problems.push_back(std::move(problem));
    return cal;
  };
  // The size is tested first because size() - 2 would wrap round on a shorter text and substr
  // would throw.
  if (text.size() < 2 || text.substr(text.size() - 2) != "\r\n") return fail("the text does not end in CR LF");
  // Physical lines: CR LF only, at most 75 octets, each whole UTF-8.
  std::vector<std::string> physical = PhysicalLines(text);
  std::vector<std::string> logical;
  for (std::size_t i = 0; i < physical.size(); ++i) {
    const std::string& p = physical[i];
    const std::string where = "physical line " + std::to_string(i + 1);
    // The split took out each CR LF pair, so a CR or LF still here stands alone.
    if (p.find('\r') != std::string::npos || p.find('\n') != std::string::npos) return fail(where + ": a bare CR or LF");
    if (p.size() > 75) return fail(where + ": " + std::to_string(p.size()) + " octets, more than 75");
    // Checked before the lines are joined, since joining would make a split character whole again
    // and hide the bad fold.
    if (!ValidUtf8(p)) return fail(where + ": not whole UTF-8 (a character split by the folding?)");
    if (!p.empty() && (p[0] == ' ' || p[0] == '\t')) {
      if (logical.empty()) return fail(where + ": a continuation line first");
      if (p.size() < 2) return fail(where + ": a continuation line without a character");
      // Just one blank belongs to the fold; a second one is part of the value.
      logical.back() += p.substr(1);
    } else {
      if (p.empty()) return fail(where + ": empty");
      logical.push_back(p);
    }
  }
  // Content lines and the components' nesting.
  std::vector<std::string> open;
  // Points into cal, and for an event into the vector's last element, so it is set anew after each
  // emplace_back, which may move the events.
  std::map<std::string, std::string>* target = nullptr;
  std::set<std::string> uids;
  for (const std::string& line : logical) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) return fail("no colon in \"" + line + "\"");
    const std::string name = line.substr(0, colon), value = line.substr(colon + 1);
    // The name runs to the first colon, so one with parameters, such as DTSTART;TZID=X, fails on
    // its semicolon.
    if (!std::regex_match(name, kName)) return fail("the property name \"" + name + "\" is not a name");
    if (name == "BEGIN") {
      const std::string parent = open.empty() ? "" : open.back();
      if ((value == "VCALENDAR" && !parent.empty()) || (value == "VEVENT" && parent != "VCALENDAR") ||
          (value == "VALARM" && parent != "VEVENT") || (value != "VCALENDAR" && value != "VEVENT" && value != "VALARM"))
        return fail("BEGIN:" + value + " inside \"" + parent + "\"");
      open.push_back(value);
      if (value == "VCALENDAR") target = &cal.properties;
      if (value == "VEVENT") {
        cal.events.emplace_back();
        target = &cal.events.back().properties;
      }
      if (value == "VALARM") target = &cal.events.back().alarm;
      continue;
    }
    if (name == "END") {
      if (open.empty() || open.back() != value) return fail("END:" + value + " closes nothing open");
      open.pop_back();
      if (value == "VEVENT") {
        const Event& e = cal.events.back();
        for (const char* required : {"UID", "DTSTAMP", "DTSTART", "DTEND"})
          if (e.properties.count(required) == 0) return fail(std::string("an event without ") + required);
        // Comparing as strings gives the order in time because both values already matched the
        // fixed-width pattern ending in Z. Equal times are refused too.
        if (!(e.properties.at("DTSTART") < e.properties.at("DTEND"))) return fail("an event that ends before it starts");
        if (!uids.insert(e.properties.at("UID")).second) return fail("the UID " + e.properties.at("UID") + " twice");
        // An event with no VALARM has an empty alarm map and fails here at ACTION.
        for (const char* required : {"ACTION", "TRIGGER", "DESCRIPTION"})
          if (e.alarm.count(required) == 0) return fail(std::string("an alarm without ") + required);
        target = &cal.properties;
      }
      // Properties after the alarm belong to the event again.
      if (value == "VALARM") target = &cal.events.back().properties;
      continue;
    }
    // The null test catches a property before the first BEGIN, the empty stack one after
    // END:VCALENDAR, when target still points at the calendar's map.
    if (target == nullptr || open.empty()) return fail("\"" + name + "\" outside any component");
    if (target->count(name) != 0) return fail(name + " twice in one component");
    std::string stored = value;
    if (kTextProperties.count(name) != 0) {
      std::string problem;
      if (!Unescape(value, stored, problem)) return fail(name + ": " + problem);
    }
    if ((name == "DTSTART" || name == "DTEND" || name == "DTSTAMP") && !std::regex_match(value, kDateTime))
      return fail(name + ":" + value + " is no UTC date-time");
    if (name == "TRIGGER" && !std::regex_match(value, kDuration)) return fail("TRIGGER:" + value + " is no duration");
    (*target)[name] = stored;
  }
  if (!open.empty()) return fail(open.back() + " is not closed");
  if (cal.properties.count("VERSION") == 0 || cal.properties.at("VERSION") != "2.0") return fail("no VERSION:2.0");
  if (cal.properties.count("PRODID") == 0) return fail("no PRODID");
  return cal;
}

}  // namespace ical_test
