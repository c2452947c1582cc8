#!/usr/bin/env bash
# "make package": the Debian package of a configured build tree, made by CPack
# (cmake/package.cmake), then checked with lintian: any error fails, the warnings are shown.
# Prints the package's path last.
#
#   scripts/package.sh BUILD
set -euo pipefail
build=$1
(cd "$build" && cpack -G DEB >cpack.log) || { cat "$build/cpack.log"; exit 1; }
deb=$(ls -t "$build"/package/*.deb | head -1)
lintian --fail-on error "$deb"
echo "package: $deb"
