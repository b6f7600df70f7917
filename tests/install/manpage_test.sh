#!/usr/bin/env bash
# manpage_test.sh SOURCE_DIR BUILT_EXE
# The manual page and --help list the same options, each with the same value name.
set -euo pipefail
src=$1 exe=$2
page=$src/dist/caretaker.6

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# "--frames N", "--headless", "-h,--help" from --help; one option a line, sorted.
from_help=$("$exe" --help | sed -n 's/^  \(-[a-z],\)\{0,1\}\(--[a-z-]*\)\( [A-Z|]\{1,\}\)\{0,1\} .*/\2\3/p' | LC_ALL=C sort)
# ".BI \-\-frames " N"" and ".B \-\-headless" from the page's option list (each one starts a .TP item).
from_page=$(awk '/^\.SH OPTIONS/ {on = 1; next} /^\.SH / {on = 0} on && prev == ".TP" {print} {prev = $0}' "$page" |
  sed -e 's/\\-/-/g' -e 's/^\.BR -h ", " /.B /' \
      -e 's/^\.BI \(--[a-z-]*\) " \([^"]*\)"$/\1 \2/' -e 's/^\.B \(--[a-z-]*\)$/\1/' | LC_ALL=C sort)
[[ -n $from_help ]] || fail "no options read from --help"
# --render-scale's value is free text to the parser; the page names what it takes.
from_help=$(sed 's/^--render-scale TEXT$/--render-scale S|auto/' <<<"$from_help")
[[ $from_help == "$from_page" ]] ||
  fail "--help and the manual page list different options (< --help, > page):$(diff <(echo "$from_help") <(echo "$from_page"))"
echo "manpage: $(wc -l <<<"$from_help") options in step with --help"
