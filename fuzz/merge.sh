#!/usr/bin/env bash
# Refreshes the committed corpora, fuzz/corpus/<surface>/, from the corpora the runs left in
# <build>/fuzz-corpus/<surface>/ and the seeds they started from: libFuzzer's merge adds the
# inputs that reach code the committed ones do not, the smallest first, and leaves the committed
# ones as they are. Every surface unless some are named.
#
# merge.sh <fuzz build folder> [surface ...]
set -euo pipefail

build=$(cd "$1" && pwd)
shift
source_dir=$(cd "$(dirname "$0")" && pwd)
source "$source_dir/settings.sh"

surfaces=("$@")
if [ "${#surfaces[@]}" -eq 0 ]; then
  surfaces=()
  for folder in "$build"/fuzz-corpus/*/; do
    surfaces+=("$(basename "$folder")")
  done
fi

for surface in "${surfaces[@]}"; do
  committed="$source_dir/corpus/$surface"
  mkdir -p "$committed"
  before=$(ls "$committed" | wc -l)
  run_dir="$build/fuzz-run/$surface"
  mkdir -p "$run_dir"
  (cd "$run_dir" && ZORVANE_APP_DIR="$run_dir" ASAN_OPTIONS=$(asan_options_for "$surface") \
      "$build/bin/fuzz_$surface" -merge=1 -timeout=25 -rss_limit_mb=2560 \
      -detect_leaks="$(per_input_leak_check "$surface")" \
      "$committed" "$build/fuzz-corpus/$surface" "$build/fuzz-seeds/$surface" </dev/null >"$build/fuzz-logs/$surface.merge.log" 2>&1)
  echo "$surface: $before committed inputs, $(ls "$committed" | wc -l) after the merge"
done
