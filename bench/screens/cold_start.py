#!/usr/bin/env python3
"""Cold start of the windowed game, measured: runs `drawgame --debug --frames 3` N times (a window;
under CI use `xvfb-run -a`), reads each run's "Start-up N ms: step a, ..." log line and prints the
median, the spread (min..max) of the whole start and of every step, and the load average.

    xvfb-run -a bench/screens/cold_start.py build/src/app/drawgame --runs 15
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

LINE = re.compile(r"Start-up (\d+) ms: (.*)")


def one_run(exe, user_dir):
    """The run's start-up line, and the wall time from launching the program to that line
    (which adds what the line cannot see: loading the program and its libraries)."""
    env = dict(os.environ, GAME_USER_DATA_DIR=user_dir)
    t0 = time.perf_counter()
    proc = subprocess.Popen([exe, "--debug", "--frames", "3"], env=env, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, text=True)
    found, seen = None, []
    for line in proc.stdout:
        seen.append(line)
        m = LINE.search(line)
        if m and not found:
            wall = (time.perf_counter() - t0) * 1000
            steps = {}
            for part in m.group(2).split(", "):
                name, _, ms = part.rpartition(" ")
                steps[name] = int(ms)
            found = (int(m.group(1)), steps, wall)
    proc.wait(timeout=60)
    if not found:
        sys.exit("no start-up line in the output of %s (is there a display?):\n%s" % (exe, "".join(seen)))
    return found


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("drawgame")
    ap.add_argument("--runs", type=int, default=11)
    args = ap.parse_args()
    with tempfile.TemporaryDirectory() as user:
        one_run(args.drawgame, user)  # the first launch of a player writes its files; not counted
        load = os.getloadavg()
        runs = [one_run(args.drawgame, user) for _ in range(args.runs)]
        load_after = os.getloadavg()
    totals = [t for t, _, _ in runs]
    walls = [w for _, _, w in runs]
    print("cold start to the first frame, %d runs: median %d ms, min %d, max %d" %
          (len(totals), statistics.median(totals), min(totals), max(totals)))
    print("  from launching the program (adds loading it): median %d ms, min %d, max %d" %
          (statistics.median(walls), min(walls), max(walls)))
    for name in runs[0][1]:
        values = [steps.get(name, 0) for _, steps, _ in runs]
        print("  %-16s median %4d ms  (%d..%d)" % (name, statistics.median(values), min(values), max(values)))
    print("load average (1 min) before %.1f, after %.1f; %d cores" % (load[0], load_after[0], os.cpu_count()))


if __name__ == "__main__":
    main()
