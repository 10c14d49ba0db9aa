#!/usr/bin/env bash
# Builds the fuzz targets with clang (AddressSanitizer, UndefinedBehaviorSanitizer
# and libFuzzer) and runs each for a fixed number of inputs on its corpus, the
# regression inputs and the inputs that found a fault in its readers. A finding fails the run and is kept under
# $ZAV_BUILD_ROOT/fuzz/findings; add it to the target's corpus once mended.
# A count of inputs, not a time, bounds each run, so that a run on one tree
# tries the same inputs on every machine, however busy: what passes here passes
# in CI. Each target's count is about 12 s of work on an idle machine; the
# targets run side by side, as many at once as there are cores and memory for
# (ZAV_FUZZ_JOBS sets the number).
# ZAV_FUZZ_RUNS replaces every target's count; ZAV_FUZZ_SECONDS (default 90)
# is only the ceiling per target; with ZAV_FUZZ_STATS set, the readers'
# targets print per reader the inputs tried, refused and accepted.
set -euo pipefail
locTop=$(cd "$(dirname "$0")/.." && pwd)
locRoot=${ZAV_BUILD_ROOT:-$locTop/build}
locDir=$locRoot/fuzz
locSeconds=${ZAV_FUZZ_SECONDS:-90}
# A fixed seed, so that a run repeats the one before it on the same tree
# (ZAV_FUZZ_SEED=0 lets libFuzzer pick one).
locSeed=${ZAV_FUZZ_SEED:-1}

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ is not installed; the fuzz targets are skipped" >&2
  exit 0
fi
locTargets=(kf_sdf_fuzz kc_imageloaders_fuzz velm_fuzz krb_fuzz kr_surface_fuzz kr_particle_fuzz kc_readers_fuzz sy_readers_fuzz sy_mission_fuzz sy_replay_fuzz dds_fuzz snd_decode_fuzz km_movie_fuzz map_renderer_lods_fuzz physicsdata_fuzz kb_readers_fuzz za3d_screenshotstate_fuzz za3d_shadowfile_fuzz zaved_readers_fuzz kg_manager_fuzz syp_player_events_fuzz)
if [ ! -f "$locDir/build.ninja" ]; then
  cmake -S "$locTop/tests/fuzz/standalone" -B "$locDir" -G Ninja -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZAV_ROOT="$locTop"
fi
cmake --build "$locDir" -j "$(nproc)" --target "${locTargets[@]}"
# With ZAV_FUZZ_BUILD_ONLY set the targets are built, not run (the test
# command builds them beside the sanitized tests and runs them on their own).
if [ -n "${ZAV_FUZZ_BUILD_ONLY:-}" ]; then
  exit 0
fi

# The inputs that found a fault in a reader (tests/fuzz/faults/<reader>, read
# by the readers' tests) join the corpus of each target that covers the
# reader, as "<target>:<selector byte>": a copy with the byte that picks the
# reader put in front. The Velm fault needs its type files; it is in the Velm
# target's own form in that target's corpus.
declare -A locFaultTargets=(
  [xml]="kc_readers_fuzz:0"
  [lwo]="kc_readers_fuzz:1 sy_readers_fuzz:7"
  [registry]="kc_readers_fuzz:2"
  [motion]="sy_readers_fuzz:6"
)
rm -rf "$locDir/faults"
for locReader in "${!locFaultTargets[@]}"; do
  locFaults=$locTop/tests/fuzz/faults/$locReader
  if [ ! -d "$locFaults" ]; then
    echo "fuzz: the fault inputs $locFaults are missing" >&2
    exit 1
  fi
  for locEntry in ${locFaultTargets[$locReader]}; do
    locTarget=${locEntry%%:*}
    locSelector=${locEntry##*:}
    mkdir -p "$locDir/faults/$locTarget"
    for locFile in "$locFaults"/*; do
      [ -f "$locFile" ] || continue
      { printf "\\$(printf '%03o' "$locSelector")"; cat "$locFile"; } \
        > "$locDir/faults/$locTarget/$locReader.$(basename "$locFile").bin"
    done
  done
done

# Each target, its program below the build folder and its corpus folders.
declare -A locProgram=(
  [kf_sdf_fuzz]=kf_sdf_fuzz
  [kc_imageloaders_fuzz]=images/kc_imageloaders_fuzz
  [velm_fuzz]=velm/velm_fuzz
  [krb_fuzz]=krb/krb_fuzz
  [kr_surface_fuzz]=krb/kr_surface_fuzz
  [kr_particle_fuzz]=krb/kr_particle_fuzz
  [kc_readers_fuzz]=readers/kc_readers_fuzz
  [sy_readers_fuzz]=sy_common/sy_readers_fuzz
  [sy_mission_fuzz]=sy_common/sy_mission_fuzz
  [sy_replay_fuzz]=sy_player/sy_replay_fuzz
  [dds_fuzz]=dds/dds_fuzz
  [snd_decode_fuzz]=sound/snd_decode_fuzz
  [km_movie_fuzz]=movie/km_movie_fuzz
  [map_renderer_lods_fuzz]=terrain/map_renderer_lods_fuzz
  [physicsdata_fuzz]=physics/physicsdata_fuzz
  [za3d_screenshotstate_fuzz]=sy_3d/za3d_screenshotstate_fuzz
  [za3d_shadowfile_fuzz]=sy_3d/za3d_shadowfile_fuzz
  [kb_readers_fuzz]=buildtools/kb_readers_fuzz
  [zaved_readers_fuzz]=zaved/zaved_readers_fuzz
  [kg_manager_fuzz]=gui/kg_manager_fuzz
  [syp_player_events_fuzz]=sy_player/syp_player_events_fuzz
)
declare -A locCorpus=(
  [kf_sdf_fuzz]="tests/fuzz/corpus tests/fuzz/regressions"
  [kc_imageloaders_fuzz]="tests/fuzz/images/corpus"
  [velm_fuzz]="tests/fuzz/velm/corpus"
  [krb_fuzz]="tests/fuzz/krb/corpus"
  [kr_surface_fuzz]="tests/fuzz/krb/surface_corpus"
  [kr_particle_fuzz]="tests/fuzz/krb/particle_corpus"
  [kc_readers_fuzz]="tests/fuzz/readers/corpus"
  [sy_readers_fuzz]="tests/fuzz/sy_common/corpus"
  [sy_mission_fuzz]="tests/fuzz/sy_common/mission_corpus"
  [sy_replay_fuzz]="tests/fuzz/sy_player/corpus"
  [dds_fuzz]="tests/fuzz/dds/corpus"
  [snd_decode_fuzz]="tests/fuzz/sound/corpus"
  [km_movie_fuzz]="tests/fuzz/movie/corpus"
  [map_renderer_lods_fuzz]="tests/fuzz/terrain/corpus"
  [physicsdata_fuzz]="tests/fuzz/physics/corpus"
  [za3d_screenshotstate_fuzz]="tests/fuzz/sy_3d/corpus"
  [za3d_shadowfile_fuzz]="tests/fuzz/sy_3d/corpus_sdw"
  [kb_readers_fuzz]="tests/fuzz/buildtools/corpus"
  [zaved_readers_fuzz]="tests/fuzz/zaved/corpus"
  [kg_manager_fuzz]="tests/fuzz/gui/corpus"
  [syp_player_events_fuzz]="tests/fuzz/sy_player/corpus"
)

# Inputs per target (each about 12 s of work on an idle core; the GUI
# manager's target runs about 80 inputs a second: at 20000 it met the
# ceiling in every run, so that its inputs tried depended on the machine).
declare -A locRuns=(
  [kf_sdf_fuzz]=9000
  [kc_imageloaders_fuzz]=300000
  [velm_fuzz]=8000
  [krb_fuzz]=30000
  [kr_surface_fuzz]=2000
  [kr_particle_fuzz]=35000
  [kc_readers_fuzz]=10000
  [sy_readers_fuzz]=25000
  [sy_mission_fuzz]=20000
  [sy_replay_fuzz]=20000
  [dds_fuzz]=600000
  [snd_decode_fuzz]=500000
  [km_movie_fuzz]=20000
  [map_renderer_lods_fuzz]=8000
  [physicsdata_fuzz]=200000
  [za3d_screenshotstate_fuzz]=20000
  [za3d_shadowfile_fuzz]=20000
  [kb_readers_fuzz]=400
  [zaved_readers_fuzz]=2000
  [kg_manager_fuzz]=1000
  [syp_player_events_fuzz]=2000
)

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# The targets run side by side, each on one core: as many at once as there
# are cores, and no more than the memory holds at each one's RSS ceiling
# (ZAV_FUZZ_JOBS sets the number). Each target's inputs are its own, so the
# order they run in changes nothing; their reports follow in the list's order.
locMemoryMb=$(awk '/^MemAvailable:/ { print int($2 / 1024) }' /proc/meminfo)
locJobs=${ZAV_FUZZ_JOBS:-$(( locMemoryMb / 2560 ))}
[ "$locJobs" -le "$(nproc)" ] || locJobs=$(nproc)
[ "$locJobs" -ge 1 ] || locJobs=1

# locRunTarget <target>: one target's run; its log is runs/<target>.log.
locRunTarget() {
  local locTarget=$1 locScratch locFindings locFolder locCount
  # New inputs go to a scratch folder, so the tree's corpus stays as it is.
  locScratch=$locDir/runs/$locTarget
  locFindings=$locDir/findings/$locTarget
  rm -rf "$locScratch"
  mkdir -p "$locScratch" "$locFindings"
  local locFolders=()
  for locFolder in ${locCorpus[$locTarget]}; do
    locFolders+=("$locTop/$locFolder")
  done
  if [ -d "$locDir/faults/$locTarget" ]; then
    locFolders+=("$locDir/faults/$locTarget")
  fi
  locCount=${ZAV_FUZZ_RUNS:-${locRuns[$locTarget]}}
  # No reloading of the corpus folder during the run: it is timed, and would
  # make the inputs tried depend on the machine's speed.
  (cd "$locScratch" && "$locDir/${locProgram[$locTarget]}" -runs="$locCount" -reload=0 \
     -max_total_time="$locSeconds" -seed="$locSeed" -timeout=25 \
     -rss_limit_mb=2560 -print_final_stats=1 -artifact_prefix="$locFindings/" \
     . "${locFolders[@]}" > "$locDir/runs/$locTarget.log" 2>&1)
}

# locReport <target> <status>: what the run of one target found.
locReport() {
  local locTarget=$1 locCount=${ZAV_FUZZ_RUNS:-${locRuns[$1]}}
  echo "=== fuzz: $locTarget for $locCount inputs"
  if [ "$2" -ne 0 ]; then
    echo "fuzz: $locTarget found a fault; see $locDir/runs/$locTarget.log and $locDir/findings/$locTarget" >&2
    tail -n 60 "$locDir/runs/$locTarget.log" >&2
    return 1
  fi
  grep -E "stat::number_of_executed_units|stat::new_units_added" "$locDir/runs/$locTarget.log" | tr '\n' ' '
  if grep -q "Done $locCount runs" "$locDir/runs/$locTarget.log"; then
    echo
  else
    echo "(stopped by the ${locSeconds} s ceiling before its $locCount inputs)"
  fi
  grep -E "^reader " "$locDir/runs/$locTarget.log" || true
}

echo "fuzz: ${#locTargets[@]} targets, $locJobs at a time"
mkdir -p "$locDir/runs"
declare -A locPids=()
locRunning=0
for locTarget in "${locTargets[@]}"; do
  if [ "$locRunning" -ge "$locJobs" ]; then
    wait -n || true
    locRunning=$((locRunning - 1))
  fi
  locRunTarget "$locTarget" &
  locPids[$locTarget]=$!
  locRunning=$((locRunning + 1))
done
locStatus=0
for locTarget in "${locTargets[@]}"; do
  locResult=0
  wait "${locPids[$locTarget]}" || locResult=$?
  locReport "$locTarget" "$locResult" || locStatus=1
done
exit $locStatus
