#!/usr/bin/env bash
# Builds what is needed and starts the suite's menu in the station folder
# ($ORBIT_STATION, default ~/orbit-station), prepared on first use. The build shows
# its progress (cmake's own lines); a build that is up to date says so at once.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
if [ ! -f "$root/build/CMakeCache.txt" ]; then
  echo "run.sh: configuring the build in $root/build"
  cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
echo "run.sh: building the programs in $root/build (the first build takes a minute or two)"
cmake --build "$root/build" -j "$(nproc)" --target orbhome predictor tracker element-editor station-setup element-import map-image passes
echo "run.sh: the programs are ready in $root/build/bin"
bindir=$root/build/bin
exec "$root/scripts/orbit-suite.sh" "$bindir" "$root/data"
