#!/usr/bin/env bash
# One headless match of the real game under valgrind's memcheck, from the title screen through
# play to the result screen and out: fails on any invalid access, use of uninitialised memory
# or leak (definitely or indirectly lost).
#
#   scripts/valgrind/run_valgrind.sh [BUILD] [MATCHES]    (default: build, 1)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
matches=${2:-1}

[[ -f "$build/CMakeCache.txt" ]] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target bangbang-soak game-data >/dev/null

valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite,indirect,possible \
  --errors-for-leak-kinds=definite,indirect --track-origins=yes --error-exitcode=1 \
  --suppressions=scripts/valgrind/libraries.supp \
  "$build/bangbang-soak" --data "$build" --matches "$matches" --frames 1000000 --every 500
