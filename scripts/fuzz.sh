#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each over a copy of its seed corpus
# for a bounded time (FUZZ_SECONDS each, 10 by default). A crash fails the run and
# leaves the input that caused it in <build>/artifacts/. The build folder is build-fuzz,
# or FUZZ_BUILD_DIR. Targets named as arguments are run alone (scripts/fuzz.sh passes).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-10}
# An absolute path, the same from any folder a target is started in.
build=$(realpath -m "${FUZZ_BUILD_DIR:-build-fuzz}")
CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORBIT_FUZZ=ON -DORBIT_BENCH=OFF >/dev/null
# The targets are those fuzz/CMakeLists.txt makes, as its configure step lists them.
mapfile -t targets < "$build/fuzz-targets.txt"
[ ${#targets[@]} -gt 0 ] || { echo "fuzz.sh: $build/fuzz-targets.txt names no fuzz target"; exit 1; }
if [ $# -gt 0 ]; then
  for t in "$@"; do
    printf '%s\n' "${targets[@]}" | grep -qx -- "$t" || { echo "fuzz.sh: no fuzz target $t"; exit 1; }
  done
  targets=("$@")
fi
cmake --build "$build" -j "$(nproc)" --target "${targets[@]/%/_fuzz}"
mkdir -p "$build/artifacts"
status=0
for t in "${targets[@]}"; do
  work=$build/corpus/$t
  rm -rf "$work" && mkdir -p "$work"
  if [ ! -d "tests/fuzz-corpus/$t" ]; then
    echo "fuzz target $t has no seed corpus: add inputs to tests/fuzz-corpus/$t/"
    status=1
    continue
  fi
  cp "tests/fuzz-corpus/$t"/* "$work"/
  echo "fuzzing $t for ${seconds}s"
  if ! "$build/bin/${t}_fuzz" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 \
       -artifact_prefix="$build/artifacts/$t-" "$work" > "$build/$t.log" 2>&1; then
    echo "fuzz target $t failed:"; tail -40 "$build/$t.log"
    status=1
  fi
done
exit $status
