#!/usr/bin/env bash
# Times svg-render against rsvg-convert (librsvg2-bin) on the same pictures and output sizes, in
# one run, and prints the ratio per picture. Each tool renders each picture RUNS times; the time
# is the best run, so a busy machine disturbs the figures less.
#
#   bench/vector/compare_rsvg.sh [BUILD_DIR] [RUNS]
#
# Pictures: BUILD_DIR/bench/pictures/*.svg (else ../shared/bench/*.svg) and assets/SvgFiles/*.svg,
# at 1080 × 1920.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
runs="${2:-5}"
svg_render="$build/tools/svg-render/svg-render"
[ -x "$svg_render" ] || { echo "no svg-render in $build (build the svg-render target)" >&2; exit 1; }
command -v rsvg-convert >/dev/null || { echo "rsvg-convert is missing (Debian package librsvg2-bin)" >&2; exit 1; }
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

# Best wall time of `runs` runs of a command, in milliseconds.
best_ms() {
    local best=""
    for _ in $(seq "$runs"); do
        local t0 t1 ms
        t0=$(date +%s%N)
        "$@" >/dev/null 2>&1
        t1=$(date +%s%N)
        ms=$(( (t1 - t0) / 1000000 ))
        if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
    done
    echo "$best"
}

shopt -s nullglob
# The benchmark pictures the build writes (the bench_pictures target), else the shared copies.
bench_pictures=("$build"/bench/pictures/*.svg)
[ ${#bench_pictures[@]} -gt 0 ] || bench_pictures=("$root"/../shared/bench/*.svg)
pictures=("${bench_pictures[@]}" "$root"/assets/SvgFiles/*.svg)
printf '%-16s %8s %12s %14s %7s\n' picture size svg-render rsvg-convert ratio
total_ours=0
total_rsvg=0
for svg in "${pictures[@]}"; do
    name="$(basename "$svg" .svg)"
    w=1080
    h=1920
    ours=$(best_ms "$svg_render" "$svg" "$out/$name.ours.png" --width "$w" --height "$h")
    theirs=$(best_ms rsvg-convert -w "$w" -h "$h" -o "$out/$name.rsvg.png" "$svg")
    total_ours=$((total_ours + ours))
    total_rsvg=$((total_rsvg + theirs))
    ratio=$(awk -v a="$ours" -v b="$theirs" 'BEGIN { if (b == 0) b = 1; printf "%.2f", a / b }')
    printf '%-16s %8s %10s ms %12s ms %7s\n' "$name" "${w}x${h}" "$ours" "$theirs" "$ratio"
done
ratio=$(awk -v a="$total_ours" -v b="$total_rsvg" 'BEGIN { if (b == 0) b = 1; printf "%.2f", a / b }')
printf '%-16s %8s %10s ms %12s ms %7s\n' all "" "$total_ours" "$total_rsvg" "$ratio"
echo "ratio = svg-render time / rsvg-convert time (below 1: svg-render is faster)"
