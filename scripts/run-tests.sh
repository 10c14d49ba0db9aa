#!/usr/bin/env bash
# Sets up the machine, then builds and runs every test twice: in the normal
# build and under AddressSanitizer and UndefinedBehaviorSanitizer; then runs
# every fuzz target for a short, fixed count of inputs on its corpus
# (scripts/run-fuzz.sh).
#
# The phases overlap where the cores would otherwise wait, each starting as
# soon as what it needs is there:
#
#   set-up -> sanitized build -> sanitized tests -------------> fuzz runs
#                             -> release build -> release tests -^
#                                              -> fuzz build ----^
#
# (the fuzz build waits for the release build only to leave it the cores).
#
# The tests spend much of their time waiting (on windows, the X server and
# the programs they start), so the builds run beside tests: the sanitized
# tests, the longest phase, start first, and the release build and then the
# fuzz build run beside them and the release tests. Each phase's output
# goes to <build root>/ci/<phase>.log and is printed whole when the phase
# ends, never mixed with another's; a phase that fails fails the run, and the
# phases that need it do not start. <build root>/ci/phases.txt gets a line
# per phase: its name, start and end (seconds since the epoch), its CPU time
# (user and system seconds, its processes' own) and its exit status.
set -euo pipefail
locTop=$(cd "$(dirname "$0")/.." && pwd)
locRoot=${ZAV_BUILD_ROOT:-$locTop/build}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# Twice as many tests at once as there are cores keeps the cores busy while
# tests wait. ZAV_TEST_JOBS sets the number (for each of the two test runs).
locJobs=${ZAV_TEST_JOBS:-$(( $(nproc) * 2 ))}

locCi=$locRoot/ci
rm -rf "$locCi"
mkdir -p "$locCi"

# locSeconds <m>m<s>s: the seconds of one of the times builtin's figures.
locSeconds() {
  echo "$1" | awk -Fm '{ sub("s", "", $2); printf "%.1f", $1 * 60 + $2 }'
}

# locPhase <name> <command...>: one phase, run in a subshell of its own (so
# that the times builtin counts its processes only); its output goes to
# <name>.log and its line to phases.txt.
locPhase() {
  local locName=$1
  shift
  local locStart locStatus=0 locChildren
  locStart=$(date +%s)
  echo "=== $locName: started"
  "$@" > "$locCi/$locName.log" 2>&1 || locStatus=$?
  # Not in a command substitution, which would be a process of its own.
  times > "$locCi/$locName.times"
  locChildren=$(tail -n 1 "$locCi/$locName.times")
  echo "$locName $locStart $(date +%s) $(locSeconds "${locChildren% *}") $(locSeconds "${locChildren#* }")" \
    "$locStatus" >> "$locCi/phases.txt"
  return $locStatus
}

# locTests <configuration>: ctest on one build. A build folder that has not
# run its tests yet starts from the tree's costs (scripts/test-costs), so
# that the longest tests start first and the run does not end on them.
locTests() {
  local locDir=$locRoot/$1
  if [ ! -f "$locDir/Testing/Temporary/CTestCostData.txt" ] && [ -f "$locTop/scripts/test-costs/$1.txt" ]; then
    mkdir -p "$locDir/Testing/Temporary"
    cp "$locTop/scripts/test-costs/$1.txt" "$locDir/Testing/Temporary/CTestCostData.txt"
  fi
  # A test that fails is run once more: the window tests drive a real X
  # server beside a loaded build, where an input event can be lost; a real
  # fault fails both runs.
  ctest --test-dir "$locDir" --output-on-failure -j "$locJobs" --timeout 600 --repeat until-pass:2
}

# locEnd <name> <pid>: waits for a phase and prints its output; its status.
locEnd() {
  local locStatus=0
  wait "$2" || locStatus=$?
  echo "=== $1: $( [ "$locStatus" -eq 0 ] && echo passed || echo "FAILED ($locStatus)" )"
  cat "$locCi/$1.log"
  echo "=== $1: end of output"
  return $locStatus
}

locStatus=0
locPhase setup "$locTop/scripts/setup.sh" &
locEnd setup $! || exit 1

# locBuildThenTests <configuration>: its build, waited for and printed, then
# its tests started; their pid in locTestsPid ("" when the build failed).
locBuildThenTests() {
  locTestsPid=""
  locPhase "$1-build" "$locTop/scripts/build.sh" "$1" &
  if locEnd "$1-build" $!; then
    locPhase "$1-tests" locTests "$1" &
    locTestsPid=$!
  else
    locStatus=1
  fi
}

# locEndTests <configuration> <pid>: the end of its tests, or why they did not run.
locEndTests() {
  if [ -n "$2" ]; then
    locEnd "$1-tests" "$2" || locStatus=1
  else
    echo "=== $1-tests: not run (the $1 build failed)"
  fi
}

locBuildThenTests asan
locAsanTests=$locTestsPid
locBuildThenTests release
locReleaseTests=$locTestsPid
# The fuzz targets are a build of their own (clang), made either way.
locPhase fuzz-build env ZAV_FUZZ_BUILD_ONLY=1 "$locTop/scripts/run-fuzz.sh" &
locFuzzBuild=$!

locEndTests asan "$locAsanTests"
locEndTests release "$locReleaseTests"
# The fuzz runs come last, on their own: beside the tests their fixed input
# counts met the time ceiling on a busy machine.
if locEnd fuzz-build "$locFuzzBuild"; then
  locPhase fuzz "$locTop/scripts/run-fuzz.sh" &
  locEnd fuzz $! || locStatus=1
else
  locStatus=1
fi
exit $locStatus
