#!/usr/bin/env bash
# Runs the fuzz harnesses side by side, up to <jobs> at a time (one per core by default), each
# until it has run <runs> inputs or for <seconds>, whichever comes first, and prints per
# surface the executions, their rate, the corpus size and the crashes. Each surface keeps
# what it found in <build>/fuzz-corpus/<surface>/ for the next run; a crash leaves its input
# under <build>/fuzz-artifacts/<surface>/ and its log in <build>/fuzz-logs/<surface>.log, and
# makes the script fail once every surface has ended. Surfaces named after the runs run alone.
#
# run.sh <fuzz build folder> <seconds per surface> [jobs] [runs per surface, -1: no limit]
#        [surface ...]
set -uo pipefail

build=$(cd "$1" && pwd)
seconds=$2
jobs=${3:-$(nproc)}
runs=${4:--1}
shift $(( $# < 4 ? $# : 4 ))
source_dir=$(cd "$(dirname "$0")" && pwd)
# The slowest surfaces first: when there are fewer jobs than surfaces, the ones that wait are
# those that reach their executions soonest.
all_surfaces=(media models image_codecs tcp_server fonts binary_scene lua_scripts xml_scene
              config_files bmfont scene_checks command_line gpudb_answer 3ds stl obj mtl)
surfaces=("${all_surfaces[@]}")
if [ "$#" -gt 0 ]; then
  for surface in "$@"; do
    if [[ " ${all_surfaces[*]} " != *" $surface "* ]]; then
      echo "fuzz: no surface is named $surface; the surfaces: ${all_surfaces[*]}" >&2
      exit 2
    fi
  done
  surfaces=("$@")
fi

seeds="$build/fuzz-seeds"
rm -rf "$seeds"
mkdir -p "$seeds"
cp -r "$source_dir/corpus/." "$seeds/"
if ! "$build/bin/fuzz_make_seeds" "$source_dir/corpus/xml_scene" "$seeds/image_codecs" \
    "$seeds/binary_scene" "$seeds/stl" "$seeds/3ds"; then
  echo "fuzz: the binary seeds could not be made" >&2
  exit 1
fi
mkdir -p "$seeds/media"
if ! "$build/bin/fuzz_make_media_seeds" "$seeds/media"; then
  echo "fuzz: the media seeds could not be made" >&2
  exit 1
fi

if ! "$build/bin/fuzz_make_model_seeds" "$seeds/models" "$seeds/obj" "$seeds/stl" "$seeds/3ds"; then
  echo "fuzz: the model seeds could not be made" >&2
  exit 1
fi

if ! python3 "$source_dir/make_font_seeds.py" "$seeds/fonts"; then
  echo "fuzz: the font seeds could not be made" >&2
  exit 1
fi

source "$source_dir/settings.sh"

# The inputs a surface failed on so far: crashes, leaks, timeouts and running out of memory.
# libFuzzer also keeps inputs that were merely slow ("slow-unit-"), which are not failures.
failures_in() {
  ls "$1" | grep -cv '^slow-unit-'
}

# One surface, in a folder of its own for the stray files the engine writes (a log, a script
# file); its figures go to <log>.result as "executions rate corpus crashes".
run_surface() {
  local surface=$1
  local corpus="$build/fuzz-corpus/$surface"
  local artifacts="$build/fuzz-artifacts/$surface"
  local log="$build/fuzz-logs/$surface.log"
  local run_dir="$build/fuzz-run/$surface"
  mkdir -p "$corpus" "$artifacts" "$run_dir"
  local before
  before=$(failures_in "$artifacts")
  (cd "$run_dir" && ZORVANE_APP_DIR="$run_dir" ASAN_OPTIONS=$(asan_options_for "$surface") \
      "$build/bin/fuzz_$surface" -max_total_time="$seconds" -runs="$runs" -timeout=25 \
      -rss_limit_mb=2560 -print_final_stats=1 -artifact_prefix="$artifacts/" \
      -detect_leaks="$(per_input_leak_check "$surface")" \
      "$corpus" "$seeds/$surface" </dev/null >"$log" 2>&1)
  local status=$?
  local executions rate
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if [ -z "$executions" ]; then
    executions=$(grep -o '^#[0-9]*' "$log" | tail -1 | tr -d '#')
  fi
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  local crashes=$(( $(failures_in "$artifacts") - before ))
  if [ "$status" -ne 0 ] && [ "$crashes" -eq 0 ]; then
    crashes=1
  fi
  echo "${executions:-0} ${rate:-0} $(ls "$corpus" | wc -l) $crashes" >"$log.result"
}

mkdir -p "$build/fuzz-logs"
rm -f "$build"/fuzz-logs/*.result
echo "fuzz: ${#surfaces[@]} surfaces, $jobs at a time, each for ${seconds}s" \
     "$([ "$runs" -ge 0 ] && echo "or $runs executions")"
running=0
for surface in "${surfaces[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
  echo "fuzz: $surface started"
  run_surface "$surface" &
  running=$((running + 1))
done
wait

failed=0
echo
printf '%-14s %12s %10s %8s %8s\n' surface executions 'exec/s' corpus crashes
for surface in "${surfaces[@]}"; do
  read -r executions rate corpus crashes <"$build/fuzz-logs/$surface.log.result" ||
    { executions=0 rate=0 corpus=0 crashes=1; }
  printf '%-14s %12s %10s %8s %8s\n' "$surface" "$executions" "$rate" "$corpus" "$crashes"
  if [ "$crashes" -ne 0 ]; then
    failed=1
    echo "fuzz: $surface crashed; see $build/fuzz-logs/$surface.log and" \
         "$build/fuzz-artifacts/$surface" >&2
  fi
done
exit $failed
