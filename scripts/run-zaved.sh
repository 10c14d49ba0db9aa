#!/usr/bin/env bash
# Sets up the machine, builds the editor and runs it with the given arguments.
set -euo pipefail
locTop=$(cd "$(dirname "$0")/.." && pwd)
"$locTop/scripts/setup.sh"
"$locTop/scripts/build.sh" release --target zaved
exec "${ZAV_BUILD_ROOT:-$locTop/build}/release/editors/zaved" "$@"
