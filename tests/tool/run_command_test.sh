#!/usr/bin/env bash
# kelvane-sim run: reports each expectation, fails on any that does not hold, writes the
# trace on request, leaves no Kelvane.ini behind in the caller's folder, and stops cleanly
# on SIGINT, SIGTERM and when the reader of its output goes.
# Usage: run_command_test.sh KELVANE_SIM FAILING_SCENARIO PASSING_SCENARIO
set -uo pipefail
source "$(dirname "$0")/checks.sh"
tool=$(realpath "$1")
failing=$(realpath "$2")
passing=$(realpath "$3")
enter_work_folder

"$tool" run "$failing" >failing.out 2>&1
status=$?
check "a failed expectation makes the run fail" test "$status" -eq 1
check "the failed expectation is named" grep -q "^FAILED the train flies (at 0.50 s): goods runs at 0.00 m/s" failing.out
check "the met expectation is reported" grep -q "^ok     the train is there" failing.out
check "the summary counts both" grep -q "^expectations: 1 passed, 1 failed$" failing.out

"$tool" run "$passing" --trace trace.jsonl >passing.out 2>&1
check "a scenario whose expectations hold passes" test $? -eq 0
frames=$(sed -n 's/^\([0-9]*\) frames,.*/\1/p' passing.out)
check "the trace has one line per frame" test "$(wc -l <trace.jsonl)" -eq "$frames"
check "a trace line is a JSON object of the frame" grep -q '^{"frame":0,"time_ms":0,' trace.jsonl
check "with a trace, no timeline is printed" test "$(grep -c ' s  ' passing.out)" -eq 0
check "the run used a game folder of its own" test ! -e Kelvane.ini

mkdir game
"$tool" run "$passing" --game-dir game >/dev/null 2>&1
check "--game-dir is where the plug-in writes its Kelvane.ini" test -s game/Kelvane.ini

printf 'duration = [1\n' >broken.toml
"$tool" run broken.toml >broken.out 2>&1
status=$?
check "a broken scenario file is an error, not a failed run" test "$status" -eq 2
check "the error names the file and line" grep -q "broken.toml:1: " broken.out

# A scenario the run cannot play is refused at once, in one line naming the file, the
# line and the key, with exit status 2; frame_time = 0 once played for minutes.
refused() {  # description, file text, expected message
    printf '%b' "$2" >refused.toml
    timeout 20 "$tool" run refused.toml >refused.out 2>&1
    local status=$?
    check "$1: exit 2" test "$status" -eq 2
    check "$1: one line" test "$(wc -l <refused.out)" -eq 1
    check "$1: says so" grep -qF "$work/refused.toml:$3" refused.out
}
track='[[tracks]]\nname = "main"\npoints = [[0, 0], [1000, 0]]\n'
train='[[trains]]\nname = "freight"\ncars = ["freight_locomotive"]\n'
refused "frame_time = 0" "frame_time = 0\n$track" "1: frame_time = 0: must be from 0.0001 to 1"
refused "frame_time = nan" "frame_time = nan\n$track" "1: frame_time = nan: must be a finite number"
refused "a train beyond its track" "$track${train}position = 5000\n" \
    "7: train 'freight': position = 5000 lies beyond the end of track 'main', which is 1000 m long"
refused "a misspelt track" "$track${train}track = \"mian\"\n" "7: train 'freight': track = 'mian': no track named 'mian' (did you mean 'main'?)"
refused "an empty file" "" "1: the scenario is empty"

# Ctrl-C or SIGTERM during a run: the temporary game folder goes, the status says which.
mkdir tmp
printf 'duration = 3600\n%b%b' "$track" "$train" >long.toml
for signal in INT TERM; do
    TMPDIR="$work/tmp" "$tool" run long.toml --progress none >signal.out 2>&1 &
    pid=$!
    for _ in $(seq 100); do compgen -G "tmp/kelvane-game-*/Kelvane.ini" >/dev/null && break; sleep 0.1; done
    check "SIG$signal: the run had made its game folder" compgen -G "tmp/kelvane-game-*" >/dev/null
    kill -"$signal" "$pid"
    wait "$pid"
    status=$?
    expected=$((128 + $(kill -l "$signal")))
    check "SIG$signal: exit status $expected" test "$status" -eq "$expected"
    check "SIG$signal: it says so" grep -q "^kelvane-sim: stopped by SIG$signal$" signal.out
    check "SIG$signal: the temporary game folder is removed" test -z "$(ls tmp)"
done

# A reader that has had enough (head) ends the run there: no more frames are played, the
# temporary game folder goes, nothing more is said, and the status is SIGPIPE's (141).
# Played whole, day.toml would print its progress every 8640 s of game time; stopped at
# its next line after head has gone, it prints none.
printf 'duration = 86400\n%b%b' "$track" "$train" >day.toml
through_head() {  # description, arguments...
    local description=$1; shift
    TMPDIR="$work/tmp" "$tool" "$@" --progress lines 2>pipe.err | head -1 >pipe.out
    local status=${PIPESTATUS[0]}
    check "$description | head -1: exit 141" test "$status" -eq 141
    check "$description | head -1: head has its line" test "$(wc -l <pipe.out)" -eq 1
    check "$description | head -1: the temporary game folder is removed" test -z "$(ls tmp)"
}
through_head "run" run day.toml
check "run | head -1: it stops at once, long before a tenth of the game time, without a word" test -z "$(said pipe.err)"
through_head "run --trace -" run day.toml --trace -
check "run --trace - | head -1: it stops at once, without a word" test -z "$(said pipe.err)"
through_head "ride" ride

finish "run"
