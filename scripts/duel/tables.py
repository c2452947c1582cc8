#!/usr/bin/env python3
"""The computer player's figures on every shipped level, as docs/figures.md shows them.

usage: scripts/duel/tables.py idle|pairs [--tool PATH] [--jobs N] [--chunk N] [--json FILE]

  idle   each strength against idle, 100 matches per level
  pairs  normal vs easy, hard vs normal and easy vs random, 200 matches per level

Each duel is split into runs of --chunk matches (an even number) played side by side. Match i of
a duel plays with seed 1 + i, the odd ones with the sides swapped, and a run started at an odd
seed plays the same matches in the same way, so the merged figures are those of one long run.
The decision time is processor time: on a loaded machine it grows with the load, the counted
work (decisionWork) does not.
"""
import argparse
import json
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

LEVELS = ['Classic', 'Warehouse', 'Forest', 'Maze', 'Cross', 'Snowfield', 'Village']
IDLE = [('computer:' + s, 'idle', 100) for s in ('easy', 'normal', 'hard')]
PAIRS = [('computer:normal', 'computer:easy', 200), ('computer:hard', 'computer:normal', 200),
         ('computer:easy', 'random', 200)]


def run(tool, level, p1, p2, seed, matches):
    out = subprocess.run([tool, 'duel', '--level', level, '--p1', p1, '--p2', p2, '--matches',
                          str(matches), '--seed', str(seed)],
                         capture_output=True, text=True, check=True)
    return json.loads(out.stdout)


def merge(parts):
    matches = sum(p['matches'] for p in parts)
    ticks = sum(p['matches'] * p['meanFrames'] for p in parts)
    # Every tick asks each computer player once, so ticks weigh the decision means.
    mean = sum(p['matches'] * p['meanFrames'] * p['decisionMicros']['mean'] for p in parts)
    return {
        'matches': matches,
        'wins': [sum(p['wins'][i] for p in parts) for i in range(2)],
        'draws': sum(p['draws'] for p in parts),
        'selfDamage': [sum(p['selfDamage'][i] for p in parts) for i in range(2)],
        'onBomb': [sum(p['onBomb'][i] for p in parts) for i in range(2)],
        'meanFrames': round(ticks / matches, 1),
        'decisionMicros': {'mean': round(mean / ticks, 1) if ticks else 0,
                           'max': max(p['decisionMicros']['max'] for p in parts)},
        'decisionWork': {'max': max(p['decisionWork']['max'] for p in parts)},
    }


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('table', choices=['idle', 'pairs'])
    ap.add_argument('--tool', default='build/bangbang-tool')
    ap.add_argument('--jobs', type=int, default=2)
    ap.add_argument('--chunk', type=int, default=20)
    ap.add_argument('--json', help='also write each duel as one JSON line to this file')
    args = ap.parse_args()
    if args.chunk < 2 or args.chunk % 2:
        sys.exit('tables: --chunk must be an even number of at least 2')
    duels = [(level, p1, p2, n) for level in LEVELS
             for p1, p2, n in (IDLE if args.table == 'idle' else PAIRS)]
    jobs = [(d, seed, min(args.chunk, 1 + d[3] - seed)) for d in duels
            for seed in range(1, 1 + d[3], args.chunk)]
    with ThreadPoolExecutor(args.jobs) as pool:
        results = list(pool.map(lambda j: run(args.tool, j[0][0], j[0][1], j[0][2], j[1], j[2]),
                                jobs))
    merged = {d: merge([r for j, r in zip(jobs, results) if j[0] == d]) for d in duels}
    if args.json:
        with open(args.json, 'w') as f:
            for (level, p1, p2, _), r in merged.items():
                print(json.dumps({'level': level, 'p1': p1, 'p2': p2, **r}), file=f)
    for (level, p1, p2, _), r in merged.items():
        m = r['matches']
        draws = f", {r['draws']} D" if r['draws'] else ''
        print(f"| {p1} vs {p2} | {level} | {r['wins'][0]}/{m} ({100 * r['wins'][0] / m:.1f} %)"
              f"{draws} | S {r['selfDamage'][0]}/{r['selfDamage'][1]} | "
              f"O {r['onBomb'][0]}/{r['onBomb'][1]} | "
              f"{r['decisionMicros']['mean']}/{r['decisionMicros']['max']:.0f} µs | "
              f"{r['decisionWork']['max']} |")


if __name__ == '__main__':
    main()
