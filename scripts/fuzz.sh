#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each over a copy of its seed corpus
# for a bounded time (FUZZ_SECONDS each, 10 by default). A crash fails the run and
# leaves the input that caused it in build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-10}
CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORBIT_FUZZ=ON -DORBIT_BENCH=OFF >/dev/null
targets=(elements station map latlong number keyscript)
cmake --build build-fuzz -j "$(nproc)" --target "${targets[@]/%/_fuzz}"
mkdir -p build-fuzz/artifacts
status=0
for t in "${targets[@]}"; do
  work=build-fuzz/corpus/$t
  rm -rf "$work" && mkdir -p "$work"
  cp tests/fuzz-corpus/$t/* "$work"/
  echo "fuzzing $t for ${seconds}s"
  if ! build-fuzz/bin/${t}_fuzz -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 \
       -artifact_prefix=build-fuzz/artifacts/$t- "$work" > build-fuzz/$t.log 2>&1; then
    echo "fuzz target $t failed:"; tail -40 build-fuzz/$t.log
    status=1
  fi
done
exit $status
