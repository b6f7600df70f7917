#!/usr/bin/env bash
# Whole runs of the game executable that bad input, a bad save folder or a random player must
# not take down.   runs_test.sh GAME PREFS_WRITER SCENARIO [ARGS...]
set -uo pipefail
game=$1 writer=$2 scenario=$3
shift 3
work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"

fail() { echo "FAIL ($scenario): $*"; echo "--- output"; cat out.txt 2>/dev/null; exit 1; }
# run EXPECTED_STATUS ARGS...: runs the game, keeps its output in out.txt
run() {
  local want=$1
  shift
  timeout "${CT_RUN_TIMEOUT:-120}" "$game" "$@" >out.txt 2>&1
  local got=$?
  [[ $got == "$want" ]] || fail "exit status $got, expected $want: $*"
}
has() { grep -qF -- "$1" out.txt || fail "no line with \"$1\""; }
# As a user who cannot write into folders it does not own (root writes anywhere).
as_player() {
  if [[ $(id -u) == 0 ]]; then setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; else "$@"; fi
}

case $scenario in
  monkey)  # SEED SECONDS
    run 0 --headless --monkey "$2" --seed "$1" --data-dir "$work/data"
    has "monkey: ok"
    ;;
  monkey-every-level)  # SEED SECONDS: on a save where the bot has opened every level of both careers
    run 0 --headless --autoplay all --data-dir "$work/data" --quiet
    run 0 --headless --monkey "$2" --seed "$1" --data-dir "$work/data"
    has "monkey: ok"
    has "06_GamePlay"
    ;;
  monkey-explores)  # long runs keep pressing buttons and changing scenes, and reach every level open
    run 0 --headless --monkey 2500 --seed 1 --data-dir "$work/fresh"
    last_click=$(sed -n 's/.*last click at frame \([0-9]*\).*/\1/p' out.txt)
    last_scene=$(sed -n 's/.*last scene change at frame \([0-9]*\).*/\1/p' out.txt)
    ((${last_click:-0} > 140000 && ${last_scene:-0} > 140000)) || fail "the random player stopped making progress"
    run 0 --headless --autoplay all --data-dir "$work/data" --quiet
    run 0 --headless --monkey 10000 --seed 8 --data-dir "$work/data"
    has "levels entered: shelter 10/10"
    for scene in 02_MainMenu 03_ModeSelection 04_VehicleSelection 05_LevelSelection 06_GamePlay; do has "$scene"; done
    ;;
  headless-ends)
    run 0 --headless --data-dir "$work/data"
    has "headless: 600 frames"
    ;;
  bad-values)
    mkfifo pipe.ini
    printf 'caretaker recording 1\nseed twelve\n' >damaged.rec
    echo "my notes" >notes.txt
    while IFS='|' read -r mention args; do
      # shellcheck disable=SC2086
      run 2 $args
      has "$mention"
    done <<'TABLE'
--scene|--headless --scene 2147483648
--frame-time|--headless --frame-time nan
--seed|--headless --seed -1
--seed|--headless --seed 1e23
not a regular file|--headless --settings /dev/zero
not a regular file|--headless --settings pipe.ini
is a folder|--headless --settings /tmp
needs a window|--headless --screenshot shot.png
--replay: damaged.rec:2|--headless --replay damaged.rec
--data-dir|--data-dir= --headless --frames 5
--record|--headless --frames 5 --record notes.txt
--record|--headless --frames 5 --record pipe.ini
TABLE
    [[ ! -e --headless ]] || fail "an empty --data-dir= made a folder of the next word"
    [[ $(cat notes.txt) == "my notes" ]] || fail "--record replaced a file that is not a recording"
    [[ -p pipe.ini ]] || fail "--record replaced a pipe"
    ;;
  replay-bot)  # a recorded level plays back to the same save
    run 0 --headless --autoplay shelter:1 --data-dir "$work/data" --record bot.rec
    run 0 --headless --replay bot.rec
    has "the save ended as recorded"
    has "06_GamePlay"
    ;;
  replay-monkey)
    run 0 --headless --monkey 120 --seed 7 --data-dir "$work/data" --record m.rec
    run 0 --headless --replay m.rec
    has "the save ended as recorded"
    # Tamper with the first stored whole number of the end save.
    awk '!done && $1 == "end-int" { $2 = $2 + 1; done = 1 } { print }' m.rec >m.tampered && mv m.tampered m.rec
    run 5 --headless --replay m.rec
    has "ended differently"
    ;;
  replay-window)  # a window run plays back headless to the same save, and the other way round
    [[ -n ${DISPLAY:-} ]] || { echo "skipped: no display"; exit 0; }
    # Off the clock: the steps are the recorded ones, only the waits between frames go.
    run 0 --monkey 10 --seed 4 --frame-time 0.0166666 --no-frame-cap --data-dir "$work/w" --record w.rec
    has "monkey: ok"
    run 0 --headless --replay w.rec
    has "the save ended as recorded"
    run 0 --headless --monkey 10 --seed 4 --data-dir "$work/h" --record h.rec
    run 0 --replay h.rec --no-frame-cap
    has "the save ended as recorded"
    ;;
  monkey-failure-replays)  # a failure writes its recording and the replay fails at the same frame
    run 0 --headless --frames 1 --data-dir "$work/data"
    # A level number past every career: hand-edited values the start corrects (negative coins)
    # would not get this far.
    "$writer" "$work/data/prefs.sqlite" kill Level_Number 999 >/dev/null 2>&1
    run 3 --headless --monkey 60 --seed 9 --data-dir "$work/data"
    has 'FAILED at frame 1 (seed 9'
    has '"Level_Number" is 999'
    has "caretaker --replay caretaker-monkey-9.rec --headless"
    [[ -f caretaker-monkey-9.rec ]] || fail "no recording written"
    run 3 --headless --replay caretaker-monkey-9.rec
    has 'FAILED at frame 1 (seed 9'
    has '"Level_Number" is 999'
    ;;
  play-demo)  # the README's first command, twice, never on the player's own save
    play=$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/../../scripts/play
    mkdir home
    for n in 1 2; do
      env -u DISPLAY -u WAYLAND_DISPLAY HOME="$work/home" XDG_DATA_HOME= CARETAKER_BIN="$game" \
        timeout "${CT_RUN_TIMEOUT:-120}" bash "$play" >out.txt 2>&1 || fail "scripts/play run $n exit status $?"
      has "autoplay: shelter:1 completed"
    done
    [[ -z $(ls -A home) ]] || fail "the demo wrote into the player's home: $(find home)"
    env -u DISPLAY HOME="$work/home" CARETAKER_BIN="$game" timeout "${CT_RUN_TIMEOUT:-120}" bash "$play" --data-dir "$work/mine" >out.txt 2>&1 \
      || fail "scripts/play --data-dir exit status $?"
    [[ -f mine/prefs.sqlite ]] || fail "the demo did not play on the --data-dir given"
    ;;
  read-only)  # the game is played on what the save holds, and says changes will not be kept
    run 0 --headless --frames 30 --data-dir "$work/data"
    chmod 755 "$work"
    chmod 555 "$work/data"
    sum=$(md5sum data/prefs.sqlite)
    as_player timeout "${CT_RUN_TIMEOUT:-120}" "$game" --headless --autoplay shelter:1 --data-dir "$work/data" >out.txt 2>&1
    [[ $? == 4 ]] || fail "a bot run whose progress was not kept must exit 4"
    has "autoplay: shelter:1 completed"
    has "changes made in this run will not be kept"
    has "change(s) of progress were not saved"
    [[ $(md5sum data/prefs.sqlite) == "$sum" ]] || fail "the read-only save changed"
    mkdir locked && chmod 555 locked
    as_player timeout "${CT_RUN_TIMEOUT:-120}" "$game" --headless --frames 60 --data-dir "$work/locked/sub" >out.txt 2>&1
    [[ $? == 4 ]] || fail "a run on a save in memory must exit 4 once it changed something"
    has "playing on a save in memory"
    ;;
  disk-full)  # saves fail mid-run: the run says so and exits non-zero
    run 0 --headless --frames 30 --data-dir "$work/data"
    # 34 KiB: room for the shared-memory file SQLite maps (32 KiB), none for its log. Through a
    # pipe, since the limit would stop the output file too.
    (trap '' XFSZ; ulimit -f 34; exec timeout "${CT_RUN_TIMEOUT:-120}" "$game" --headless --autoplay shelter:1 --data-dir "$work/data") 2>&1 | cat >out.txt
    [[ ${PIPESTATUS[0]} == 4 ]] || fail "a bot run whose saves failed must exit 4"
    has "could not save"
    has "change(s) of progress were not saved"
    ;;
  *)
    fail "unknown scenario"
    ;;
esac
echo "ok ($scenario)"
