#!/usr/bin/env bash
# Starts the suite's menu in a station folder, preparing the folder on first use:
# LATLONG.DAT, a QTH.DAT and MAP.DAT for the default station (drawn by station-setup
# itself), and an ELEMENTS.DAT of sample satellites. Files already there are never
# overwritten.
#
#   orbit-suite.sh BINDIR DATADIR      (the installed 'orbit-suite' passes its own folders)
#
# The station folder is $ORBIT_STATION, or ~/orbit-station when it is not set.
set -euo pipefail
bin=$1
data=$2
station=${ORBIT_STATION:-$HOME/orbit-station}

# The default station: Greenwich, 51.5 N 0 W, 45 m, call sign NOCALL, the map centred
# on 0 degrees in green. Run station-setup from the menu to describe your own.
default_station_keys='Y51.5
0
45
NOCALL
0
2
x'

mkdir -p "$station"
cd "$station"
[ -e LATLONG.DAT ] || cp "$data/LATLONG.DAT" LATLONG.DAT
if [ ! -e QTH.DAT ] && [ ! -e MAP.DAT ]; then
  keys=$(mktemp)
  printf '%s' "$default_station_keys" > "$keys"
  if ! ORBIT_MENU=none "$bin/station-setup" --keys "$keys" 2>/dev/null; then
    echo "orbit-suite: the default station could not be set up in $station" >&2
  fi
  rm -f "$keys"
fi
if [ ! -e ELEMENTS.DAT ]; then
  "$bin/element-import" --no-save \
    --name "RS-44 & BREEZE-KM R/B=RS44" --name "ES'HAIL 2=QO100" --name "RADIO ROSTO (RS15)=RS15" \
    --beacon ISS=145.8 --beacon SO-50=436.795 --beacon AO-7=145.9775 --beacon AO-10=145.81 \
    --beacon AO-27=436.795 --beacon FO-29=435.795 --beacon RS44=435.605 --beacon IO-117=435.31 \
    --beacon AO-73=145.935 \
    "$data/amateur-sample.tle" > .first-import.log 2>&1 ||
    echo "orbit-suite: the sample elements could not be imported (see $station/.first-import.log)" >&2
fi
echo "Station folder: $station"
exec "$bin/orbhome"
