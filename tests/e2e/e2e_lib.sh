# Helpers of the end-to-end scripts, sourced by them: a private temporary folder cleaned up on
# every way out, the build installed into a staging prefix the game cannot write to, a home for
# the player (who is nobody when the script runs as root), a private Xvfb, and the installed game
# started on it, held keys and its exit awaited.
#
# A script sets `name` (for its messages) and calls, in order: e2e_begin, e2e_install,
# e2e_make_home (then adds its own files under $home), e2e_own_home, e2e_start_xvfb, then
# e2e_start_game / e2e_end_game as often as it likes. Skips exit with status $skip (77).

skip=77
xvfb_pid=""
game_pid=""

say() { printf '%s: %s\n' "$name" "$*"; }
fail() { say "FAILED: $*"; exit 1; }

e2e_cleanup() {
  # Every way out: the game and the X server go, and the staging folder with them.
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  [ -n "$game_pid" ] && wait "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null
  chmod -R u+w "$tmp" 2>/dev/null
  if [ -n "${BB_E2E_KEEP:-}" ]; then say "kept $tmp"; else rm -rf "$tmp"; fi
}

# e2e_begin PREFIX: the temporary folder $tmp (a new one under /tmp named PREFIX.XXXXXX), the
# tools checked; skips when Xvfb is not installed.
e2e_begin() {
  # As root the game runs as nobody (below), who must reach the folder: /tmp then, whatever TMPDIR.
  local base=${TMPDIR:-/tmp}
  [ "$(id -u)" = 0 ] && base=/tmp
  tmp=$(mktemp -d "$base/$1.XXXXXX") || fail "no temporary folder"
  trap e2e_cleanup EXIT
  trap 'exit 1' INT TERM HUP
  local tool
  for tool in xdotool xauth mcookie cmake; do
    command -v "$tool" >/dev/null || fail "$tool is missing (make test installs the test packages)"
  done
  if ! command -v Xvfb >/dev/null; then
    say "SKIPPED: Xvfb is not installed"
    exit $skip
  fi
}

# e2e_install BUILD_DIR: the build installed into the read-only $prefix; $as_player runs a
# command as the player, for whom the prefix is read-only as for any player of a system-wide
# install (root writes anywhere whatever the modes say, so as root the player is nobody).
e2e_install() {
  prefix=$tmp/prefix
  env -u DESTDIR cmake --install "$1" --prefix "$prefix" >"$tmp/install.log" 2>&1 ||
    { cat "$tmp/install.log"; fail "cmake --install into the staging prefix"; }
  local file
  for file in bin/bangbang bin/bangbang-tool share/bangbang/Data/gameRes.Dat \
              share/bangbang/Map/Classic.map share/bangbang/icon.png \
              share/applications/bangbang.desktop share/man/man6/bangbang.6 \
              share/icons/hicolor/48x48/apps/bangbang.png; do
    [ -e "$prefix/$file" ] || fail "the install left out $file"
  done
  chmod -R a-w "$prefix"
  as_player=()
  player_uid=$(id -u)
  if [ "$player_uid" = 0 ]; then
    command -v setpriv >/dev/null || fail "setpriv is missing (util-linux)"
    player_uid=65534
    as_player=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
  fi
}

# The player's $home (with .config and the level folder) and $runtime folder.
e2e_make_home() {
  home=$tmp/home
  runtime=$tmp/runtime
  mkdir -p "$home/.config" "$home/.local/share/bangbang/Map" "$runtime"
  chmod 755 "$tmp"
  chmod 700 "$runtime"
}

# Hands $home and $runtime, with all the script put there, to the player.
e2e_own_home() {
  if [ "$player_uid" != "$(id -u)" ]; then
    chown -R "$player_uid:$player_uid" "$home" "$runtime"
  fi
}

# A private X server; exports DISPLAY and XAUTHORITY. Skips when it cannot start.
e2e_start_xvfb() {
  local cookie
  cookie=$(mcookie)
  # The server takes every cookie in its file whatever the display number; the client's file
  # is written once the server has chosen its number.
  : >"$tmp/server.auth"
  xauth -q -f "$tmp/server.auth" add :0 . "$cookie" || fail "xauth"
  Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp -auth "$tmp/server.auth" \
    3>"$tmp/display" >"$tmp/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$tmp/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -s "$tmp/display" ]; then
    cat "$tmp/xvfb.log"
    say "SKIPPED: Xvfb could not start"
    exit $skip
  fi
  display=:$(tr -d '[:space:]' <"$tmp/display")
  xauthority=$tmp/client.auth
  : >"$xauthority"
  xauth -q -f "$xauthority" add "$display" . "$cookie" || fail "xauth for $display"
  chmod 644 "$xauthority"
  export DISPLAY=$display XAUTHORITY=$xauthority LC_ALL=C.UTF-8
  say "Xvfb on $display"
}

game_running() { kill -0 "$game_pid" 2>/dev/null; }

# e2e_start_game [VAR=VALUE...] -- [ARG...]: the installed game as the player, in a clean
# environment (silent: SDL's dummy sound driver) plus the given variables, which win over it,
# with the arguments; waits for its window ($window) and its first frames. Its output goes to $tmp/game.out and $tmp/game.err.
e2e_start_game() {
  local vars=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    vars+=("$1")
    shift
  done
  [ $# -gt 0 ] && shift
  "${as_player[@]}" env -i PATH=/usr/bin:/bin HOME="$home" DISPLAY="$display" \
    XAUTHORITY="$xauthority" XDG_RUNTIME_DIR="$runtime" SDL_VIDEODRIVER=x11 \
    SDL_AUDIODRIVER=dummy LANG=C.UTF-8 "${vars[@]}" \
    ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS"} ${LSAN_OPTIONS:+LSAN_OPTIONS="$LSAN_OPTIONS"} \
    ${UBSAN_OPTIONS:+UBSAN_OPTIONS="$UBSAN_OPTIONS"} \
    "$prefix/bin/bangbang" "$@" >"$tmp/game.out" 2>"$tmp/game.err" &
  game_pid=$!
  window=""
  local status started=$SECONDS
  # A minute: a sanitizer build on a busy machine has been seen to take over 15 s.
  for _ in $(seq 600); do
    if ! game_running; then
      wait "$game_pid"
      status=$?
      game_pid=""
      cat "$tmp/game.out" "$tmp/game.err" "$tmp/xvfb.log"
      fail "the game ended at start-up with status $status"
    fi
    window=$(xdotool search --pid "$game_pid" 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { e2e_describe_game; fail "no game window within 60 s"; }
  say "game window after $((SECONDS - started)) s"
  sleep 1  # the first frames
}

# What the game printed, what it is waiting in, and the X server's windows: for a start that hangs.
e2e_describe_game() {
  cat "$tmp/game.out" "$tmp/game.err" "$tmp/xvfb.log"
  say "game process: $(tr '\0' ' ' <"/proc/$game_pid/cmdline" 2>/dev/null)"
  grep -E '^(State|Threads):' "/proc/$game_pid/status" 2>/dev/null
  local task
  for task in /proc/"$game_pid"/task/*; do
    say "thread $(cat "$task/comm" 2>/dev/null) waits in $(cat "$task/wchan" 2>/dev/null)"
  done
  say "windows: $(xdotool search --name . 2>/dev/null | tr '\n' ' ')"
}

# One key held long enough for the game's once-a-frame keyboard snapshot to see it.
hold() {
  xdotool keydown "$1"
  sleep "$2"
  xdotool keyup "$1"
  sleep 0.1
}

# Esc, then the game must end within 10 s with status 0 and no error on stderr.
e2e_end_game() {
  xdotool key Escape
  for _ in $(seq 100); do
    game_running || break
    sleep 0.1
  done
  game_running && fail "the game is still running 10 s after Esc"
  wait "$game_pid"
  local status=$?
  game_pid=""
  [ "$status" = 0 ] || { cat "$tmp/game.err"; fail "exit status $status after Esc, not 0"; }
  grep -q "error" "$tmp/game.err" && { cat "$tmp/game.err"; fail "the game reported an error"; }
  return 0
}
