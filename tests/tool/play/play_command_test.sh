#!/usr/bin/env bash
# kelvane-sim play as a person starts and stops it: it prints its address, serves the page
# there, stops cleanly on SIGINT and SIGTERM, removes its temporary game folder but keeps
# one given with --game-dir, records the ride with the Kelvane.ini it used, and says why
# when it cannot start.
# Usage: play_command_test.sh KELVANE_SIM SCENARIO
set -uo pipefail
source "$(dirname "$0")/../checks.sh"
tool=$(realpath "$1")
scenario=$(realpath "$2")
pids=()
at_exit() { for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null; done; }
enter_work_folder

# Starts the tool in the background with its output in $1.out; sets pid and port.
start() {  # name, arguments...
    local name=$1; shift
    "$tool" play "$@" >"$name.out" 2>&1 &
    pid=$!
    pids+=("$pid")
    port=
    for _ in $(seq 100); do
        port=$(sed -n 's|.*open http://127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$name.out")
        [ -n "$port" ] && return 0
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# Waits up to five seconds for the tool to end; sets status.
stopped() {
    for _ in $(seq 50); do
        if ! kill -0 "$pid" 2>/dev/null; then wait "$pid"; status=$?; return 0; fi
        sleep 0.1
    done
    return 1
}

check "play starts and prints its address" start default
page_status=$(curl -s -o page.html -w '%{http_code}' "http://127.0.0.1:$port/")
check "the page is served at that address" test "$page_status" = 200
check "the page is the play page" grep -q '<canvas id="screen">' page.html
check "the page uses nothing from outside" sh -c "! grep -Eq '(src|href)=\"(https?:)?//' page.html"
check "without a terminal no Ctrl-C hint is printed" sh -c "! grep -q 'Ctrl-C' default.out"
folder=$(sed -n 's/.*game folder \(.*\) (removed on stop)$/\1/p' default.out)
check "it plays in a temporary game folder" test -d "$folder"
check "the plug-in wrote its Kelvane.ini there" test -s "$folder/Kelvane.ini"
kill -INT "$pid"
check "SIGINT stops it" stopped
check "SIGINT: a clean exit" test "$status" -eq 0
check "SIGINT: it says it stopped" grep -q '^kelvane-sim play: stopped after [0-9]* frames' default.out
check "SIGINT: the temporary game folder is removed" test ! -e "$folder"
check "no Kelvane.ini lands in the caller's folder" test ! -e Kelvane.ini

check "play SCENARIO --port --game-dir starts" start kept "$scenario" --port "$port" --game-dir game
check "--port is the port it listens on" grep -q "open http://127.0.0.1:$port/" kept.out
check "--game-dir is named" grep -q "game folder $work/game$" kept.out
kill -TERM "$pid"
check "SIGTERM stops it" stopped
check "SIGTERM: a clean exit" test "$status" -eq 0
check "--game-dir is kept, with the plug-in's Kelvane.ini" test -s game/Kelvane.ini

# Relative paths name files in the caller's folder, not in the game folder.
check "play --record --trace with relative paths starts" start recorded --record ride.toml --trace ride.jsonl
sleep 0.5
kill -TERM "$pid"
check "SIGTERM stops the recording play" stopped
check "the recording lands in the caller's folder" test -s ride.toml
check "it says where the recording is" grep -q "recorded the ride into $work/ride.toml" recorded.out
check "the trace lands in the caller's folder, a line a frame" test "$(wc -l <ride.jsonl)" -ge 10
"$tool" run ride.toml --trace replay.jsonl >replay.out 2>&1
check "run replays the recording" test $? -eq 0
check "the replay's trace equals play's" cmp -s ride.jsonl replay.jsonl

# The recording keeps the Kelvane.ini the ride used: here the game folder's own, which a
# run of the recording then plays on; one that a scenario file cannot hold (UTF-16) is
# refused before the ride.
mkdir own
printf 'Trains.EnterDelay = 10\n' >own/Kelvane.ini
check "play --game-dir --record starts" start own --game-dir own --record own.toml
sleep 0.3
kill -TERM "$pid"
stopped
check "the recording keeps the game folder's own Kelvane.ini" grep -qF 'ini = "Trains.EnterDelay = 10\n"' own.toml
check "the recording says where its Kelvane.ini came from" grep -qF "# Kelvane.ini: the game folder's own ($work/own)" own.toml
"$tool" run own.toml --game-dir replayed >/dev/null 2>&1
check "a run of the recording plays on that Kelvane.ini" cmp -s own/Kelvane.ini replayed/Kelvane.ini
mkdir utf16
printf '\xff\xfeT\0r\0a\0' >utf16/Kelvane.ini
"$tool" play --game-dir utf16 --record utf16.toml >utf16.out 2>&1
check "a UTF-16 Kelvane.ini and --record: exit 2 before playing" test $? -eq 2
check "a UTF-16 Kelvane.ini and --record: one line that says why" \
    test "$(grep -c "Kelvane.ini is not UTF-8 text" utf16.out)" -eq 1 -a "$(wc -l <utf16.out)" -eq 1
check "a UTF-16 Kelvane.ini and --record: no recording" test ! -e utf16.toml

start holder
"$tool" play --port "$port" >busy.out 2>&1
check "a port in use is an error" test $? -eq 2
check "the error says why" grep -q "cannot listen on 127.0.0.1:$port" busy.out
kill -TERM "$pid"
stopped

"$tool" play --record "$work/no-such-folder/ride.toml" >unwritable.out 2>&1
check "a recording that cannot be written: exit 2 before playing" test $? -eq 2
check "a recording that cannot be written: it says so" grep -q "^kelvane-sim play: --record: no such folder: $work/no-such-folder" unwritable.out
check "a recording that cannot be written: nothing is played" sh -c "! grep -q 'open http' unwritable.out"
"$tool" play --trace "$work/no-such-folder/trace.jsonl" >untraceable.out 2>&1
check "a trace that cannot be written: exit 2" test $? -eq 2

"$tool" play "$work/no-such.toml" >missing.out 2>&1
check "a missing scenario file: exit 2" test $? -eq 2
printf 'duration = [1\n' >broken.toml
"$tool" play broken.toml >broken.out 2>&1
check "a broken scenario file: exit 2" test $? -eq 2
check "a broken scenario file: the line is named" grep -q "broken.toml:1: " broken.out

finish "play"
