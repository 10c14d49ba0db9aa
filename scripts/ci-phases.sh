#!/usr/bin/env bash
# Times the phases of the test command (scripts/run-tests.sh) on a fresh clone,
# for whoever keeps CI inside its budget: set-up, each build, each test run and
# the fuzz step, each with its wall and CPU time and the machine's load.
#
#   scripts/ci-phases.sh [--cores N] [--ref REF] [--work DIR] [--cache DIR] [--warm FILE]
#
# --cores N    runs on the first N cores only (taskset), as a CI machine of N cores
#              would (default 8; the scripts' job counts follow nproc, which
#              answers N under taskset).
# --ref REF    the commit to clone (default: HEAD of this clone).
# --work DIR   the folder that gets the clone and the logs (default: a new one in /tmp).
# --cache DIR  the compiler cache folder; a new, empty one by default, so that
#              the run is cold and no other cache is used or filled.
# --warm FILE  after the cold run, changes FILE (a path in the tree; a comment
#              line is added), commits it and times a second run in a second
#              fresh clone on the now warm cache: CI's run after a one-file change.
#
# The phases mirror scripts/run-tests.sh (with its ZAV_TEST_JOBS); the table
# goes to <work>/phases.txt, each phase's output to <work>/<run>-<phase>.log,
# ctest's per-test times to <work>/<run>-<config>-tests.log.
set -uo pipefail
locSelf=$(cd "$(dirname "$0")/.." && pwd)
locCores=8
locRef=HEAD
locWork=""
locCache=""
locWarm=""
while [ $# -gt 0 ]; do
  case "$1" in
    --cores) locCores=$2; shift 2 ;;
    --ref) locRef=$2; shift 2 ;;
    --work) locWork=$2; shift 2 ;;
    --cache) locCache=$2; shift 2 ;;
    --warm) locWarm=$2; shift 2 ;;
    *) echo "ci-phases: unknown argument $1" >&2; exit 2 ;;
  esac
done
locCommit=$(git -C "$locSelf" rev-parse "$locRef") || exit 2
[ -n "$locWork" ] || locWork=$(mktemp -d /tmp/ci-phases.XXXXXX)
mkdir -p "$locWork"
locWork=$(cd "$locWork" && pwd)
locOwnCache=0
if [ -z "$locCache" ]; then
  locCache=$locWork/ccache
  locOwnCache=1
fi
mkdir -p "$locCache"
locTable=$locWork/phases.txt

# The load average every 10 s, to read each phase's figures against.
(while true; do echo "$(date +%s) $(cut -d' ' -f1 /proc/loadavg)"; sleep 10; done) > "$locWork/load.txt" &
locSampler=$!
trap 'kill $locSampler 2>/dev/null' EXIT

locMeanLoad() {
  awk -v a="$1" -v b="$2" '$1 >= a && $1 <= b { s += $2; n++ } END { if (n) printf "%.1f", s / n; else printf "-" }' \
    "$locWork/load.txt"
}

# locPhase <run> <name> <command...>: runs one phase on the chosen cores in the
# clone and adds its line to the table.
locPhase() {
  local locRun=$1 locName=$2
  shift 2
  local locStart locEnd locStatus
  locStart=$(date +%s)
  /usr/bin/time -f "%e %U %S" -o "$locWork/time.tmp" \
    taskset -c "0-$((locCores - 1))" "$@" > "$locWork/$locRun-$locName.log" 2>&1
  locStatus=$?
  locEnd=$(date +%s)
  read -r locWall locUser locSys < <(tail -n 1 "$locWork/time.tmp")
  printf "%-6s %-14s %8.0f %9.0f %8.0f %6s %6s\n" "$locRun" "$locName" "$locWall" "$locUser" "$locSys" \
    "$(locMeanLoad "$locStart" "$locEnd")" "$locStatus" | tee -a "$locTable"
  return $locStatus
}

# locRunAll <run> <clone>: every phase of the test command, in its order.
locRunAll() {
  local locRun=$1 locTree=$2 locRunStart locConfig
  locRunStart=$(date +%s)
  (
    cd "$locTree" || exit 1
    export CCACHE_DIR=$locCache
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
    locPhase "$locRun" setup scripts/setup.sh
    for locConfig in release asan; do
      locPhase "$locRun" "$locConfig-build" scripts/build.sh "$locConfig"
      locPhase "$locRun" "$locConfig-test" ctest --test-dir "build/$locConfig" --output-on-failure \
        -j "${ZAV_TEST_JOBS:-$((locCores * 2))}" --timeout 600
      cp "build/$locConfig/Testing/Temporary/LastTest.log" "$locWork/$locRun-$locConfig-tests.log" 2>/dev/null
    done
    # Each line of the fuzz step stamped with its time: its build ends where
    # its targets start.
    locPhase "$locRun" fuzz bash -c 'scripts/run-fuzz.sh 2>&1 | while IFS= read -r l; do
      echo "$(date +%s) $l"; done; exit ${PIPESTATUS[0]}'
    local locFuzzStart locFuzzRun
    locFuzzStart=$(head -n 1 "$locWork/$locRun-fuzz.log" | cut -d' ' -f1)
    locFuzzRun=$(grep -m 1 -E "^[0-9]+ (fuzz: [0-9]+ targets|=== fuzz:)" "$locWork/$locRun-fuzz.log" | cut -d' ' -f1)
    if [ -n "$locFuzzStart" ] && [ -n "$locFuzzRun" ]; then
      printf "%-6s %-14s %8d   (of which the fuzz build)\n" "$locRun" "fuzz-build" \
        "$((locFuzzRun - locFuzzStart))" | tee -a "$locTable"
    fi
  )
  local locRunEnd
  locRunEnd=$(date +%s)
  printf "%-6s %-14s %8d %9s %8s %6s\n" "$locRun" "total" "$((locRunEnd - locRunStart))" "" "" \
    "$(locMeanLoad "$locRunStart" "$locRunEnd")" | tee -a "$locTable"
}

{
  echo "commit $locCommit, $locCores cores of $(nproc --all), $(date -u +%Y-%m-%dT%H:%MZ)"
  printf "%-6s %-14s %8s %9s %8s %6s %6s\n" run phase "wall s" "user s" "sys s" load status
} | tee "$locTable"

git clone --quiet --no-checkout "$locSelf" "$locWork/cold" && git -C "$locWork/cold" checkout --quiet "$locCommit" || exit 1
locRunAll cold "$locWork/cold"

if [ -n "$locWarm" ]; then
  # The one-file change, committed in the first clone, cloned afresh.
  (cd "$locWork/cold" && echo "// ci-phases: a one-file change" >> "$locWarm" &&
    git -c user.name=ci-phases -c user.email=ci-phases@localhost commit --quiet -am "ci-phases: one-file change") || exit 1
  git clone --quiet "$locWork/cold" "$locWork/warm" || exit 1
  locRunAll warm "$locWork/warm"
fi
if [ "$locOwnCache" = 1 ]; then
  echo "cache: $(du -sh "$locCache" | cut -f1) in $locCache (remove it when done)" | tee -a "$locTable"
fi
