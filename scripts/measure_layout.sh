#!/usr/bin/env bash
# Figures of the source's layout, to set side by side before and after a change that moves code
# between libraries:
#   (a) the lines of src/shell (its .cpp and .h files, as wc -l counts them);
#   (b) the file names each library's ALLOW_CIRCLE exceptions name in src/CMakeLists.txt;
#   (c) the include arrows between libraries: an #include "X/..." (or <X/...>) in a file of folder Y
#       is an arrow from Y's library to X's when they differ, the libraries and their folders read
#       from the ty_folder_library calls in src/CMakeLists.txt;
#   (d) the functions in src over 60 lines, by clang-tidy's readability-function-size with
#       LineThreshold=60 (the lines from the body's opening brace to its closing one, blanks and
#       comments included), each counted once however many sources include its header.
# (d) needs clang-tidy and a compile_commands.json: the build folder given as TY_MEASURE_BUILD (default
# build-measure) is configured for it (configured only, nothing built). Set TY_MEASURE_SKIP_TIDY=1
# for (a) to (c) alone, TY_JOBS for clang-tidy's parallel runs (default 4).
# Usage: scripts/measure_layout.sh [-v]     (-v lists each arrow's includes and each long function)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
verbose=${1:-}

libraries=$(mktemp)
trap 'rm -f "$libraries" "${tidy_out:-}" "${tidy_err:-}"' EXIT
# One line per library: name, its folders (comma-separated), its ALLOW_CIRCLE count and names.
sed 's/#.*//' src/CMakeLists.txt | tr '\n' ' ' | grep -oE 'ty_folder_library\([^)]*\)' |
    sed 's/^ty_folder_library(//; s/)$//' | awk '
    {
        name = $1; folders = ""; circles = 0; names = 0; mode = ""
        for (i = 2; i <= NF; ++i) {
            if ($i ~ /^(FOLDERS|USES|LINK|RUNS_EVENT_LOOPS)$/) { mode = $i; continue }
            if ($i == "ALLOW_CIRCLE") { mode = $i; ++circles; continue }
            if (mode == "FOLDERS") folders = folders (folders == "" ? "" : ",") $i
            else if (mode == "ALLOW_CIRCLE") ++names
        }
        print name, folders, circles, names
    }' >"$libraries"

shell_files=$(find src/shell -maxdepth 1 \( -name '*.cpp' -o -name '*.h' \) | wc -l)
shell_lines=$(find src/shell -maxdepth 1 \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 cat | wc -l)
echo "(a) src/shell: $shell_lines lines in $shell_files files (.cpp and .h, wc -l)"

echo "(b) ALLOW_CIRCLE names per library (src/CMakeLists.txt):"
awk '{ total += $4; printf "    %-20s %3d names in %d circles\n", $1, $4, $3 } END { printf "    %-20s %3d names\n", "total", total }' "$libraries"

# Arrows: every library's folders, each file's includes of another library's folder.
arrows=$(awk '{ n = split($2, f, ","); for (i = 1; i <= n; ++i) print f[i], $1 }' "$libraries" |
    while read -r folder library; do
        [ -d "src/$folder" ] || continue
        grep -HoE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<][a-z_]+/' "src/$folder"/*.cpp "src/$folder"/*.h 2>/dev/null |
            sed -E 's/^([^:]*):.*["<]([a-z_]+)\/$/\1 \2/' |
            while read -r file target; do echo "$library $target $file"; done
    done | awk -v map="$libraries" '
        BEGIN { while ((getline line < map) > 0) { split(line, p, " "); n = split(p[2], f, ","); for (i = 1; i <= n; ++i) lib[f[i]] = p[1] } }
        ($2 in lib) && lib[$2] != $1 { print $1, lib[$2], $3 }')
edges=$(echo "$arrows" | awk 'NF { print $1 " -> " $2 }' | sort -u)
echo "(c) include arrows between libraries: $(echo "$edges" | grep -c . || true)"
echo "$edges" | while read -r from _ to; do
    [ -n "$from" ] || continue
    count=$(echo "$arrows" | awk -v a="$from" -v b="$to" '$1 == a && $2 == b' | awk '{ print $3 }' | sort -u | wc -l)
    printf "    %-20s -> %-20s (%d files)\n" "$from" "$to" "$count"
    if [ "$verbose" = -v ]; then
        echo "$arrows" | awk -v a="$from" -v b="$to" '$1 == a && $2 == b { print "        " $3 }' | sort -u
    fi
done

if [ "${TY_MEASURE_SKIP_TIDY:-}" = 1 ]; then
    echo "(d) functions over 60 lines: skipped (TY_MEASURE_SKIP_TIDY=1)"
    exit 0
fi
command -v clang-tidy >/dev/null || { echo "(d) needs clang-tidy (apt-get install clang-tidy)" >&2; exit 1; }
build=${TY_MEASURE_BUILD:-build-measure}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DTY_SANITIZE=OFF -DTY_TESTS=OFF -DTY_BENCH=OFF \
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
tidy_out=$(mktemp)
tidy_err=$(mktemp)
config='{Checks: "-*,readability-function-size", CheckOptions: [{key: readability-function-size.LineThreshold, value: 60}]}'
find src -name '*.cpp' -print0 | sort -z |
    xargs -0 -n 4 -P "${TY_JOBS:-4}" clang-tidy -p "$build" --quiet --config="$config" \
        --header-filter="^$root/src/" >>"$tidy_out" 2>>"$tidy_err" || true
# A warning, then its note of lines; the same function met from several sources counts once.
long=$(awk -v root="$root/" '
    / warning: function .* exceeds recommended size\/complexity thresholds/ {
        where = $1; sub(root, "", where); sub(/:$/, "", where)
        name = $0; sub(/^.*warning: function /, "", name); sub(/ exceeds.*$/, "", name)
        next
    }
    where != "" && / note: [0-9]+ lines including whitespace and comments/ {
        n = $0; sub(/^.* note: /, "", n); sub(/ lines.*$/, "", n)
        print where, n, name; where = ""
    }' "$tidy_out" | sort -u)
errors=$(grep -c ' error: ' "$tidy_out" || true)
skipped=$(grep -cE 'Error while processing|Compile command not found|Skipping' "$tidy_err" || true)
echo "(d) functions over 60 lines in src: $(echo "$long" | grep -c . || true)" \
    "($(clang-tidy --version | grep -oE 'version [0-9.]+' | head -1), readability-function-size, LineThreshold=60)"
echo "$long" | awk -v map="$libraries" '
    BEGIN { while ((getline line < map) > 0) { split(line, p, " "); n = split(p[2], f, ","); for (i = 1; i <= n; ++i) lib[f[i]] = p[1] } }
    NF { split($1, path, "/"); ++count[lib[path[2]]] }
    END { for (l in count) printf "    %-20s %3d\n", l, count[l] }' | sort
if [ "$verbose" = -v ]; then
    echo "$long" | awk 'NF { printf "        %5d lines  %s  %s\n", $2, $1, substr($0, index($0, $3)) }' | sort -k3
fi
[ "$errors" = 0 ] || echo "    (clang-tidy met $errors compile errors: those sources' figures may be short)"
[ "$skipped" = 0 ] || echo "    (clang-tidy could not process $skipped sources: the figure is short)"
