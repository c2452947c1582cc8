#!/usr/bin/env python3
"""What a tick costs with two, three and four players: runs the BM_Seats benchmarks of
bangbang-bench (bench/seats_bench.cpp) and prints the figures.md table, each figure the median
of the repetitions, the cost of each seat count also as a multiple of two seats'.

usage: scripts/perf/seats.py [BUILD_DIR] [--repetitions N]
"""
import argparse
import json
import statistics
import subprocess
import sys
from pathlib import Path


def run(bench, repetitions):
    out = subprocess.run(
        [str(bench), "--benchmark_filter=BM_Seats", "--benchmark_format=json",
         f"--benchmark_repetitions={repetitions}", "--benchmark_report_aggregates_only=false"],
        check=True, capture_output=True, text=True).stdout
    # runs[(name, seats)]: every repetition's figures.
    runs = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        name, seats = b["run_name"].split("/")[:2]
        runs.setdefault((name, int(seats.split(":")[1])), []).append(b)
    return runs


def median(runs, key):
    return statistics.median(float(b[key]) for b in runs)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--repetitions", type=int, default=3)
    args = parser.parse_args()
    bench = Path(args.build) / "bench" / "bangbang-bench"
    if not bench.exists():
        sys.exit(f"seats: {bench} is missing (cmake --build {args.build} --target bangbang-bench)")
    runs = run(bench, args.repetitions)

    print("| seats | scripted: µs a tick | ticks/s | × two | players standing | "
          "hard computers: µs a tick (match / one decision) | ticks/s | × two |")
    print("|---|---|---|---|---|---|---|---|")
    base_scripted = base_computer = None
    for seats in (2, 3, 4):
        s = runs[("BM_SeatsScriptedTick", seats)]
        c = runs[("BM_SeatsComputerTick", seats)]
        s_us, c_us = median(s, "cpu_time"), median(c, "cpu_time")
        base_scripted = base_scripted or s_us
        base_computer = base_computer or c_us
        print(f"| {seats} | {s_us:.1f} | {median(s, 'ticks_per_s'):,.0f} | "
              f"{s_us / base_scripted:.2f} | {median(s, 'players_left'):.2f} | "
              f"{c_us:.1f} ({median(c, 'tick_us'):.1f} / {median(c, 'decide_us'):.1f}) | "
              f"{median(c, 'ticks_per_s'):,.0f} | {c_us / base_computer:.2f} |")


if __name__ == "__main__":
    main()
