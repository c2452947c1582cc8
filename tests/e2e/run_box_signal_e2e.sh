#!/usr/bin/env bash
# A message box does not keep the real game from ending: the installed game runs under a private
# Xvfb, the start button is clicked with no names typed (the game says so in a box), and while
# the box is up the game is sent SIGTERM, then (started again) SIGINT. Each time it must end
# within 5 s, with status 0 as when its window is closed.
#
#   run_box_signal_e2e.sh BUILD_DIR
#
# Exit status: 0 passed, 77 skipped (no X server could be started), anything else failed.
set -u

build=$1

name=e2e-box-signal
. "$(dirname "$0")/e2e_lib.sh"

e2e_begin bangbang-e2e-box-signal
e2e_install "$build"
e2e_make_home
e2e_own_home
e2e_start_xvfb
# Job control: a script's background commands would otherwise start with SIGINT ignored, as a
# game started from a terminal never does.
set -m

for signal in TERM INT; do
  e2e_start_game -- --windowed
  xdotool mousemove 600 480 click 1
  sleep 1
  game_running || { cat "$tmp/game.err"; fail "the game ended when its box came up"; }
  # A box that could not be shown is told on stderr instead: then there was nothing to test.
  grep -q "请输入" "$tmp/game.err" && { cat "$tmp/game.err"; fail "the box was not shown"; }
  kill -s "$signal" "$game_pid"
  for _ in $(seq 50); do
    game_running || break
    sleep 0.1
  done
  game_running && fail "the game is still running 5 s after SIG$signal with its box up"
  wait "$game_pid"
  status=$?
  game_pid=""
  [ "$status" = 0 ] || { cat "$tmp/game.err"; fail "exit status $status after SIG$signal, not 0"; }
  say "SIG$signal ended the game with its box up"
done

say "passed"
exit 0
