#!/usr/bin/env bash
# Configures and builds one configuration: "release" or "asan".
# The build folder is $ZAV_BUILD_ROOT/<configuration> (default: build/).
set -euo pipefail
locTop=$(cd "$(dirname "$0")/.." && pwd)
locConfig=${1:-release}
shift || true
locRoot=${ZAV_BUILD_ROOT:-$locTop/build}
locDir=$locRoot/$locConfig

case "$locConfig" in
  release) locFlags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DZAV_SANITIZE=OFF) ;;
  asan)    locFlags=(-DCMAKE_BUILD_TYPE=Debug -DZAV_SANITIZE=ON -DZAV_BUILD_BENCH=OFF) ;;
  *) echo "unknown configuration $locConfig (release or asan)" >&2; exit 2 ;;
esac

if [ ! -f "$locDir/build.ninja" ]; then
  cmake -S "$locTop" -B "$locDir" -G Ninja "${locFlags[@]}"
fi
cmake --build "$locDir" -j "$(nproc)" "$@"
