#!/usr/bin/env bash
# package_test.sh SOURCE_DIR BUILD_DIR BUILT_EXE WORK_DIR
# Builds the Debian package as scripts/package does, unpacks it into a scratch root and checks it
# the way Debian and software centres do: the files where the policy puts them, lintian with no
# error or warning, the AppStream metainfo and the menu entry valid, one version everywhere, and
# the unpacked game runs.
set -euo pipefail
src=$1 build=$2 built_exe=$3 work=$4
here=$(dirname "$0")

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

rm -rf "$work"
mkdir -p "$work/elsewhere"
cpack --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1 || fail "cpack: $(cat "$work/cpack.log")"

version=$("$built_exe" --version)
version=${version#caretaker }
[[ -n $version && $version =~ ^[0-9][A-Za-z0-9.+~]*$ ]] || fail "--version gives no Debian version: '$version'"
deb=$work/pkg/caretaker_${version}_amd64.deb
[[ -f $deb ]] || fail "expected $deb; cpack made: $(ls "$work/pkg")"
[[ $(dpkg-deb -f "$deb" Version) == "$version" ]] || fail "the package says version $(dpkg-deb -f "$deb" Version)"
[[ $(dpkg-deb -f "$deb" Section) == games ]] || fail "section $(dpkg-deb -f "$deb" Section)"

# Every file under /usr, the program in /usr/games as the games section asks.
expected=$(bash "$here/expected_files.sh" "$src" games | sed 's|^|usr/|')
got=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||' | LC_ALL=C sort)
[[ $got == "$expected" ]] || fail "package files differ:$(diff <(echo "$expected") <(echo "$got"))"

# Debian's own checker: nothing above the informational level. It exits 1 on errors, higher
# when it could not check at all.
rc=0
lintian --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || rc=$?
((rc <= 1)) || fail "lintian could not run ($rc): $(cat "$work/lintian.log")"
if grep -E '^(E|W): ' "$work/lintian.log"; then
  fail "lintian reports errors or warnings (above)"
fi

root=$work/root
dpkg-deb -x "$deb" "$root"
appstreamcli validate --no-net --explain "$root/usr/share/metainfo/com.caretaker.game.metainfo.xml" ||
  fail "AppStream metainfo rejected"
release=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$root/usr/share/metainfo/com.caretaker.game.metainfo.xml")
[[ $release == "$version" ]] || fail "metainfo release '$release', program $version"
grep -qx '<launchable type="desktop-id">caretaker.desktop</launchable>' <(sed 's/^ *//' \
  "$root/usr/share/metainfo/com.caretaker.game.metainfo.xml") || fail "metainfo launches another entry"
desktop-file-validate "$root/usr/share/applications/caretaker.desktop" || fail "desktop entry rejected"
zcat "$root/usr/share/doc/caretaker/changelog.gz" | head -1 | grep -qF "caretaker ($version) " ||
  fail "the changelog's newest entry is not $version"
zcat "$root/usr/share/man/man6/caretaker.6.gz" | grep -q "^\.TH CARETAKER 6 .*\"caretaker $version\"" ||
  fail "the manual page names another version"

# Every screenshot the metainfo lists is one the game took, kept in dist/screenshots/.
while read -r shot; do
  file=$src/dist/screenshots/$shot
  [[ -f $file ]] || fail "metainfo lists $shot, which is not in dist/screenshots/"
  [[ $(file -b "$file") == "PNG image data, 1280 x 720,"* ]] || fail "$shot is not a 1280x720 PNG: $(file -b "$file")"
done < <(sed -n 's|.*<image[^>]*>https://[^<]*/screenshots/\([^<]*\)</image>.*|\1|p' \
  "$root/usr/share/metainfo/com.caretaker.game.metainfo.xml")

# The unpacked game runs from its scratch root and reads the settings it carries.
exe=$root/usr/games/caretaker
[[ $("$exe" --version) == "caretaker $version" ]] || fail "the packaged game says $("$exe" --version)"
out=$(cd "$work/elsewhere" && env -u DISPLAY "$exe" --headless --frames 30 --data-dir "$work/save" 2>&1) ||
  fail "the packaged game exited with $?: $out"
grep -qF "settings: $root/usr/share/caretaker/settings.ini" <<<"$out" || fail "it read other settings: $out"

rm -rf "$work"
echo "package: ok ($version)"
