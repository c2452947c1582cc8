#!/usr/bin/env bash
# Makes the manual's pictures of the extended power-ups and of sudden death again, from the
# level, input scripts and frames kept in docs/shots (docs/shots/pictures.tsv says which): every
# picture is the frame of a headless match the simulator plays under the rules the list gives,
# saved as docs/<picture>. Run it after a change to the art, the play screen or the rules' play,
# and look at each picture before committing it.
#   scripts/powerup-pictures.sh [BUILD_DIR]   (default: build; it must hold a built bangbang-tool
#                                              and Data/gameRes.Dat)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
tool=$build/bangbang-tool
if [[ ! -x "$tool" || ! -f "$build/Data/gameRes.Dat" ]]; then
  echo "powerup-pictures: $build holds no built game (make build makes one)" >&2
  exit 1
fi

# The simulator reads a data folder: the built archive and the level, nothing else.
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
mkdir -p "$data/Data" "$data/Map"
cp "$build/Data/gameRes.Dat" "$data/Data/"
"$tool" map build docs/shots/Workshop.txt "$data/Map/Workshop.map"

while IFS=$'\t' read -r name input frame rolls rules picture; do
  [[ -z "$name" || "$name" == \#* ]] && continue
  if [[ -z "$picture" || "$picture" == */* || "$input" == */* ]]; then
    echo "powerup-pictures: $name: the input and the picture are file names in docs/shots and docs" >&2
    exit 1
  fi
  "$tool" sim --data "$data" --level Workshop --names Ann,Bob --rules "$rules" \
    --input "docs/shots/$input" --rolls "$rolls" --frames $((frame + 1)) \
    --screenshot "$frame:docs/$picture" >/dev/null
  echo "docs/$picture ($name): frame $frame"
done <docs/shots/pictures.tsv
