# The settings every run of the harnesses shares (run.sh, merge.sh): the sanitizers' options,
# which per surface, and whether a surface's leaks are checked after each input. Sourced.
# shellcheck shell=bash
fuzz_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

export SDL_VIDEODRIVER=offscreen
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:suppressions=$fuzz_dir/ubsan.supp
export LSAN_OPTIONS=suppressions=$fuzz_dir/lsan.supp:print_suppressions=0

# The Lua host and the live-update server keep state from one input to the next (compiled
# chunks, interned strings, queued updates): the per-input leak check would scan the whole heap
# after nearly every input. Debian's Assimp loses blocks on about one malformed model in ten
# (lsan.supp): there each such input would cost a scan of the heap, three times the model
# harness's own time. Their leaks are checked once, at the end of the run, and in every replay
# of the committed corpora.
per_input_leak_check() {
  case $1 in
    lua_scripts | tcp_server | models) echo 0 ;;
    *) echo 1 ;;
  esac
}

# The quarantine of freed blocks, which holds them back from reuse so that a use after free is
# caught, is kept at 64 MB rather than 256, and freed memory is not handed back to the system:
# every fresh page costs a page fault, about 100 µs on the virtual machines the fuzzers run on,
# and a quarantine of 256 MB took a minute's run to fill.
asan_options_for() {
  local options=detect_leaks=1:allocator_may_return_null=1
  options=$options:quarantine_size_mb=64:allocator_release_to_os_interval_ms=-1
  echo "$options"
}
