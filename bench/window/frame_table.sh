#!/usr/bin/env bash
# The window's frame budget, moment by moment, from the game's own frame report
# (`--frame-stats`): the robot plays level 10101 with the hand fill in a 540 × 960 and a
# 1080 × 1920 window, the menu is held still, and the 2,002-path picture is traced. Prints per
# moment the CPU milliseconds of a painted frame (mean / 95th percentile / most), the first frame
# of a region (the largest colour-choice frame), the still screen's share of a core and the peak
# memory of each run. Runs under Xvfb (Debian packages xvfb, time); about three minutes.
#
#   bench/window/frame_table.sh [BUILD_DIR]
#
# The large picture: BUILD_DIR/bench/pictures/large.svg (else ../shared/bench/large.svg).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
game="$build/src/app/drawgame"
[ -x "$game" ] || { echo "no drawgame in $build (build the drawgame target)" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing (Debian package xvfb)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing (Debian package time)" >&2; exit 1; }
large="$build/bench/pictures/large.svg"
[ -f "$large" ] || large="$root/../shared/bench/large.svg"
[ -f "$large" ] || { echo "no large.svg in $build/bench/pictures or ../shared/bench" >&2; exit 1; }
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
export HOME="$out/home"  # a fresh player every run
mkdir -p "$HOME"

run() {  # NAME ARGS...: one run with its frame report and peak memory
    local name=$1
    shift
    timeout 600 xvfb-run -a -s "-screen 0 1200x2000x24" /usr/bin/time -f "%M" -o "$out/$name.rss" \
        "$game" --frame-stats "$out/$name.tsv" "$@" >"$out/$name.log" 2>&1 || true
}
run small --autoplay --svg 10101 --fill hand --width 540 --height 960
run big --autoplay --svg 10101 --fill hand --width 1080 --height 1920
run still --frames 1200 --width 540 --height 960
run large --autoplay --svg-file "$large" --fill auto --frames 900 --width 540 --height 960

python3 - "$out" <<'PY'
import os, sys
out = sys.argv[1]

def rows(name):
    path = os.path.join(out, name + ".tsv")
    if not os.path.exists(path):
        sys.exit(f"{name}: the run wrote no frame report (see its log)")
    return [r.rstrip("\n").split("\t") for r in open(path) if r[:1].isdigit()]

def peak(name):
    return int(open(os.path.join(out, name + ".rss")).read().split()[-1]) / 1024

def moment(rs, phase):
    v = sorted(float(r[1]) for r in rs if r[6] == phase and r[4] == "1")
    if not v:
        return "no frames"
    return f"{sum(v) / len(v):.1f} / {v[int(0.95 * (len(v) - 1))]:.1f} / {v[-1]:.1f} ms ({len(v)} frames)"

for name, size in (("small", "540 × 960"), ("big", "1080 × 1920")):
    rs = rows(name)
    choice = sorted((float(r[1]) for r in rs if r[6] == "colour choice" and r[4] == "1"), reverse=True)
    print(f"{size} window, level 10101, hand fill (CPU of a painted frame: mean / p95 / most)")
    for phase in ("tracing", "filling", "completion"):
        print(f"  {phase:<24} {moment(rs, phase)}")
    print(f"  {'first frame of a region':<24} {choice[0]:.1f} ms" if choice else "  no colour choice")
    print(f"  {'peak memory':<24} {peak(name):.0f} MB")
still = rows("still")[-1000:]
cpu = sum(float(r[1]) for r in still)
wall = sum(float(r[3]) for r in still)
painted = sum(int(r[4]) for r in still)
print(f"still menu, last {len(still)} frames: {100 * cpu / wall:.1f} % of a core, {painted} painted, "
      f"{wall / len(still):.1f} ms apart")
print(f"2,002-path picture traced: tracing {moment(rows('large'), 'tracing')}, peak {peak('large'):.0f} MB")
PY
