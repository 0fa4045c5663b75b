#!/usr/bin/env bash
# svg-render on input at the edge: each benchmark picture into a 16,384 × 16,384 target (1 GiB of
# pixels), and a picture of 100,000 paths, which is refused. Prints per case the whole process's
# wall time (start, parse, render, PNG encode, exit; the best of RUNS), its peak memory, and
# whether both stay within the budget: a second, and twice the target's size plus the picture.
#
#   bench/vector/big_target.sh [BUILD_DIR] [RUNS]
#
# Pictures: BUILD_DIR/bench/pictures/*.svg (else ../shared/bench/*.svg). Needs /usr/bin/time
# (Debian package time).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
runs="${2:-3}"
svg_render="$build/tools/svg-render/svg-render"
[ -x "$svg_render" ] || { echo "no svg-render in $build (build the svg-render target)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing (Debian package time)" >&2; exit 1; }
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

side=16384
target_kb=$((side * side * 4 / 1024))

# 100,000 small squares of many colours: more shapes than a document may hold.
awk 'BEGIN {
    srand(16)
    print "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1080\" height=\"1920\" viewBox=\"0 0 1080 1920\">"
    for (i = 0; i < 100000; i++)
        printf "<path fill=\"#%06x\" d=\"M%.1f %.1fh40v40h-40z\"/>\n", int(rand() * 16777216), rand() * 1040, rand() * 1880
    print "</svg>"
}' >"$out/paths100k.svg"

# Runs svg-render `runs` times; sets best_s, peak_kb (of the best run), code and last_line.
measure() {
    best_s=""
    for _ in $(seq "$runs"); do
        set +e
        /usr/bin/time -o "$out/time" -f '%e %M' "$svg_render" "$@" >"$out/stdout" 2>"$out/stderr"
        code=$?
        set -e
        read -r s kb < <(tail -n 1 "$out/time")  # after "Command exited with non-zero status N"
        if [ -z "$best_s" ] || awk -v a="$s" -v b="$best_s" 'BEGIN { exit !(a < b) }'; then
            best_s=$s
            peak_kb=$kb
        fi
    done
    last_line="$(tail -n 1 "$out/stderr")"
}

printf '%-12s %12s %8s %10s %6s %s\n' picture target wall peak exit within
shopt -s nullglob
pictures=("$build"/bench/pictures/*.svg)
[ ${#pictures[@]} -gt 0 ] || pictures=("$root"/../shared/bench/*.svg)
for svg in "${pictures[@]}" "$out/paths100k.svg"; do
    name="$(basename "$svg" .svg)"
    measure "$svg" "$out/$name.png" --width "$side" --height "$side"
    rm -f "$out/$name.png"
    budget_kb=$((2 * target_kb + $(stat -c %s "$svg") / 1024))
    within=$(awk -v s="$best_s" -v m="$peak_kb" -v b="$budget_kb" 'BEGIN { print (s <= 1 && m <= b) ? "yes" : "NO" }')
    printf '%-12s %12s %6s s %6s MiB %6s %s\n' "$name" "${side}x${side}" "$best_s" "$((peak_kb / 1024))" "$code" "$within"
    [ "$code" -eq 0 ] || echo "             $last_line"
done
echo "within: wall time <= 1 s and peak memory <= 2 x the target ($((target_kb / 1024)) MiB) + the picture"
