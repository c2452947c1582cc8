#!/usr/bin/env bash
# Makes the English pictures in docs/en again, with ordinary names (Ann and Bob): the title and
# the screens its keys open, the play screen and its pause come from the fit test's docs walk
# (BANGBANG_DOCS_SHOTS), the result from a whole match in the simulator (Ann the computer, Bob
# pressing random keys), drawn in English. (The fit test's own pictures,
# BANGBANG_FIT_SHOTS, carry its longest names.)
# Look at every picture before committing it.
#   scripts/docs-pictures.sh [BUILD_DIR]   (default: build; it must hold a built test-app,
#                                           bangbang-tool and the English Data/en/gameRes.Dat)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
tool=$build/bangbang-tool
for need in "$tool" "$build/tests/test-app" "$build/Data/gameRes.Dat" "$build/Data/en/gameRes.Dat"; do
  if [[ ! -e "$need" ]]; then
    echo "docs-pictures: $build holds no $need (make build makes it)" >&2
    exit 1
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The title, network, options, seats and rules screens, the play screen and the pause.
BANGBANG_DOCS_SHOTS=$work "$build/tests/test-app" \
  --gtest_filter='Catalogues/TextFitTest.TheManualsPictures/en' >/dev/null
for picture in title network options seats rules play pause; do
  cp "$work/$picture.png" "docs/en/$picture.png"
  echo "docs/en/$picture.png"
done

# A match to its end, and the result screen a few frames after its last.
printf 'language = en\n' >"$work/settings.conf"
sim=("$tool" sim --level Classic --names Ann,Bob --settings "$work/settings.conf"
  --p1 computer:hard --p2 random --seed 7)
last=$("${sim[@]}" --until-result | sed -n 's/.*"frame": *\([0-9]*\).*/\1/p' | tail -1)
if [[ -z "$last" ]]; then
  echo "docs-pictures: the match gave no result" >&2
  exit 1
fi
result=$((last + 5))
"${sim[@]}" --frames $((result + 1)) --screenshot "$result:docs/en/result.png" >/dev/null
echo "docs/en/result.png (frame $result)"
