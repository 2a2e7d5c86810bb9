#!/usr/bin/env python3
"""Reads an iCalendar file with the icalendar package and prints each event as
UID<TAB>DTSTART<TAB>DTEND<TAB>alarm seconds before the start<TAB>SUMMARY, times as
YYYYMMDDTHHMMSSZ. Exit status 3 when the package is missing, 1 when the file is no
calendar."""
import sys

try:
    import icalendar
except ImportError:
    sys.exit(3)


def utc(value):
    return value.dt.strftime("%Y%m%dT%H%M%SZ")


def main():
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    try:
        cal = icalendar.Calendar.from_ical(data)
    except ValueError as e:
        print(e, file=sys.stderr)
        return 1
    if cal.errors:
        print(cal.errors, file=sys.stderr)
        return 1
    for event in cal.walk("VEVENT"):
        if event.errors:
            print(event.errors, file=sys.stderr)
            return 1
        alarms = event.walk("VALARM")
        before = -int(alarms[0]["TRIGGER"].dt.total_seconds()) if alarms else ""
        print("\t".join([str(event["UID"]), utc(event["DTSTART"]), utc(event["DTEND"]), str(before),
                         str(event["SUMMARY"])]))
    return 0


sys.exit(main())
