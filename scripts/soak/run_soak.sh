#!/usr/bin/env bash
# Soak: an hour of game time (225,000 frames of 16 ms) of the real game played headless, match
# after match in one process, printing the resident memory every SOAK_EVERY frames; then checks
# that it stayed flat after the warm-up.
#
#   scripts/soak/run_soak.sh [BUILD]        (default build folder: build)
# Environment: SOAK_FRAMES (225000), SOAK_EVERY (5000), SOAK_WARMUP (frames, 20000),
#              SOAK_TOLERANCE_KB (growth allowed after the warm-up, 2048).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
frames=${SOAK_FRAMES:-225000}
every=${SOAK_EVERY:-5000}
warmup=${SOAK_WARMUP:-20000}
tolerance=${SOAK_TOLERANCE_KB:-2048}

[[ -f "$build/CMakeCache.txt" ]] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target bangbang-soak game-data >/dev/null

log=$(mktemp)
trap 'rm -f "$log"' EXIT
start=$(date +%s)
"$build/bangbang-soak" --data "$build" --frames "$frames" --every "$every" | tee "$log"
echo "wall time: $(( $(date +%s) - start )) s"

# After the warm-up: the first sample, the highest, the last; growth is the highest sample of the
# last quarter against the highest before it.
awk -v warmup="$warmup" -v frames="$frames" -v tolerance="$tolerance" '
  $1 == "frame" && $2 > warmup {
    n++; rss = $6
    if (n == 1) first = rss
    if (rss > top) top = rss
    if ($2 > frames * 3 / 4) { if (rss > late) late = rss } else if (rss > early) early = rss
    last = rss
  }
  END {
    if (n == 0) { print "soak: no samples after the warm-up"; exit 1 }
    growth = late - early
    printf "soak: after warm-up rss first %d KiB, max %d KiB, last %d KiB; last quarter vs before: %+d KiB (allowed %d)\n",
      first, top, last, growth, tolerance
    if (growth > tolerance) { print "soak: resident memory grows"; exit 1 }
    print "soak: resident memory flat"
  }' "$log"
