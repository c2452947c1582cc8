#!/usr/bin/env bash
# A key binding made on the options screen of the real game, kept across a restart: the
# installed game runs under a private Xvfb with its own XDG_CONFIG_HOME; real X key presses open
# the options screen (F2), bind W to player one's "right" and leave; a match is then played with
# W, and the replay the game recorded (--record) must show player one walking right. The game is
# started again: the settings file still holds the binding, and W still walks player one right.
#
#   run_options_e2e.sh BUILD_DIR
#
# Exit status: 0 passed, 77 skipped (no X server could be started), anything else failed.
set -u

build=$1

name=e2e-options
. "$(dirname "$0")/e2e_lib.sh"

e2e_begin bangbang-e2e-options
e2e_install "$build"
e2e_make_home
config=$home/config
settings=$config/bangbang/settings.conf
mkdir -p "$config"
e2e_own_home
e2e_start_xvfb

# Names typed, the first level, the match started with the mouse, W held, Esc.
play_with_w() {
  xdotool type --delay 60 'Ann'
  sleep 0.2
  xdotool mousemove 400 486 click 1
  sleep 0.2
  xdotool type --delay 60 'Bob'
  sleep 0.2
  xdotool mousemove 600 480 click 1
  sleep 0.5
  game_running || { cat "$tmp/game.err"; fail "the game ended when the match started"; }
  hold w 0.6
  sleep 0.3
  e2e_end_game
}

# Player one's x in every state line of the recorded match: it must grow (the figure walked
# right); G, the default key, was never pressed.
check_walked_right() {
  local replay=$1 xs first last
  [ -s "$replay" ] || fail "the game recorded no replay"
  env -u XDG_DATA_HOME HOME="$home" "$prefix/bin/bangbang-tool" replay "$replay" \
    --state-every 1 >"$tmp/replay.out" 2>"$tmp/replay.err" ||
    { cat "$tmp/replay.err"; fail "bangbang-tool replay"; }
  xs=$(sed -E 's/.*"players":\[\{"x":([0-9.]+),.*/\1/' "$tmp/replay.out")
  first=$(printf '%s\n' "$xs" | head -n 1)
  last=$(printf '%s\n' "$xs" | sort -n | tail -n 1)
  awk -v a="$first" -v b="$last" 'BEGIN { exit !(b >= a + 20) }' ||
    fail "player one did not walk right with W (x from $first to at most $last)"
  say "W walked player one from x $first to $last"
}

# --- The first run: bind W on the options screen, then play with it -----------------------------
e2e_start_game XDG_CONFIG_HOME="$config" -- --record "$home/first.replay"
[ -e "$settings" ] && fail "a settings file exists before anything was changed"
xdotool key F2
sleep 0.3
# The rows start with player one's up, down, left, right.
for key in Down Down Down Return; do
  xdotool key "$key"
  sleep 0.2
done
xdotool key w
sleep 0.3
xdotool key Escape  # leaves the options screen, not the game
sleep 0.3
game_running || { cat "$tmp/game.err"; fail "Esc on the options screen ended the game"; }
grep -qx 'keys.player1.right = W' "$settings" 2>/dev/null ||
  { cat "$settings" "$tmp/game.err"; fail "the settings file does not hold keys.player1.right = W"; }
play_with_w
check_walked_right "$home/first.replay"

# --- The second run: the binding is still there --------------------------------------------------
cp "$settings" "$tmp/settings.before"
e2e_start_game XDG_CONFIG_HOME="$config" -- --record "$home/second.replay"
play_with_w
check_walked_right "$home/second.replay"
cmp -s "$settings" "$tmp/settings.before" || fail "the settings file changed though nothing did"
[ -e "$settings.bak" ] && fail "the settings file was taken for damaged ($settings.bak)"

say "passed"
exit 0
