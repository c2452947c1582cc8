#!/usr/bin/env bash
# Prints every figure of the game's cost in one run (make perf):
#  - Google Benchmark figures against floors measured in the same process (frame composition,
#    engine Update, headless match, a match's tick with two, three and four players, archive
#    load, presenting through SDL, text cache, the memory of the renderer and of the font
#    renderer);
#  - the real game under a private Xvfb: start-up to the first frame against a bare SDL program
#    that opens the same window and presents one frame, CPU at the title screen, CPU in play
#    against a bare SDL presenter at the same frame rate, resident memory in play.
# usage: scripts/perf/run.sh [BUILD_DIR] [SECONDS]
set -euo pipefail

BUILD=${1:-build}
SECS=${2:-5}
GAME=$BUILD/bangbang
BENCH=$BUILD/bench/bangbang-bench
FLOOR=$BUILD/bench/bangbang-floor-presenter
FLOOR_STARTUP=$BUILD/bench/bangbang-floor-startup
for f in "$GAME" "$BENCH" "$FLOOR" "$FLOOR_STARTUP"; do
  [ -x "$f" ] || { echo "perf: $f is missing (build it first)" >&2; exit 1; }
done
for tool in Xvfb xdotool; do
  command -v $tool >/dev/null || { echo "perf: $tool is missing (make deps-test)" >&2; exit 1; }
done

WORK=$(mktemp -d)
XVFB_PID=
GAME_PID=
cleanup() {
  [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

# --- a private X server ---
for n in $(seq 91 140); do
  if [ ! -e /tmp/.X11-unix/X$n ] && [ ! -e /tmp/.X$n-lock ]; then DISPLAY_NUMBER=$n; break; fi
done
Xvfb :$DISPLAY_NUMBER -screen 0 1024x768x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
export DISPLAY=:$DISPLAY_NUMBER
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

HZ=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# CPU of process $1 over $2 seconds, in percent of one core.
cpu_percent() {
  local t0 t1
  t0=$(cpu_ticks "$1"); sleep "$2"; t1=$(cpu_ticks "$1")
  awk -v d=$((t1 - t0)) -v hz="$HZ" -v s="$2" 'BEGIN { printf "%.2f", 100 * d / hz / s }'
}
rss_mib() { awk '/^VmRSS:/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }

# --- benchmarks (the display ones in processes of their own, so memory figures are clean) ---
echo "perf: benchmarks..." >&2
"$BENCH" --benchmark_color=false \
  --benchmark_filter='BM_FrameMemcpyFloor|BM_BusyPlayFrameCompose|BM_BusyPlayFrameTick|BM_BusyEngineUpdate|BM_HeadlessBusyMatch|BM_BuiltArchive|BM_Seats' \
  >"$WORK/bench.txt" 2>/dev/null
"$BENCH" --benchmark_color=false --benchmark_filter='BM_SdlPresentChangedFrame' >>"$WORK/bench.txt" 2>/dev/null
"$BENCH" --benchmark_color=false --benchmark_filter='BM_FontRendererMemory' >>"$WORK/bench.txt" 2>/dev/null
# cpu NAME: "<cpu time> <unit>" of the benchmark's line.
cpu() { awk -v n="$1" '$1 ~ "^"n"(/|$)" { print $4, $5; exit }' "$WORK/bench.txt"; }
# counter NAME KEY [FORMAT]: a counter's value (its SI prefix applied, its unit dropped), printed
# with FORMAT (default %.2f); "n/a" when the benchmark did not run.
counter() {
  awk -v n="$1" -v k="$2" -v f="${3:-%.2f}" '
    $1 ~ "^"n"(/|$)" { for (i = 6; i <= NF; ++i) if (index($i, k "=") == 1) {
      v = substr($i, length(k) + 2); sub(/(\/s|s)$/, "", v)
      m = 1; p = substr(v, length(v))
      if (p == "k") m = 1e3; else if (p == "M") m = 1e6; else if (p == "m") m = 1e-3
      else if (p == "u") m = 1e-6; else if (p == "n") m = 1e-9
      if (m != 1) v = substr(v, 1, length(v) - 1)
      printf f "\n", v * m; found = 1; exit } }
    END { if (!found) print "n/a" }' "$WORK/bench.txt"
}

# --- the real game: start-up (several starts: one varies with the X server), each next to a
# start of the floor, a bare SDL program that opens the same window and presents one frame ---
echo "perf: starting the game and the start-up floor..." >&2
STARTS=${PERF_STARTS:-7}
: >"$WORK/startups.txt"
: >"$WORK/floor-startups.txt"
# first-frame FILE: "<wall ms> <CPU ms>" of the startup line in FILE.
first_frame() { awk '/^startup:/ { gsub(/\(/, "", $8); print $2, $8; exit }' "$1"; }
for i in $(seq "$STARTS"); do
  "$FLOOR_STARTUP" 2>"$WORK/floor-startup.err" || true
  first_frame "$WORK/floor-startup.err" >>"$WORK/floor-startups.txt"
  BANGBANG_TRACE_STARTUP=1 "$GAME" --windowed 2>"$WORK/game.err" &
  GAME_PID=$!
  for _ in $(seq 100); do grep -q '^startup:' "$WORK/game.err" && break; sleep 0.05; done
  first_frame "$WORK/game.err" >>"$WORK/startups.txt"
  # The last start stays for the title screen and the match.
  if [ "$i" -lt "$STARTS" ]; then kill "$GAME_PID"; wait "$GAME_PID" 2>/dev/null || true; GAME_PID=; fi
done
# median FILE: the median and range of the wall times, the CPU time of the median start.
median() {
  sort -n "$1" | awk '{ t[NR] = $1; c[NR] = $2 } END { m = int((NR + 1) / 2); print t[m], c[m], t[1], t[NR] }'
}
read -r STARTUP STARTUP_CPU STARTUP_MIN STARTUP_MAX < <(median "$WORK/startups.txt")
read -r FLOOR_STARTUP_MS FLOOR_STARTUP_CPU FLOOR_STARTUP_MIN FLOOR_STARTUP_MAX < <(median "$WORK/floor-startups.txt")
echo "perf: the game at the title screen..." >&2
sleep 1
TITLE_CPU=$(cpu_percent $GAME_PID "$SECS")
TITLE_RSS=$(rss_mib $GAME_PID)

# --- into a match: names, the first level, the start area; both players walk and bomb ---
echo "perf: the game in play..." >&2
WINDOW=$(xdotool search --sync --pid $GAME_PID | head -1)
click() { xdotool mousemove --window "$WINDOW" "$1" "$2" click 1; sleep 0.2; }
click 350 457 && xdotool type --delay 20 "Ann"
click 350 485 && xdotool type --delay 20 "Bob"
click 600 480
xdotool mousemove --window "$WINDOW" 400 300
sleep 0.5
(
  end=$((SECONDS + SECS + 2))
  while [ $SECONDS -lt $end ] && kill -0 $GAME_PID 2>/dev/null; do
    for turn in "Right g" "Down f" "Left d" "Up r"; do
      set -- $turn
      xdotool keydown "$1" keydown "$2" key a key slash 2>/dev/null || true
      sleep 0.4
      xdotool keyup "$1" keyup "$2" 2>/dev/null || true
    done
  done
) &
KEYS_PID=$!
sleep 1
PLAY_CPU=$(cpu_percent $GAME_PID "$SECS")
PLAY_RSS=$(rss_mib $GAME_PID)
PLAY_HWM=$(awk '/^VmHWM:/ { printf "%.1f", $2 / 1024 }' "/proc/$GAME_PID/status")
wait $KEYS_PID 2>/dev/null || true
xdotool mousemove --window "$WINDOW" 400 300 key Escape
for _ in $(seq 50); do kill -0 $GAME_PID 2>/dev/null || break; sleep 0.1; done
wait $GAME_PID 2>/dev/null || true
GAME_PID=

# --- the floor: a bare SDL presenter at the same frame rate ---
echo "perf: the floor presenter..." >&2
"$FLOOR" $((SECS + 3)) 2>"$WORK/floor.err" &
FLOOR_PID=$!
sleep 1
FLOOR_CPU=$(cpu_percent $FLOOR_PID "$SECS")
wait $FLOOR_PID || true
RENDERER=$(awk '/^renderer:/ { print $2 }' "$WORK/floor.err")

# --- the table ---
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2fx", a / b; else print "n/a" }'; }
row() { printf "| %-44s | %-34s | %-30s | %-12s |\n" "$1" "$2" "$3" "$4"; }
echo
row "what" "figure" "floor (same run)" "target"
row "---" "---" "---" "---"
row "compose a busy play frame (drawing)" "$(cpu BM_BusyPlayFrameCompose) = $(counter BM_BusyPlayFrameCompose memcpy_frames)x" "memcpy of 960,000 B: $(cpu BM_FrameMemcpyFloor)" "<= 3x"
row "  the whole play tick (+Update, compare)" "$(cpu BM_BusyPlayFrameTick) = $(counter BM_BusyPlayFrameTick memcpy_frames)x" "same memcpy" "report"
row "present a frame, one row changed ($RENDERER)" "$(cpu BM_SdlPresentChangedFrame/whole:0) = $(counter BM_SdlPresentChangedFrame/whole:0 memcpy_frames)x" "same memcpy" "report"
row "present a whole frame, SDL backend" "$(cpu BM_SdlPresentChangedFrame/whole:1) = $(counter BM_SdlPresentChangedFrame/whole:1 memcpy_frames)x" "same memcpy" "report"
row "load the built archive" "$(cpu BM_BuiltArchiveLoad) = $(counter BM_BuiltArchiveLoad memcpy_inflated %.0f)x" "memcpy of $(counter BM_BuiltArchiveFloorMemcpy inflatedKiB %.0f) KiB: $(cpu BM_BuiltArchiveFloorMemcpy)" "<= 20 ms"
row "one engine Update of the busy match" "$(cpu BM_BusyEngineUpdate) = $(awk -v v="$(counter BM_BusyEngineUpdate per_sprite %.12f)" 'BEGIN { printf "%.0f", v * 1e9 }') ns a sprite" "$(counter BM_BusyEngineUpdate sprites %.0f) sprites" "report"
row "headless busy match, rendering on" "$(counter BM_HeadlessBusyMatch x_realtime %.1f)x real time" "16 ms a frame" ">= 50x"
seats() { for n in 2 3 4; do printf "%s%s" "$(cpu "$1/seats:$n")" "$([ $n = 4 ] || echo " / ")"; done; }
row "match tick, 2 / 3 / 4 scripted players" "$(seats BM_SeatsScriptedTick)" "-" "report"
row "  with hard computers (decisions too)" "$(seats BM_SeatsComputerTick)" "decision $(counter BM_SeatsComputerTick/seats:2 decide_us %.1f) / $(counter BM_SeatsComputerTick/seats:4 decide_us %.1f) us (2 / 4)" "report"
row "CPU at the title screen (Xvfb)" "$TITLE_CPU% of a core" "one core" "<= 1%"
row "CPU in play, 60 fps (Xvfb)" "$PLAY_CPU% = $(ratio "$PLAY_CPU" "$FLOOR_CPU") the floor" "bare presenter: $FLOOR_CPU%" "<= 1.25x"
row "resident memory in play" "$PLAY_RSS MiB (peak $PLAY_HWM)" "renderer $(counter BM_SdlPresentChangedFrame window_and_renderer_MiB %.1f), font $(counter BM_FontRendererMemory font_MiB %.1f) MiB" "<= 64 MiB"
row "start-up to the first presented frame" "median $STARTUP ms of $STARTS ($STARTUP_MIN-$STARTUP_MAX; $STARTUP_CPU ms of CPU) = $(ratio "$STARTUP" "$FLOOR_STARTUP_MS") the floor" "bare SDL window, one frame: median $FLOOR_STARTUP_MS ms ($FLOOR_STARTUP_MIN-$FLOOR_STARTUP_MAX; $FLOOR_STARTUP_CPU ms of CPU)" "<= 50 ms, <= 1.5x"
row "strings rasterised again, busy frame" "$(counter BM_BusyPlayFrameCompose rasterised %.0f)" "-" "0"
