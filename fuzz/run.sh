#!/usr/bin/env bash
# Runs every fuzz harness for the given number of seconds, in the order of the surfaces, and
# reports executions and crashes per surface. A crash leaves its input under
# <build>/fuzz-artifacts/<surface>/; the run goes on with the next surface and the script
# fails at the end. Each harness keeps what it found in <build>/fuzz-corpus/<surface>/ for the
# next run.
#
# run.sh <fuzz build folder> <seconds per surface>
set -uo pipefail

build=$(cd "$1" && pwd)
seconds=$2
source_dir=$(cd "$(dirname "$0")" && pwd)
surfaces=(xml_scene scene_checks command_line config_files tcp_server bmfont image_codecs
          binary_scene lua_scripts)

seeds="$build/fuzz-seeds"
rm -rf "$seeds"
mkdir -p "$seeds"
cp -r "$source_dir/corpus/." "$seeds/"
if ! "$build/bin/fuzz_make_seeds" "$source_dir/corpus/xml_scene" "$seeds/image_codecs" \
    "$seeds/binary_scene"; then
  echo "fuzz: the binary seeds could not be made" >&2
  exit 1
fi

# Stray files (a log the engine opens, a script file it writes) land in a folder of the run.
run_dir="$build/fuzz-run"
mkdir -p "$run_dir"
export ZORVANE_APP_DIR="$run_dir" SDL_VIDEODRIVER=offscreen
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:suppressions=$source_dir/ubsan.supp
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1
export LSAN_OPTIONS=suppressions=$source_dir/lsan.supp:print_suppressions=0

# The Lua host and the live-update server keep state from one input to the next (compiled
# chunks, interned strings, queued updates): the per-input leak check would scan the whole heap
# after nearly every input. Their leaks are checked once, at the end of the run.
per_input_leak_check() {
  case $1 in
    lua_scripts | tcp_server) echo 0 ;;
    *) echo 1 ;;
  esac
}

summary=()
failed=0
for surface in "${surfaces[@]}"; do
  corpus="$build/fuzz-corpus/$surface"
  artifacts="$build/fuzz-artifacts/$surface"
  log="$build/fuzz-logs/$surface.log"
  mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"
  before=$(ls "$artifacts" | wc -l)
  echo "fuzz: $surface for ${seconds}s"
  asan_options=$ASAN_OPTIONS
  # Debian's libtinyexr has no frame pointers: its leak is recognised (lsan.supp) only by
  # the slow unwinder.
  if [ "$surface" = image_codecs ]; then
    asan_options=$asan_options:fast_unwind_on_malloc=0
  fi
  (cd "$run_dir" && ASAN_OPTIONS=$asan_options "$build/bin/fuzz_$surface" -max_total_time="$seconds" -timeout=25 \
      -rss_limit_mb=2560 -print_final_stats=1 -artifact_prefix="$artifacts/" \
      -detect_leaks="$(per_input_leak_check "$surface")" \
      "$corpus" "$seeds/$surface" </dev/null >"$log" 2>&1)
  status=$?
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if [ -z "$executions" ]; then
    executions=$(grep -o '^#[0-9]*' "$log" | tail -1 | tr -d '#')
  fi
  crashes=$(( $(ls "$artifacts" | wc -l) - before ))
  if [ "$status" -ne 0 ] && [ "$crashes" -eq 0 ]; then
    crashes=1
  fi
  if [ "$crashes" -ne 0 ]; then
    failed=1
    echo "fuzz: $surface crashed; see $log and $artifacts" >&2
  fi
  summary+=("$(printf '%-14s %12s %8s' "$surface" "${executions:-0}" "$crashes")")
done

echo
printf '%-14s %12s %8s\n' surface executions crashes
printf '%s\n' "${summary[@]}"
exit $failed
