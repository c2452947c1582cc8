#!/usr/bin/env bash
# Checks the tree's C++ sources against the repository's .clang-format: prints each file that
# clang-format would change and exits 1 when there is any (0 when all are formatted, 2 when
# clang-format is missing). Reformat a listed file with: clang-format -i FILE
# usage: scripts/check-format.sh [FILE...]   (default: every tracked .cpp and .h file)
# The clang-format program can be chosen with CLANG_FORMAT=clang-format-14.
set -euo pipefail
cd "$(dirname "$0")/.."
CLANG_FORMAT=${CLANG_FORMAT:-clang-format}
if ! command -v "$CLANG_FORMAT" >/dev/null; then
  echo "check-format: $CLANG_FORMAT is missing (apt-get install clang-format)" >&2
  exit 2
fi

if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
fi

unformatted=0
for file in "${files[@]}"; do
  if ! "$CLANG_FORMAT" --style=file --dry-run --Werror "$file" >/dev/null 2>&1; then
    echo "$file"
    unformatted=$((unformatted + 1))
  fi
done
if [ "$unformatted" -gt 0 ]; then
  echo "check-format: $unformatted of ${#files[@]} files differ from .clang-format" >&2
  exit 1
fi
