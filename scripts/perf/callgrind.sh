#!/usr/bin/env bash
# Instructions per frame of a headless match, counted by callgrind (the same on any machine,
# unlike a time): two hard computers on Classic, seed 1, FRAMES frames (8877 unless given: the
# length of that match when the figures began), played by bangbang-tool sim. Prints the whole
# run's instructions per frame and the share of the computer's board reader (bot::ReadBoard,
# inclusive), of the computer's decisions, of the match's ticks and of drawing, and the dynamic
# casts, each per frame. SEATS (2 unless given) hard computers play; CALLGRIND_OUT keeps the
# profile for callgrind_annotate.
# usage: scripts/perf/callgrind.sh [BUILD_DIR] [FRAMES] [SEATS]
set -euo pipefail

BUILD=${1:-build}
FRAMES=${2:-8877}
SEATS=${3:-2}
TOOL=$BUILD/bangbang-tool
[ -x "$TOOL" ] || { echo "callgrind: $TOOL is missing (build it first)" >&2; exit 1; }
for tool in valgrind callgrind_annotate; do
  command -v $tool >/dev/null || { echo "callgrind: $tool is missing (apt-get install valgrind)" >&2; exit 1; }
done

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

players=()
names=A,B
for seat in $(seq 1 "$SEATS"); do players+=("--p$seat" computer:hard); done
[ "$SEATS" -gt 2 ] && names=$(seq -s, 1 "$SEATS" | sed 's/[0-9]/P&/g') && players+=(--seats "$SEATS")

echo "callgrind: $SEATS hard computers on Classic, $FRAMES frames..." >&2
OUT=${CALLGRIND_OUT:-$WORK/out}
valgrind --tool=callgrind --callgrind-out-file="$OUT" \
  "$TOOL" sim --level Classic --names "$names" "${players[@]}" --seed 1 --frames "$FRAMES" \
  >"$WORK/state.txt" 2>"$WORK/valgrind.log" || { cat "$WORK/valgrind.log" >&2; exit 1; }

callgrind_annotate --inclusive=yes --threshold=100 "$OUT" >"$WORK/inclusive.txt"
# total: the run's instructions; inclusive PATTERN: the instructions of the first function
# whose name matches, with what it calls.
total=$(awk '/PROGRAM TOTALS/ { gsub(/,/, "", $1); print $1; exit }' "$WORK/inclusive.txt")
inclusive() {
  awk -v p="$1" 'index($0, p) { gsub(/,/, "", $1); print $1; found = 1; exit } END { if (!found) print 0 }' \
    "$WORK/inclusive.txt"
}
board=$(inclusive 'bb::bot::ReadBoard(')
cast=$(inclusive '__dynamic_cast')
decide=$(inclusive 'bb::bot::TComputerPlayer::Decide(')
tick=$(inclusive 'bb::TMatch::Tick(')
draw=$(inclusive 'bb::TMatch::Draw(')
frame=$(tail -1 "$WORK/state.txt" | sed -n 's/^{"frame":\([-0-9]*\).*/\1/p')
played=$((frame + 1))
per() { awk -v v="$1" -v n="$played" 'BEGIN { printf "%.3f M", v / n / 1e6 }'; }
share() { awk -v v="$1" -v t="$total" 'BEGIN { printf "%.1f %%", 100 * v / t }'; }
echo "frames played:        $played"
echo "instructions:         $total"
echo "per frame:            $(per "$total")"
echo "reading the board:    $(per "$board") a frame ($(share "$board"))"
echo "computer decisions:   $(per "$decide") a frame ($(share "$decide"))"
echo "match ticks:          $(per "$tick") a frame ($(share "$tick"))"
echo "drawing the match:    $(per "$draw") a frame ($(share "$draw"))"
echo "__dynamic_cast:       $(per "$cast") a frame ($(share "$cast"))"
