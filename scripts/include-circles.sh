#!/usr/bin/env bash
# Lists the circles of includes inside each folder given, and exits 1 when it finds one.
#
#   scripts/include-circles.sh app host/core             the folders to check
#   scripts/include-circles.sh --all                     every source folder of the tree
#   scripts/include-circles.sh --all --skip=core/gpu     all but the folders skipped
#
# A unit is a header and its source file (a.h and a.cpp count as one); an include names a
# unit by its quoted path, from the top of the tree or from the including file's folder.
# Only includes between units of the same folder count: a circle is a set of units of one
# folder each of which reaches the others through its includes. Each one found is printed
# with the includes that close it, so that the way out can be read off.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

source_folders() {
    find . \( -name '.git' -o -name 'build*' -o -name 'corpus' \) -prune -o \
        -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.c' \
        -o -name '*.def' -o -name '*.inl' \) -printf '%h\n' | sed 's|^\./||' | sort -u
}

usage() {
    echo "usage: $0 FOLDER... | --all [--skip=FOLDER]..." >&2
    exit 2
}

all=0
folders=()
skipped=" "
for argument in "$@"; do
    case "$argument" in
    --all) all=1 ;;
    --skip=*)
        folder=${argument#--skip=}
        folder=${folder#./}
        skipped+="${folder%/} "
        ;;
    -*) usage ;;
    *) folders+=("$argument") ;;
    esac
done
if [ "$all" -eq 1 ]; then
    [ "${#folders[@]}" -eq 0 ] || usage
    mapfile -t folders < <(source_folders)
fi
[ "${#folders[@]}" -gt 0 ] || usage
checked=()
for folder in "${folders[@]}"; do
    folder=${folder#./}
    folder=${folder%/}
    case "$skipped" in
    *" $folder "*) ;;
    *) checked+=("$folder") ;;
    esac
done
folders=("${checked[@]}")

for folder in "${folders[@]}"; do
    if [ ! -d "$folder" ]; then
        echo "include-circles: no folder $folder" >&2
        exit 2
    fi
done
files=()
for folder in "${folders[@]}"; do
    for file in "$folder"/*; do
        case "$file" in
        *.h | *.hpp | *.cpp | *.c | *.def | *.inl) [ -f "$file" ] && files+=("$file") ;;
        esac
    done
done
[ "${#files[@]}" -gt 0 ] || exit 0

# One awk over every file: the list of files first (to resolve includes), then their texts.
# The circles are the strongly connected components of more than one unit (Tarjan's
# algorithm), each printed with the includes that stay inside it.
printf '%s\n' "${files[@]}" | awk '
    function folder_of(path) { sub(/\/[^\/]*$/, "", path); return path }
    function unit_of(path) { sub(/\.[^.\/]*$/, "", path); return path }
    function add_unit(u) { if (!(u in known)) { known[u] = 1; units[++unit_count] = u } }
    function visit(v,    i, w, size) {
        index_of[v] = ++counter
        low[v] = counter
        stack[++depth] = v
        on_stack[v] = 1
        for (i = 1; i <= out_count[v]; i++) {
            w = out[v, i]
            if (!(w in index_of)) {
                visit(w)
                if (low[w] < low[v])
                    low[v] = low[w]
            } else if (on_stack[w] && index_of[w] < low[v]) {
                low[v] = index_of[w]
            }
        }
        if (low[v] != index_of[v])
            return
        size = 0
        do {
            w = stack[depth--]
            on_stack[w] = 0
            component[w] = v
            size++
        } while (w != v)
        if (size > 1) {
            circle_root[++circles] = v
            circle_size[circles] = size
        }
    }
    FILENAME == "-" { listed[$0] = 1; add_unit(unit_of($0)); next }
    /^[ \t]*#[ \t]*include[ \t]*"/ {
        target = $0
        sub(/^[^"]*"/, "", target)
        sub(/".*$/, "", target)
        folder = folder_of(FILENAME)
        if ((folder "/" target) in listed)
            target = folder "/" target
        else if (!(target in listed))
            next
        from = unit_of(FILENAME)
        to = unit_of(target)
        if (folder_of(target) != folder || to == from || ((from, to) in edge))
            next
        edge[from, to] = 1
        out[from, ++out_count[from]] = to
    }
    END {
        for (u = 1; u <= unit_count; u++)
            if (!(units[u] in index_of))
                visit(units[u])
        for (c = 1; c <= circles; c++) {
            printf "%s: include circle of %d units:\n", folder_of(circle_root[c]), circle_size[c]
            for (u = 1; u <= unit_count; u++) {
                v = units[u]
                if (component[v] != circle_root[c])
                    continue
                line = ""
                for (i = 1; i <= out_count[v]; i++)
                    if (component[out[v, i]] == circle_root[c])
                        line = line " " out[v, i]
                printf "  %s includes%s\n", v, line
            }
        }
        exit (circles > 0)
    }' - "${files[@]}"
