#!/usr/bin/env bash
# Installs what is missing, builds the suite from scratch and runs every test: the
# normal build, the same tests under AddressSanitizer and UndefinedBehaviorSanitizer,
# and a bounded run of every fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=$(nproc)

echo "== build and test"
rm -rf build
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORBIT_WERROR=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== build and test with AddressSanitizer and UndefinedBehaviorSanitizer (clang)"
# Built with clang, whose sanitizer also catches a float converted to an integer that
# cannot hold it (float-cast-overflow).
rm -rf build-sanitize
CC=clang CXX=clang++ cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DORBIT_SANITIZE=ON -DORBIT_BENCH=OFF \
  -DORBIT_WERROR=ON
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

echo "== fuzz every reader for a bounded time"
FUZZ_SECONDS=${FUZZ_SECONDS:-10} scripts/fuzz.sh
