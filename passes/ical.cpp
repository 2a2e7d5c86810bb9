#include "passes/ical.h"

#include <cmath>
#include <cstdio>

#include "format/calendar.h"
#include "passes/output.h"

namespace passes {

namespace {

constexpr std::size_t kMostOctets = 75;

std::string Stamp(UnixTime t) { return format::UtcText(t, "%Y%m%dT%H%M%SZ"); }

std::string Degrees(double value, const char* pattern) {
  char text[32];
  std::snprintf(text, sizeof text, pattern, value);
  return std::string(text).append("\u00B0");
}

// The record name in a UID: letters and digits as they are, any other byte as "_" and
// its two hexadecimal digits.
std::string UidName(const std::string& name) {
  std::string out;
  std::string trimmed = name;
  while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
  for (char c : trimmed) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      out += c;
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "_%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
      out += hex;
    }
  }
  return out;
}

std::string Description(const ListedPass& p) {
  const auto at = [](UnixTime t) { return format::UtcText(t, "%H:%M:%S UTC"); };
  std::string text;
  text.append("AOS ").append(at(p.aos)).append(", azimuth ").append(Degrees(RoundedAzimuth(p.pass.aosAzimuth, 1), "%.0f"));
  text.append("\nTCA ").append(at(p.tca)).append(", azimuth ").append(Degrees(RoundedAzimuth(p.pass.tcaAzimuth, 1), "%.0f"));
  text.append(", elevation ").append(Degrees(static_cast<double>(p.pass.maxElevation), "%.1f"));
  text.append("\nLOS ").append(at(p.los)).append(", azimuth ").append(Degrees(RoundedAzimuth(p.pass.losAzimuth, 1), "%.0f"));
  char numbers[64];
  std::snprintf(numbers, sizeof numbers, "\norbit %.0f, revolution %ld", static_cast<double>(p.pass.aosOrbit),
                p.revolution);
  text.append(numbers);
  if (p.light.seen == Seen::Visible)
    text.append("\nvisible ").append(format::UtcText(p.visibleFrom, "%H:%M:%S")).append("-").append(at(p.visibleTo));
  else
    text.append("\n").append(SeenText(p.light.seen));
  if (p.pass.inProgress) text.append("\nin progress at the start of the list");
  return text;
}

std::string Trigger(long alarmSeconds) {
  if (alarmSeconds < 0) alarmSeconds = 0;
  char text[32];
  if (alarmSeconds % 60 == 0)
    std::snprintf(text, sizeof text, "-PT%ldM", alarmSeconds / 60);
  else
    std::snprintf(text, sizeof text, "-PT%ldS", alarmSeconds);
  return text;
}

}  // namespace

std::string FoldedLine(const std::string& line) {
  std::string out;
  std::size_t start = 0, room = kMostOctets;
  while (line.size() - start > room) {
    std::size_t cut = start + room;
    // Never inside a character: back to the first octet of the one that does not fit.
    while (cut > start && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    out.append(line, start, cut - start).append("\r\n ");
    start = cut;
    room = kMostOctets - 1;  // the blank counts
  }
  return out.append(line, start, std::string::npos).append("\r\n");
}

std::string EscapedText(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case ';':
        out += "\\;";
        break;
      case ',':
        out += "\\,";
        break;
      case '\n':
        out += "\\n";
        break;
      default:
        // Control characters have no place in a TEXT value.
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) out += c;
        break;
    }
  }
  return out;
}

std::string PassUid(const ListedPass& p) {
  // The middles of two passes of one satellite lie an hour and a half apart or more,
  // and new elements move the edges of a pass by seconds: the middle of the pass over
  // the 0-degree horizon, rounded to ten minutes, names it. (Its highest point would
  // not do: near a flat top the search finds it only to some seconds.)
  constexpr UnixTime kSlot = 600;
  const UnixTime slot = (p.middle0 + kSlot / 2) / kSlot * kSlot;
  std::string uid = UidName(p.satellite);
  uid.append("-").append(format::UtcText(slot, "%Y%m%dT%H%MZ"));
  if (p.part > 1) uid.append("-").append(std::to_string(p.part));
  return uid.append("@orbit-suite");
}

std::string IcalOutput(const PassList& list, const Station& station, UnixTime stamp, long alarmSeconds) {
  std::string out;
  const auto line = [&](const char* name, const std::string& value) {
    out += FoldedLine(std::string(name).append(":").append(value));
  };
  line("BEGIN", "VCALENDAR");
  line("VERSION", "2.0");
  line("PRODID", "-//orbit-suite//passes 1.0//EN");
  line("CALSCALE", "GREGORIAN");
  line("METHOD", "PUBLISH");
  const std::string where = (station.call.empty() ? std::string("the station") : NameText(station.call))
                                .append(" at ")
                                .append(StationPosition(station));
  for (const ListedPass& p : list.passes) {
    const std::string summary = NameText(p.satellite)
                                    .append(" pass, max elevation ")
                                    .append(Degrees(static_cast<double>(p.pass.maxElevation), "%.0f"));
    line("BEGIN", "VEVENT");
    line("UID", EscapedText(PassUid(p)));
    line("DTSTAMP", Stamp(stamp));
    line("DTSTART", Stamp(p.aos));
    line("DTEND", Stamp(p.los > p.aos ? p.los : p.aos + 1));
    line("SUMMARY", EscapedText(summary));
    line("DESCRIPTION", EscapedText(Description(p)));
    line("LOCATION", EscapedText(where));
    line("TRANSP", "TRANSPARENT");
    line("BEGIN", "VALARM");
    line("ACTION", "DISPLAY");
    line("DESCRIPTION", EscapedText(summary));
    line("TRIGGER", Trigger(alarmSeconds));
    line("END", "VALARM");
    line("END", "VEVENT");
  }
  line("END", "VCALENDAR");
  return out;
}

}  // namespace passes
