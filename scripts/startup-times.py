#!/usr/bin/env python3
"""Times the game's start-up, headless: from the process's start to the first frame drawn, to
the pack loaded, and to the process's end, with its peak resident memory. Several builds are run
in turn (old, new, old, new, ...) so a busy machine weighs on each alike; medians are printed.

    scripts/startup-times.py [--runs N] [--seconds S] build/game [other/build/game ...]
"""
import argparse
import os
import re
import statistics
import subprocess
import time

LINE = re.compile(r"timings \(steady clock, ms\): main ([\d.]+) first-frame ([-\d.]+) pack-loaded ([-\d.]+)")


def run_once(game, seconds):
    start = time.monotonic() * 1000.0
    proc = subprocess.Popen([game, "--headless", "--seconds", str(seconds), "--timings"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    _, status, usage = os.wait4(proc.pid, 0)
    end = time.monotonic() * 1000.0
    err = proc.stderr.read()
    proc.stderr.close()
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        raise SystemExit(f"{game} failed ({proc.returncode}): {err.strip()}")
    m = LINE.search(err)
    if not m:
        raise SystemExit(f"{game} printed no timings: {err.strip()}")
    main, first, loaded = (float(x) for x in m.groups())
    return {
        "main": main - start,
        "first frame": first - start,
        "pack loaded": loaded - start,
        "exit": end - start,
        "cpu": (usage.ru_utime + usage.ru_stime) * 1000.0,
        "peak MiB": usage.ru_maxrss / 1024.0,
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=9)
    parser.add_argument("--seconds", type=float, default=0.05, help="game time to run (default 0.05)")
    parser.add_argument("games", nargs="+")
    args = parser.parse_args()
    results = {g: [] for g in args.games}
    for _ in range(args.runs):
        for g in args.games:
            results[g].append(run_once(g, args.seconds))
    keys = ["main", "first frame", "pack loaded", "exit", "cpu", "peak MiB"]
    print(f"medians of {args.runs} runs, ms from the process's start (cpu: user + system ms)")
    print(f"{'':40}" + "".join(f"{k:>13}" for k in keys))
    for g, runs in results.items():
        print(f"{g[-40:]:40}" + "".join(f"{statistics.median(r[k] for r in runs):13.1f}" for k in keys))


if __name__ == "__main__":
    main()
