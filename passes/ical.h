// The pass list as an iCalendar calendar (RFC 5545) that calendar programs import: one
// event per pass from AOS to LOS, its summary the satellite and the highest elevation,
// its description the azimuths, the orbit and revolution and the visibility, and an
// alarm some minutes before AOS.
//
// The text is UTF-8 with CR LF line ends; a line longer than 75 octets is folded (a CR
// LF and a blank before the next octets, never inside a character); text values are
// escaped. Each pass's UID depends only on the pass (the satellite and the middle of its
// pass over the 0-degree horizon, to ten minutes), so a calendar made again later, from
// another start or with newer elements gives the same pass the same UID, and a calendar
// program updates it in place. A pass under way at the start of a list, though listed
// from that start, keeps the UID of the whole pass: its middle is taken from its rise.
#pragma once

#include <string>

#include "passes/pass_list.h"

namespace passes {

// `stamp`: when the calendar is made (DTSTAMP); `alarmSeconds`: how long before AOS the
// alarm goes off.
std::string IcalOutput(const PassList& list, const Station& station, UnixTime stamp, long alarmSeconds);

// The pass's UID.
std::string PassUid(const ListedPass& pass);

// A content line folded at 75 octets, with its CR LF.
std::string FoldedLine(const std::string& line);
// A TEXT value with backslash, semicolon, comma and line end escaped.
std::string EscapedText(const std::string& text);

}  // namespace passes
