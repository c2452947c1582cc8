#!/bin/bash
# Four headless peers of the built tool on 127.0.0.1, each its own process: the host plays seat
# one with --seats 4 and gives seat four to the computer, two joiners take seats two and three
# in the order they join, all playing the host's rules. Every side prints the state lines of its
# confirmed ticks; the last lines must be the same on every side (the rounds in them too), and
# the host's replay must play offline to it.
set -u
name=net_mesh
build=$1
tool=$build/bangbang-tool
tmp=$(mktemp -d /tmp/bb-net-mesh.XXXXXX)
trap 'kill $(jobs -p) 2>/dev/null; [ -n "${BB_E2E_KEEP:-}" ] || rm -rf "$tmp"' EXIT
fail() { printf '%s: FAILED: %s\n' "$name" "$*"; exit 1; }

export HOME=$tmp/home XDG_DATA_HOME=$tmp/home/data
mkdir -p "$HOME"
port=$((20000 + $$ % 20000))
frames=240
"$tool" sim --data "$build" --net host:$port --level Cross --names Ann --seats 4 \
  --p4 computer:easy --rules rounds=2,time=60,hp_cap=20 --frames $frames --record "$tmp/host.replay" >"$tmp/host.out" 2>"$tmp/host.err" &
host=$!
sleep 0.5
"$tool" sim --data "$build" --net join:127.0.0.1:$port --names Bob --frames $frames \
  >"$tmp/join1.out" 2>"$tmp/join1.err" &
join1=$!
sleep 0.5
"$tool" sim --data "$build" --net join:127.0.0.1:$port --names Cy --frames $frames \
  >"$tmp/join2.out" 2>"$tmp/join2.err" &
join2=$!
for pid in $host $join1 $join2; do
  wait $pid || fail "a peer ended with status $? ($(cat "$tmp"/*.err))"
done
last=$(tail -n 1 "$tmp/host.out")
[ -n "$last" ] || fail "the host printed no state"
for side in join1 join2; do
  [ "$(tail -n 1 "$tmp/$side.out")" = "$last" ] || fail "$side ended elsewhere than the host"
done
# Four players in the state, the last confirmed tick the one asked for.
players=$(printf '%s' "$last" | grep -o '"hitPoints"' | wc -l)
[ "$players" = 4 ] || fail "$players players in the state, not 4"
printf '%s' "$last" | grep -q '"round":1,"roundWins":\[0,0,0,0\]' ||
  fail "the host's rules are not in the state: $last"
printf '%s' "$last" | grep -q "\"frame\":$((frames - 1))," || fail "the last state is not of frame $((frames - 1))"
# The host's replay of four seats plays offline to the same players.
[ -s "$tmp/host.replay" ] || fail "the host kept no replay"
offline=$("$tool" replay "$tmp/host.replay" --data "$build" | tail -n 1)
[ "$(printf '%s' "$offline" | grep -o '"players":\[[^]]*\]')" = \
  "$(printf '%s' "$last" | grep -o '"players":\[[^]]*\]')" ] ||
  fail "the host's replay plays offline to other players"
printf '%s: every side ended in the same state\n' "$name"
