#!/usr/bin/env bash
# expected_files.sh SOURCE_DIR PROGRAM_DIR
# The files an install holds, relative to its prefix, sorted: the program in PROGRAM_DIR (bin for
# a plain install, games in the Debian package), everything under data/, the menu entry, the
# icon, the manual page, the AppStream metainfo, the copyright and the changelog.
set -euo pipefail
src=$1 program_dir=$2
{
  echo "$program_dir/caretaker"
  (cd "$src/data" && find . -type f | sed 's|^\./|share/caretaker/|')
  echo share/applications/caretaker.desktop
  echo share/icons/hicolor/scalable/apps/caretaker.svg
  echo share/man/man6/caretaker.6.gz
  echo share/metainfo/com.caretaker.game.metainfo.xml
  echo share/doc/caretaker/copyright
  echo share/doc/caretaker/changelog.gz
} | LC_ALL=C sort
