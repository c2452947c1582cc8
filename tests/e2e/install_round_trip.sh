#!/usr/bin/env bash
# make install-built / make uninstall into a staging folder: everything lands where the game and
# the desktop look for it, the staged game runs, two installs are both recorded, and uninstall
# removes exactly what was installed: the player's own file in share/bangbang/Map and another
# program in bin/ stay, the game's emptied folders go, a second uninstall refuses.
#
#   install_round_trip.sh SOURCE_DIR BUILD_DIR
set -u

source_dir=$1
build=$2

say() { printf 'install: %s\n' "$*"; }
fail() { say "FAILED: $*"; exit 1; }

tmp=$(mktemp -d "${TMPDIR:-/tmp}/bangbang-install.XXXXXX") || fail "no temporary folder"
trap 'rm -rf "$tmp"' EXIT
stage=$tmp/stage
list=$tmp/installed-files.txt
make_install() {  # PREFIX
  make -s --no-print-directory -C "$source_dir" install-built BUILD="$build" DESTDIR="$stage" \
    PREFIX="$1" INSTALLED_LIST="$list" >"$tmp/make.log" 2>&1 || { cat "$tmp/make.log"; fail "make install-built PREFIX=$1"; }
}
make_uninstall() {
  make -s --no-print-directory -C "$source_dir" uninstall BUILD="$build" INSTALLED_LIST="$list" >"$tmp/make.log" 2>&1
}

mkdir -p "$stage/usr/bin"
echo "someone else's" >"$stage/usr/bin/other-program"

make_install /usr
expected=(bin/bangbang bin/bangbang-tool share/bangbang/Data/gameRes.Dat share/bangbang/icon.png
          share/applications/bangbang.desktop share/metainfo/org.pengpengwu.bangbang.metainfo.xml
          share/man/man6/bangbang.6 share/man/man6/bangbang-tool.6)
for map in "$build"/Map/*.map; do expected+=("share/bangbang/Map/$(basename "$map")"); done
for sound in "$build"/Sounds/*.txt "$build"/Music/*.txt; do
  expected+=("share/bangbang/$(basename "$(dirname "$sound")")/$(basename "$sound")")
done
for size in 16 32 48 64 128 256; do expected+=("share/icons/hicolor/${size}x${size}/apps/bangbang.png"); done
for catalogue in "$build"/locale/*/LC_MESSAGES/bangbang.mo; do
  expected+=("share/locale/${catalogue#"$build"/locale/}")
  language=${catalogue#"$build"/locale/}
  expected+=("share/bangbang/Data/${language%%/*}/gameRes.Dat")
done
for file in "${expected[@]}"; do
  [ -f "$stage/usr/$file" ] || fail "missing $file"
  grep -qxF "$stage/usr/$file" "$list" || fail "$file is not in the list of installed files"
done
[ "$(grep -c . "$list")" = "${#expected[@]}" ] || { cat "$list"; fail "the list holds other files"; }
[ -x "$stage/usr/bin/bangbang" ] || fail "the game is not executable"
"$stage/usr/bin/bangbang" --version | grep -q '^bangbang ' || fail "the staged game does not run"
"$stage/usr/bin/bangbang" --help | grep -q 'share/bangbang' || fail "--help does not name the folders"
grep -qx 'Exec=bangbang' "$stage/usr/share/applications/bangbang.desktop" || fail "desktop entry"
grep -qx 'Icon=bangbang' "$stage/usr/share/applications/bangbang.desktop" || fail "desktop entry icon"
if command -v groff >/dev/null; then
  for page in bangbang.6 bangbang-tool.6; do
    warnings=$(groff -k -t -man -Tutf8 -ww -z "$source_dir/docs/$page" 2>&1)
    [ -z "$warnings" ] || fail "the manual page $page has faults: $warnings"
  done
fi

# A second prefix: both installs are in the list.
make_install /opt/bb
grep -qxF "$stage/opt/bb/bin/bangbang" "$list" || fail "the second install is not recorded"
grep -qxF "$stage/usr/bin/bangbang" "$list" || fail "the first install was dropped from the list"

echo "my level" >"$stage/usr/share/bangbang/Map/Mine.map"
make_uninstall || { cat "$tmp/make.log"; fail "make uninstall"; }
for file in "${expected[@]}"; do
  [ ! -e "$stage/usr/$file" ] || fail "$file is still there"
  [ ! -e "$stage/opt/bb/$file" ] || fail "/opt/bb/$file is still there"
done
[ -f "$stage/usr/share/bangbang/Map/Mine.map" ] || fail "uninstall removed the player's own file"
[ -f "$stage/usr/bin/other-program" ] || fail "uninstall removed another program"
[ ! -e "$stage/usr/share/bangbang/Data" ] || fail "the emptied Data folder is still there"
[ ! -e "$stage/opt/bb/share/bangbang" ] || fail "the emptied share/bangbang is still there"
[ -d "$stage/opt/bb/bin" ] || fail "uninstall removed the shared bin folder"
[ ! -e "$list" ] || fail "the list outlived the uninstall"
if make_uninstall; then fail "a second uninstall did not refuse"; fi
grep -q 'nothing was installed' "$tmp/make.log" || { cat "$tmp/make.log"; fail "the refusal does not say why"; }

say "passed"
