#!/usr/bin/env bash
# The long run: the program's default scene, the soak scene (tests/soak/soak_scene.xml:
# textures, engine objects made and killed every frame, live updates over TCP) and the Python
# soak scene (tests/soak/soak_python.xml: the same churn from Python scripts) run headless side
# by side for SOAK_MINUTES minutes (10 unless set). The program comes from a build with the
# address sanitizer, so its leak check runs at exit.
#
# Passes when every run ends with status 0, the leak check finds nothing (tests/soak/lsan.supp
# lists what SDL keeps), every live update is queued, and the resident memory sampled each
# minute stays within 1% of the first minute's sample.
#
# SOAK_SAMPLE_SECONDS (60 unless set) shortens the sampling interval while developing.
#
# Usage: scripts/soak.sh <build dir with bin/zorvane>
set -euo pipefail

build_dir=$(cd "${1:?usage: scripts/soak.sh <build dir>}" && pwd)
program=$build_dir/bin/zorvane
root=$(cd "$(dirname "$0")/.." && pwd)
minutes=${SOAK_MINUTES:-10}
sample_seconds=${SOAK_SAMPLE_SECONDS:-60}
update_seconds=10
port=45000
run_dir=$build_dir/soak

rm -rf "$run_dir"
names=(default live python)
for name in "${names[@]}"; do
    mkdir -p "$run_dir/$name"
done
cp "$root/tests/soak/soak_scene.xml" "$root/examples/checker.ppm" "$run_dir/live/"
cp "$root/tests/soak/soak_python.xml" "$run_dir/python/"

export SDL_VIDEODRIVER=offscreen
# Two rasteriser threads per run: the runs share the machine with each other and with builds.
export LP_NUM_THREADS=2
# A small quarantine: freed memory is reused soon, so the resident size follows what is live.
export ASAN_OPTIONS=detect_leaks=1:quarantine_size_mb=16
export LSAN_OPTIONS=suppressions=$root/tests/soak/lsan.supp:print_suppressions=0
# Python's own allocator hides its blocks from the address checker: the embedded Python takes
# malloc's.
export PYTHONMALLOC=malloc

duration_ms=$((minutes * 60000))

# start <name> <arguments...>: runs the program in its own application folder; sets `pid`.
start() {
    local name=$1
    shift
    (cd "$run_dir/$name" && ZORVANE_APP_DIR="$run_dir/$name" exec "$program" "$@" \
        /benchmark_duration_ms=$duration_ms /no_online_check >stdout.txt 2>stderr.txt) &
    pid=$!
}

# exchange <block> <reply length or 0>: one connection, one block; prints the reply (all of
# it when the length is known, else what came within two seconds).
exchange() {
    local reply="" fd
    exec {fd}<>/dev/tcp/127.0.0.1/$port || return 1
    printf '%s' "$1" >&"$fd"
    if [ "$2" -gt 0 ]; then
        IFS= read -r -t 30 -N "$2" -u "$fd" reply || true
    else
        IFS= read -r -t 2 -N 4096 -u "$fd" reply || true
    fi
    exec {fd}>&-
    printf '%s' "$reply"
}

resident_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status" 2>/dev/null || echo 0; }

# Per run: its process, its exit status and its resident sizes (kB, separated by spaces).
declare -A pids statuses samples
start default
pids[default]=$pid
start live '/demofile="soak_scene.xml"' /start_tcpip_server
pids[live]=$pid
start python '/demofile="soak_python.xml"'
pids[python]=$pid
echo "soak: $minutes min; default scene pid ${pids[default]}, live scene pid ${pids[live]}," \
    "Python scene pid ${pids[python]}"

# any_running: whether a run is still going.
any_running() {
    local name
    for name in "${names[@]}"; do
        kill -0 "${pids[$name]}" 2>/dev/null && return 0
    done
    return 1
}

# The live scene's ids, once its server answers and its scene is loaded.
script_id=""
program_id=""
for _ in $(seq 1 120); do
    sleep 1
    info=$(exchange "/script_get_info_by_index 1" 0 2>/dev/null || true)
    if [[ $info == *_live_colour ]]; then
        script_id=${info%%_*}
        program_info=$(exchange "/gpu_program_get_info_by_index 0" 0)
        program_id=${program_info%%_*}
        break
    fi
done
if [ -z "$script_id" ] || [ -z "$program_id" ] || [ "$program_id" = 0 ]; then
    echo "soak: the live scene's server never listed its script and program" >&2
    kill "${pids[@]}" 2>/dev/null || true
    wait || true
    exit 1
fi

colours=("0.1, 0.12, 0.16" "0.3, 0.1, 0.2" "0.05, 0.3, 0.1")
shader_scale=("1.0" "0.5")
updates_sent=0
updates_queued=0
sample_count=0
start_time=$(date +%s)
next_sample=$((start_time + sample_seconds))
next_update=$start_time
end_time=$((start_time + minutes * 60))

while any_running; do
    now=$(date +%s)
    if [ "$now" -ge "$next_sample" ] && [ "$now" -le "$((end_time + 5))" ]; then
        sample_count=$((sample_count + 1))
        line="soak: minute $sample_count: resident"
        for name in "${names[@]}"; do
            kb=$(resident_kb "${pids[$name]}")
            samples[$name]+="$kb "
            line+=" $name $kb kB"
        done
        echo "$line"
        next_sample=$((next_sample + sample_seconds))
    fi
    if [ "$now" -ge "$next_update" ] && [ "$now" -lt "$((end_time - 5))" ]; then
        i=$((updates_sent / 2))
        colour=${colours[$((i % ${#colours[@]}))]}
        reply=$(exchange "/script_update=$script_id&live_r, live_g, live_b = $colour" 1 || true)
        [ "$reply" = 1 ] && updates_queued=$((updates_queued + 1))
        scale=${shader_scale[$((i % 2))]}
        shader="#version 120
uniform sampler2D tex0;
uniform sampler2D tex1;
varying vec2 uv;
void main()
{
  gl_FragColor = vec4(texture2D(tex0, uv).rgb * texture2D(tex1, uv * 2.0).rgb * $scale, 1.0);
}
"
        reply=$(exchange "/gpu_program_update_ps=$program_id&$shader" 1 || true)
        [ "$reply" = 1 ] && updates_queued=$((updates_queued + 1))
        updates_sent=$((updates_sent + 2))
        next_update=$((next_update + update_seconds))
    fi
    sleep 1
done
for name in "${names[@]}"; do
    statuses[$name]=0
    wait "${pids[$name]}" || statuses[$name]=$?
done

failed=0
report() { echo "soak: $*"; }
fail() { echo "soak: FAILED: $*" >&2; failed=1; }

# growth <samples...>: the largest rise over the first sample, in percent.
growth() {
    printf '%s\n' "$@" | awk 'NR == 1 {first = $1; max = $1} $1 > max {max = $1}
        END {if (first > 0) printf "%.2f", (max - first) * 100 / first; else print "nan"}'
}

for name in "${names[@]}"; do
    status=${statuses[$name]}
    read -r -a run_samples <<<"${samples[$name]:-}"
    dir=$run_dir/$name
    frames=$(grep -o 'frames: [0-9]*' "$dir/_zorvane_log.txt" | tail -1 || true)
    report "$name scene: exit status $status, ${frames:-no frame count}, resident kB per minute: ${run_samples[*]}"
    [ "$status" -eq 0 ] || fail "$name scene exited with status $status"
    if grep -q "Sanitizer" "$dir/stderr.txt"; then
        fail "$name scene: sanitizer report in $dir/stderr.txt"
    fi
    if [ "${#run_samples[@]}" -ge 2 ]; then
        rise=$(growth "${run_samples[@]}")
        report "$name scene: resident memory rose at most $rise% over the first minute"
        awk -v r="$rise" 'BEGIN {exit !(r != "nan" && r < 1.0)}' ||
            fail "$name scene: resident memory rose $rise% (limit 1%)"
    else
        report "$name scene: fewer than two samples, no growth check"
    fi
done
report "live updates: $updates_queued of $updates_sent queued"
[ "$updates_queued" -eq "$updates_sent" ] && [ "$updates_sent" -gt 0 ] ||
    fail "live updates: $updates_queued of $updates_sent queued"
for name in live python; do
    grep -q "Scene compilation: SUCCESS" "$run_dir/$name/_zorvane_log.txt" ||
        fail "the $name scene did not compile"
done

if [ $failed -ne 0 ]; then
    echo "soak: logs in $run_dir" >&2
    exit 1
fi
report "passed (logs in $run_dir)"
