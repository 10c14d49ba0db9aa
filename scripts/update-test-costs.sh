#!/usr/bin/env bash
# Refreshes the tree's test costs (scripts/test-costs/<configuration>.txt)
# from the last ctest run of a build: each test's mean time, which ctest reads
# to start the longest tests first. scripts/run-tests.sh gives them to a build
# folder that has not run its tests yet, as CI's fresh clone has not.
#
#   scripts/update-test-costs.sh [configuration...]   (default: release asan)
#
# Run it after a whole run of the tests on a quiet machine; a test that is
# missing from the file (a new one) simply starts after those it lists.
set -euo pipefail
locTop=$(cd "$(dirname "$0")/.." && pwd)
locRoot=${ZAV_BUILD_ROOT:-$locTop/build}
[ $# -gt 0 ] || set -- release asan
for locConfig in "$@"; do
  locData=$locRoot/$locConfig/Testing/Temporary/CTestCostData.txt
  if [ ! -f "$locData" ]; then
    echo "update-test-costs: $locData is missing (run the $locConfig tests first)" >&2
    exit 1
  fi
  # "<test> <runs> <mean seconds>" lines, up to the list of failed tests, of
  # the tests the build still has.
  ctest --test-dir "$locRoot/$locConfig" -N | sed -nE 's/^ *Test +#[0-9]+: ([^ ]+).*/\1/p' > "$locData.names"
  awk 'FILENAME != ARGV[2] { known[$1] = 1; next } $0 == "---" { exit }
       NF == 3 && ($1 in known) { printf "%s 1 %.2f\n", $1, $3 }' "$locData.names" "$locData" | LC_ALL=C sort -u -k1,1 \
    > "$locTop/scripts/test-costs/$locConfig.txt"
  rm -f "$locData.names"
  echo "update-test-costs: $(wc -l < "$locTop/scripts/test-costs/$locConfig.txt") tests in scripts/test-costs/$locConfig.txt"
done
