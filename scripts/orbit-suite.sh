#!/usr/bin/env bash
# The suite in its station folder: prepares the folder on first use, then starts the
# menu there, or the program named with its arguments.
#
#   orbit-suite.sh BINDIR DATADIR [PROGRAM [ARGUMENT...]]
#
# (the installed 'orbit-suite' and scripts/run.sh pass their own folders). The station
# folder is $ORBIT_STATION, or ~/orbit-station when it is not set. On first use it gets
# LATLONG.DAT; QTH.DAT and MAP.DAT of the default station, drawn by station-setup;
# IMPORT.TXT, the station's element update, naming the element source
# ($ORBIT_ELEMENT_SOURCE, by default CelesTrak's amateur group) and the twenty
# satellites of the sample; and ELEMENTS.DAT, fetched from that source, or when it
# cannot be reached the sample sets while the predictor and the tracker accept them.
# A file that is there is never overwritten (an empty ELEMENTS.DAT is filled).
# What this script says goes to standard error, so that a program's output stays its own.
set -euo pipefail
bin=$1
data=$2
shift 2
station=${ORBIT_STATION:-$HOME/orbit-station}
element_source=${ORBIT_ELEMENT_SOURCE:-https://celestrak.org/NORAD/elements/gp.php?GROUP=amateur&FORMAT=tle}
fetch_seconds=10
programs=(orbhome predictor tracker element-editor station-setup element-import map-image passes)

say() { echo "orbit-suite: $*" >&2; }

# Only a program of the suite is started, by its name: never a path.
program=orbhome
if [ $# -gt 0 ]; then
  program=$1
  shift
  known=no
  for p in "${programs[@]}"; do [ "$program" = "$p" ] && known=yes; done
  if [ $known = no ]; then
    say "'$program' is no program of the suite; the programs are: ${programs[*]}"
    exit 2
  fi
fi

# The source becomes a line of IMPORT.TXT: a value that would make it more is refused,
# and a file is kept as an absolute path, as element-import keeps one.
case $element_source in
  *[[:cntrl:]]*)
    say "ORBIT_ELEMENT_SOURCE holds a control character (a line end?): give one URL or file"
    exit 2 ;;
  http://* | https://*) ;;
  *) element_source=$(realpath -m -- "$element_source") ;;
esac

# Whole days from the oldest epoch of the two-line sets in $1 to the suite's clock
# (ORBIT_CLOCK, MM-DD-YYYY HH:MM:SS, else the computer's); empty when not known.
oldest_days() {
  local now oldest year day
  if [ -n "${ORBIT_CLOCK:-}" ]; then
    now=$(date -u -d "$(sed -E 's#^([0-9]{2})-([0-9]{2})-([0-9]{4}) #\3-\1-\2 #' <<<"$ORBIT_CLOCK")" +%s 2>/dev/null) ||
      return 0
  else
    now=$(date -u +%s)
  fi
  # Epochs YYDDD.DDDDDDDD, 57..99 for 1957..1999: the oldest first.
  oldest=$(awk '/^1 /{ y = substr($0, 19, 2) + 0; printf "%04d %s\n", (y >= 57 ? 1900 : 2000) + y, substr($0, 21, 12) }' \
    "$1" | sort | head -n 1)
  [ -n "$oldest" ] || return 0
  read -r year day <<<"$oldest"
  local start
  start=$(date -u -d "$year-01-01" +%s) || return 0
  awk -v now="$now" -v start="$start" -v day="$day" \
    'BEGIN { d = (now - start - (day - 1) * 86400) / 86400; print (d < 0 ? 0 : int(d)) }'
}

# ELEMENTS.DAT of a new station folder; IMPORT.TXT first, which both imports follow.
first_elements() {
  if [ ! -e IMPORT.TXT ]; then
    { echo "source $element_source"; cat "$data/first-update.txt"; } > IMPORT.TXT
  fi
  say "fetching the first element sets from $element_source ($fetch_seconds seconds at most)"
  if "$bin/element-import" --update --timeout "$fetch_seconds" > .first-import.log 2>&1; then
    say "element sets imported from $element_source; 6 Update elements in the menu imports them anew"
    return 0
  fi
  if "$bin/element-import" --no-save "$data/amateur-sample.tle" >> .first-import.log 2>&1; then
    local days
    days=$(oldest_days "$data/amateur-sample.tle")
    say "no element sets from $element_source (see $station/.first-import.log); the sample sets were imported instead${days:+, $days days old}: choose 6 Update elements in the menu once the source can be reached"
    return 0
  fi
  say "no element sets yet: none from $element_source (see $station/.first-import.log), and the sample sets are too old for the predictor and the tracker; choose 6 Update elements in the menu once the source can be reached"
}

mkdir -p "$station"
cd "$station"
[ -e LATLONG.DAT ] || cp "$data/LATLONG.DAT" LATLONG.DAT
# The default station: Greenwich, 51.5 N 0 W, 45 m, call sign NOCALL, the map centred
# on 0 degrees in green. Station set-up in the menu describes your own.
if [ ! -e QTH.DAT ] && [ ! -e MAP.DAT ]; then
  if ! "$bin/station-setup" --lat 51.5 --lon 0 --height 45 --call NOCALL --centre 0 --color 2 \
       > .first-station.log 2>&1; then
    say "the default station could not be set up in $station (see $station/.first-station.log)"
  fi
fi
[ -s ELEMENTS.DAT ] || first_elements
if [ "$program" = orbhome ] && [ $# -eq 0 ]; then say "station folder: $station"; fi
exec "$bin/$program" "$@"
