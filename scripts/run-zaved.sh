#!/usr/bin/env bash
# Sets up the machine, builds the editor with its starter data set and runs it.
#
#   scripts/run-zaved.sh                 the editor on the built starter data folder
#   scripts/run-zaved.sh --data DIR ...  the editor on the game data folder DIR
#
# The editor works in the folder it starts in; the other arguments go to it.
# ZAV_ZAVED_PROGRAM names an editor program already built (its starter data
# folder beside it): then nothing is set up or built.
set -euo pipefail
locTop=$(cd "$(dirname "$0")/.." && pwd)
locBuild="${ZAV_BUILD_ROOT:-$locTop/build}/release"
locData=""
locArgs=()
while [ $# -gt 0 ]; do
  case "$1" in
    --data)
      [ $# -ge 2 ] || { echo "run-zaved.sh: --data needs a folder" >&2; exit 2; }
      locData=$2
      shift 2 ;;
    --data=*)
      locData=${1#--data=}
      shift ;;
    *)
      locArgs+=("$1")
      shift ;;
  esac
done
if [ -n "$locData" ]; then
  [ -d "$locData" ] || { echo "run-zaved.sh: $locData is not a folder" >&2; exit 2; }
  locData=$(cd "$locData" && pwd)
fi
locProgram=${ZAV_ZAVED_PROGRAM:-}
if [ -z "$locProgram" ]; then
  "$locTop/scripts/setup.sh"
  "$locTop/scripts/build.sh" release --target zaved zaved_starterdata
  locProgram="$locBuild/editors/zaved"
fi
[ -n "$locData" ] || locData="$(dirname "$locProgram")/data"
cd "$locData"
exec "$locProgram" "${locArgs[@]+"${locArgs[@]}"}"
