#!/usr/bin/env bash
# The whole game through a real window: installs the build into a staging prefix that the game
# cannot write to, starts a private Xvfb, runs the installed game on it and plays it with real
# X input events: both names typed (the second in Chinese), a level of the player's own folder
# chosen, the match started with the mouse, player one walked, a bomb laid, the explosion waited
# for, F12 pressed on the title screen and during play, and Esc. The game must end with status
# 0, leave no temporary file in the prefix, and its two screenshots must match the headless
# render of the same input: the title screen as the same events draw it, the play screen as the
# replay of the match it recorded (--record) draws it. Its sound goes to SDL's disk driver, and
# the explosion must be heard in what it wrote.
#
#   run_e2e.sh BUILD_DIR E2E_RENDER
#
# Exit status: 0 passed, 77 skipped (no X server could be started), anything else failed.
set -u

build=$1
render=$2

name=e2e
. "$(dirname "$0")/e2e_lib.sh"

e2e_begin bangbang-e2e
e2e_install "$build"
e2e_make_home
pictures=$home/Bilder
# The xdg-user-dirs file names the pictures folder; it does not exist yet (the game makes it).
printf 'XDG_PICTURES_DIR="$HOME/Bilder"\n' >"$home/.config/user-dirs.dirs"
# A level of the player's own, sorting after every level of the game (End chooses it).
cp "$prefix/share/bangbang/Map/Classic.map" "$home/.local/share/bangbang/Map/Yard.map"
e2e_own_home
e2e_start_xvfb
e2e_start_game SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$home/audio.raw" -- \
  --record "$home/match.replay"

# Waits for the n-th screenshot in the pictures folder and prints its path.
shot() {
  local n=$1 files
  for _ in $(seq 50); do
    files=$(ls "$pictures"/bangbang-*.png 2>/dev/null | sort)
    if [ "$(printf '%s\n' "$files" | grep -c .)" -ge "$n" ]; then
      # The newest by name; a second within the same second gets -1 and sorts after.
      printf '%s\n' "$files" | sed -n "${n}p"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# The first box has the focus: both names, the second through a click and in Chinese (xdotool
# maps a spare key code to each character's keysym; SDL turns it into text input).
xdotool type --delay 60 'Alice'
sleep 0.3
xdotool mousemove 400 486 click 1
sleep 0.3
xdotool type --delay 120 '砰砰'
sleep 0.3
# F12 while typing a name is the box's: no screenshot.
xdotool key F12
sleep 0.5
[ -z "$(ls "$pictures" 2>/dev/null)" ] || fail "F12 in a name box took a screenshot"
# The level list: Tab, then End for the last level, the player's own Yard.
xdotool key Tab
sleep 0.2
xdotool key End
sleep 0.3
xdotool key F12
title_shot=$(shot 1) || fail "no screenshot of the title screen"
say "title screenshot: $(basename "$title_shot")"

# Start, walk right until the box at cell 3 of the top row stops player one (Yard is Classic's
# layout), lay a bomb there, walk back to the corner out of the fire's reach, wait for the fire.
xdotool mousemove 600 480 click 1
sleep 0.5
game_running || { cat "$tmp/game.err"; fail "the game ended when the match started"; }
hold g 0.9
hold a 0.25
hold d 0.9
sleep 4.5
xdotool key F12
play_shot=$(shot 2) || fail "no screenshot during play"
say "play screenshot: $(basename "$play_shot")"
cp "$title_shot" "$play_shot" "$tmp/" 2>/dev/null

e2e_end_game

# --- What it played -----------------------------------------------------------------------------
# The explosion, rendered from its installed source, must stand out of the recording: a clear
# correlation where the match exploded (boxes break with it, the music plays under it), twice
# what it reaches anywhere else in the recording.
[ -s "$home/audio.raw" ] || { cat "$tmp/game.err"; fail "the disk audio driver wrote nothing"; }
"$prefix/bin/bangbang-tool" sound find "$home/audio.raw" "$prefix/share/bangbang/Sounds/explosion.txt" \
  >"$tmp/heard.json" 2>"$tmp/heard.err" || { cat "$tmp/heard.err"; fail "bangbang-tool sound find"; }
heard=$(sed -n 's/.*"correlation": *\([0-9.]*\).*/\1/p' "$tmp/heard.json")
elsewhere=$(sed -n 's/.*"elsewhere": *\([0-9.]*\).*/\1/p' "$tmp/heard.json")
say "explosion heard with correlation ${heard:-none} (elsewhere ${elsewhere:-none})"
awk -v c="${heard:-0}" -v e="${elsewhere:-1}" 'BEGIN { exit !(c >= 0.6 && c >= 2 * e) }' ||
  { cat "$tmp/heard.json"; fail "no explosion in the game's sound output"; }

# --- What it left -------------------------------------------------------------------------------
leftovers=$(find "$prefix" -name '*.tmp')
[ -z "$leftovers" ] || fail "temporary files in the prefix: $leftovers"
[ -d "$runtime/bangbang-$player_uid" ] || fail "the unpacked copies did not go to \$XDG_RUNTIME_DIR"
leftovers=$(find "$runtime" -name '*.tmp')
[ -z "$leftovers" ] || fail "temporary files left in the runtime folder: $leftovers"

# --- The pictures against the headless render of the same input -------------------------------
data=$prefix/share/bangbang
usermaps=$home/.local/share/bangbang/Map
"$render" title "$data" "$usermaps" Alice 砰砰 Yard "$title_shot" "$tmp/title-expected.png" ||
  fail "the title screenshot is not the headless render of the same input"
"$render" play "$data" "$usermaps" Alice 砰砰 Yard "$play_shot" "$tmp/play-expected.png" ||
  fail "the play screenshot does not show the match as played"

# The recorded match played back headless: F12 was pressed shortly before Esc, so one of the
# last frames must be the screenshot exactly (FPS counter, cursor, fire, power-ups and all).
replay=$home/match.replay
[ -s "$replay" ] || fail "the game recorded no replay"
frames=$(sed -n '/^frames$/,$p' "$replay" | tail -n +2 | grep -v '^#' | grep -c .)
[ "$frames" -gt 0 ] || fail "the replay holds no frame"
first=$((frames > 150 ? frames - 150 : 0))
mkdir -p "$tmp/replay"
shots=()
candidates=()
for ((frame = first; frame < frames; ++frame)); do
  shots+=(--screenshot "$frame:$tmp/replay/$frame.png")
  candidates+=("$tmp/replay/$frame.png")
done
env -u XDG_DATA_HOME HOME="$home" "$prefix/bin/bangbang-tool" replay "$replay" "${shots[@]}" \
  >"$tmp/replay.out" 2>"$tmp/replay.err" || { cat "$tmp/replay.err"; fail "bangbang-tool replay"; }
"$render" same "$play_shot" "${candidates[@]}" ||
  fail "the play screenshot is none of the frames the replay of the match draws"

say "passed"
exit 0
