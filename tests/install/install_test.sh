#!/usr/bin/env bash
# install_test.sh SOURCE_DIR BUILD_DIR BUILT_EXE WORK_DIR
# The install goes through DESTDIR, so the installed game runs from a folder that is not its
# prefix: it has to find its data beside itself, not through a path fixed at build time.
set -euo pipefail
src=$1 build=$2 built_exe=$3 work=$4
prefix=/opt/caretaker
root=$work/stage$prefix
data=$root/share/caretaker

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Runs the game headless for a few frames from an unrelated working folder; output in $out.
run() {
  local exe=$1
  shift
  out=$(cd "$work/elsewhere" && env -u DISPLAY "$exe" --headless --frames 30 --data-dir "$work/save" "$@" 2>&1) ||
    fail "$exe $* exited with $?: $out"
}

# The line that names the settings file the game read.
read_settings() {
  local file=$1 line
  while IFS= read -r line; do
    [[ $line == *"settings: $file" ]] && return 0
  done <<<"$out"
  fail "expected it to read $file; it printed: $out"
}

rm -rf "$work"
mkdir -p "$work/elsewhere"
DESTDIR=$work/stage cmake --install "$build" --prefix "$prefix" >/dev/null

# Exactly the game: no libraries, test programs or headers.
expected=$(bash "$(dirname "$0")/expected_files.sh" "$src" bin)
got=$(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
[[ $got == "$expected" ]] || fail "installed files differ:$(diff <(echo "$expected") <(echo "$got"))"
[[ -x $root/bin/caretaker ]] || fail "the installed game is not executable"
desktop-file-validate "$root/share/applications/caretaker.desktop" || fail "desktop entry rejected"
grep -qx "Icon=caretaker" "$root/share/applications/caretaker.desktop" || fail "entry names another icon"
grep -qx "Exec=caretaker" "$root/share/applications/caretaker.desktop" || fail "entry starts another program"

run "$root/bin/caretaker"
read_settings "$data/settings.ini"

printf 'test_mode = false\n' >"$work/mine.ini"
run "$root/bin/caretaker" --settings "$work/mine.ini"
read_settings "$work/mine.ini"

# The build tree keeps the same layout.
run "$built_exe"
read_settings "$(cd "$(dirname "$built_exe")/.." && pwd)/share/caretaker/settings.ini"

# The models come from the install too (the gameplay scene loads them).
run "$root/bin/caretaker" --scene 06_GamePlay
grep -qF "models: reading $data/models" <<<"$out" || fail "expected it to read the models in $data/models: $out"

# A missing sound file: one line names it, and the game plays on.
rm "$data/audio/effects/ButtonClick.ogg"
run "$root/bin/caretaker"
lines=$(grep -c "ButtonClick.ogg" <<<"$out" || true)
[[ $lines == 1 ]] || fail "expected one line about the missing click, got $lines: $out"

# A missing data file: the game still runs on its defaults, with one line saying where it looked.
rm "$data/settings.ini"
run "$root/bin/caretaker"
lines=$(grep -c "settings" <<<"$out" || true)
[[ $lines == 1 ]] || fail "expected one settings line, got $lines: $out"
grep -qF "$data/settings.ini not found" <<<"$out" || fail "the line does not name $data/settings.ini: $out"

rm -rf "$work"
echo "install: ok"
