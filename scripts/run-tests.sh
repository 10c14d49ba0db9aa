#!/usr/bin/env bash
# Sets up the machine, then builds and runs every test twice: in the normal
# build and under AddressSanitizer and UndefinedBehaviorSanitizer; then runs
# every fuzz target for a short, fixed time on its corpus (scripts/run-fuzz.sh).
set -euo pipefail
locTop=$(cd "$(dirname "$0")/.." && pwd)
locRoot=${ZAV_BUILD_ROOT:-$locTop/build}
"$locTop/scripts/setup.sh"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# The tests spend about half their time waiting (on windows, the X server and
# the programs they start): twice as many at once as there are cores keeps
# the cores busy. ZAV_TEST_JOBS sets the number.
locJobs=${ZAV_TEST_JOBS:-$(( $(nproc) * 2 ))}

locStatus=0
for locConfig in release asan; do
  echo "=== $locConfig: build"
  "$locTop/scripts/build.sh" "$locConfig"
  echo "=== $locConfig: test"
  if ! ctest --test-dir "$locRoot/$locConfig" --output-on-failure -j "$locJobs" --timeout 600; then
    locStatus=1
  fi
done
echo "=== fuzz targets"
if ! "$locTop/scripts/run-fuzz.sh"; then
  locStatus=1
fi
exit $locStatus
