#!/usr/bin/env bash
# Installs what is missing, builds the suite from scratch in folders of its own and runs
# every test: the normal build, its tests again with the computer's clock years ahead
# and just before a new year (faketime), the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, and a bounded run of every fuzz target. build/, the folder
# of scripts/run.sh, is left alone.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=$(nproc)

echo "== build (Release, gcc) and test"
# Release, where gcc optimises hardest and so warns of the most; the sanitizer build
# below is a clang Debug build. Both turn warnings into errors.
rm -rf build-test
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Release -DORBIT_WERROR=ON
cmake --build build-test -j "$jobs"
ctest --test-dir build-test --output-on-failure -j "$jobs"

# No test may depend on the day it runs: each pins the suite's clock (ORBIT_CLOCK) or
# works out what it expects from the clock it reads. File times stay as the disk has
# them (NO_FAKE_STAT): libfaketime would take a lock shared by every process for each
# stat(), and a test that kills a program at any moment (SIGKILL) could leave it held.
for clock in '2031-03-01 12:00:00 UTC' '2027-12-31 23:59:00 UTC'; do
  echo "== the same tests with the computer's clock at $clock"
  NO_FAKE_STAT=1 faketime "$clock" ctest --test-dir build-test --output-on-failure -j "$jobs"
done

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
