#!/bin/bash
# Renders each example scene headless and writes its picture, the right way up, to
# docs/images/<example>.jpg. Each scene runs as a copy, beside copies of the files it reads,
# with one more FRAME script at its end: once the scene has drawn a few frames and run for its
# time, that script saves the window and ends the run.
#
# example-pictures.sh <build folder>
set -euo pipefail

build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
program="$build/bin/zorvane"
images="$root/docs/images"

# Each example, the folder it runs from (the model example needs the models the build writes
# beside its copy of the scene) and the seconds it runs before its picture is taken, so that
# the turning shapes are caught at an angle. The screenshot example ends itself on its third
# frame: its picture is that frame.
EXAMPLES=(
    "hello           $root/examples   1.5"
    "shapes          $root/examples   1.5"
    "parametric      $root/examples   1.5"
    "gui             $root/examples   1.0"
    "model           $build/examples  1.5"
    "vector_graphics $root/examples   1.5"
    "screenshot      $root/examples   0"
)

# The FRAME script added to a copy: $1 the picture's path, $2 the seconds to wait.
picture_script()
{
    cat <<SCRIPT
<script name="example_picture" run_mode="FRAME">
<raw_data><![CDATA[
example_picture_frames = (example_picture_frames or 0) + 1
if not example_picture_taken and example_picture_frames >= 3
   and kq_utils.get_elapsed_time() >= $2 then
  example_picture_taken = true
  -- A screenshot reads the viewport: the whole window.
  local w, h = kq_window.getsize(0)
  kq_renderer.set_viewport_scissor(0, 0, w, h)
  kq_utils.do_screenshot_v2("$1", 1)
  kq_utils.stop_demo()
end
]]></raw_data>
</script>
SCRIPT
}

mkdir -p "$images"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=""
for row in "${EXAMPLES[@]}"; do
    read -r name folder seconds <<<"$row"
    run="$work/$name"
    mkdir -p "$run"
    cp -r "$folder"/. "$run"/
    picture="$images/$name.jpg"
    rm -f "$picture"
    script=$(picture_script "$picture" "$seconds")
    awk -v script="$script" '/^<\/zorvane>/ { print script } { print }' \
        "$folder/$name.xml" >"$run/$name.xml"
    # In the run's folder, so that what a scene writes into its working folder stays there; the
    # backstop ends a scene that never reaches its picture.
    (cd "$run" && ZORVANE_APP_DIR="$run" SDL_VIDEODRIVER=offscreen "$program" /no_online_check \
        "/demofile=\"$run/$name.xml\"" /benchmark_duration_ms=20000 >"$run/output.txt" 2>&1) ||
        true
    if [ -s "$picture" ]; then
        echo "example-pictures: $picture ($(stat -c %s "$picture") bytes)"
    else
        echo "example-pictures: $name.xml gave no picture; its log: $run/_zorvane_log.txt"
        failed="$failed $name"
    fi
done
if [ -n "$failed" ]; then
    trap - EXIT
    echo "example-pictures: no picture of:$failed (the runs stay in $work)"
    exit 1
fi
