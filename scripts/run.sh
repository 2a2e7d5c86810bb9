#!/usr/bin/env bash
# Builds what is needed and starts the suite's menu in the station folder
# ($ORBIT_STATION, default ~/orbit-station), prepared on first use.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
if [ ! -f "$root/build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$root/build" -j "$(nproc)" --target orbhome predictor tracker element-editor station-setup element-import map-image passes >/dev/null
bindir=$root/build/bin
exec "$root/scripts/orbit-suite.sh" "$bindir" "$root/data"
