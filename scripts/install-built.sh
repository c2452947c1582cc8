#!/usr/bin/env bash
# Installs what a build tree holds ("make install", "make install-built"): cmake --install with the
# binaries stripped, into PREFIX (under DESTDIR when one is given), and every file written added to
# LIST (with DESTDIR in front), which "make uninstall" reads. Nothing is built here.
# Run as root ("sudo make install"), the files it writes into the build tree (CMake's
# install_manifest.txt, the list when it lives there) are handed to the tree's owner, so that the
# user's next build finds nothing of root's in it.
#
#   scripts/install-built.sh BUILD PREFIX DESTDIR LIST
set -euo pipefail
build=$1 prefix=$2 destdir=$3 list=$4
if [[ ! -f "$build/cmake_install.cmake" ]]; then
  echo "install: $build holds no build (make install makes one)" >&2
  exit 1
fi
DESTDIR="$destdir" cmake --install "$build" --prefix "$prefix" --strip
manifest=$build/install_manifest.txt

merged=$(mktemp)
trap 'rm -f "$merged"' EXIT
{
  [[ ! -f "$list" ]] || cat "$list"
  sed "s|^|$destdir|" "$manifest"
  echo
} | grep -v '^$' | sort -u >"$merged"
mkdir -p "$(dirname "$list")"
cat "$merged" >"$list"  # in place: a list that is there keeps its owner

if [[ $(id -u) -eq 0 ]]; then
  owner=$(stat -c %u:%g "$build")
  chown "$owner" "$manifest"
  case "$(realpath "$list")" in
    "$(realpath "$build")"/*) chown "$owner" "$list" ;;
  esac
fi
