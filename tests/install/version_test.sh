#!/usr/bin/env bash
# version_test.sh SOURCE_DIR WORK_DIR
# The version cmake/Version.cmake reads from a repository: untagged, on a tag, after a tag, a
# shallow clone, and a tree without history (a tarball), each configured from scratch.
set -euo pipefail
src=$1 work=$2

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Configures a project that only reads the version; prints it.
version_of() {
  local tree=$1
  rm -rf "$tree/build"
  cmake -S "$tree" -B "$tree/build" 2>&1 | sed -n 's/^-- Caretaker version \([^ ]*\) (\(.*\))$/\1 \2/p'
}

rm -rf "$work"
mkdir -p "$work/repo/cmake" "$work/repo/dist"
cp "$src/cmake/Version.cmake" "$work/repo/cmake/"
cp "$src/dist/changelog" "$work/repo/dist/"
printf 'cmake_minimum_required(VERSION 3.20)\nproject(v VERSION 0.1.0 LANGUAGES NONE)\ninclude(cmake/Version.cmake)\n' \
  >"$work/repo/CMakeLists.txt"
printf 'build/\n' >"$work/repo/.gitignore"

git_in() { git -C "$work/repo" -c user.name=t -c user.email=t@t.invalid "$@"; }
commit() { GIT_COMMITTER_DATE="$1" GIT_AUTHOR_DATE="$1" git_in commit -q --allow-empty -m "$2"; }

# A tarball: no history, the project version and the newest changelog entry's date.
[[ $(version_of "$work/repo") == "0.1.0 2026-12-23" ]] || fail "without git: $(version_of "$work/repo")"

git_in init -q
git_in add -A
commit "2027-01-02T10:00:00+00:00" one
commit "2027-01-03T10:00:00+00:00" two
hash=$(git_in rev-parse --short=7 HEAD)
[[ $(version_of "$work/repo") == "0.1.0+git2.$hash 2027-01-03" ]] || fail "untagged: $(version_of "$work/repo")"

git_in tag v0.2.0
[[ $(version_of "$work/repo") == "0.2.0 2027-01-03" ]] || fail "on a tag: $(version_of "$work/repo")"

commit "2027-01-04T10:00:00+00:00" three
hash=$(git_in rev-parse --short=7 HEAD)
[[ $(version_of "$work/repo") == "0.2.0+git1.$hash 2027-01-04" ]] || fail "after a tag: $(version_of "$work/repo")"

# A shallow clone without tags cannot count commits: the hash alone.
git clone -q --depth 1 --no-tags "file://$work/repo" "$work/shallow"
[[ $(version_of "$work/shallow") == "0.1.0+git.$hash 2027-01-04" ]] || fail "shallow: $(version_of "$work/shallow")"

# A tarball unpacked inside some other checkout does not take that checkout's version.
mkdir -p "$work/repo/vendor/tarball"
cp -r "$work/repo/cmake" "$work/repo/dist" "$work/repo/CMakeLists.txt" "$work/repo/vendor/tarball/"
[[ $(version_of "$work/repo/vendor/tarball") == "0.1.0 2026-12-23" ]] ||
  fail "inside another checkout: $(version_of "$work/repo/vendor/tarball")"

rm -rf "$work"
echo "version: ok"
