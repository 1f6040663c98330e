#!/usr/bin/env bash
# kelvane-sim soak: a seed replays the run, the trace can go to standard output alone,
# progress suits where the output goes, a crash names its frame and the replay, and a stop
# signal or a closed output ends it cleanly.
# Usage: soak_command_test.sh KELVANE_SIM
set -uo pipefail
source "$(dirname "$0")/../checks.sh"
tool=$(realpath "$1")
enter_work_folder
# The summary without what depends on the machine: its speed and its memory.
summary() { grep -v -e 'frames per second' -e 'frames/s' -e 'resident memory' "$1"; }

"$tool" soak --frames 20000 --seed 7 >first.out 2>first.err
check "a soak whose checks hold exits 0" test $? -eq 0
"$tool" soak --frames 20000 --seed 7 >second.out 2>/dev/null
check "the same seed plays the same run" diff <(summary first.out) <(summary second.out)
"$tool" soak --frames 20000 --seed 8 >other.out 2>/dev/null
check "another seed plays another run" bash -c '! diff -q <(grep faults "$0") <(grep faults "$1") >/dev/null' first.out other.out
check "the summary names frames, faults, boardings, derailments and explosions" \
    grep -q -e '^  boardings [0-9]*, derailments [0-9]*, explosions [0-9]*$' first.out
check "the plug-in wrote Kelvane.log, and each was the log of the file it read" \
    grep -Eq 'Kelvane.log written [1-9][0-9]* times, each the log of the Kelvane.ini read$' first.out
check "no Kelvane.ini is left in the caller's folder" test ! -e Kelvane.ini

check "away from a terminal, progress is a plain line every tenth on standard error" \
    test "$(grep -c '^kelvane-sim: soak: [0-9]* % ([0-9]* of 20000 frames)' first.err)" -eq 10

"$tool" soak --frames 300 --seed 2 --trace - >trace.jsonl 2>summary.err
check "with the trace on standard output the soak still passes" test $? -eq 0
check "standard output then holds only the trace, a line per frame" \
    test "$(grep -c '^{"frame":' trace.jsonl)" -eq 300 -a "$(wc -l <trace.jsonl)" -eq 300
check "and the summary goes to standard error" grep -q 'every check held' summary.err

script -qec "$tool soak --frames 3000 --seed 2" /dev/null >terminal.out 2>&1
check "on a terminal, progress is a bar redrawn in place" grep -qF $'\r\e[Ksoak [#' terminal.out

"$tool" soak --frames 100000000 --seed 5 >/dev/null 2>crash.err &
soak=$!
sleep 1
kill -SEGV "$soak"
wait "$soak"
check "a crash ends the soak with a failure" test $? -ne 0
check "and names its frame and the command that replays it" \
    grep -Eq '^kelvane-sim soak: FAILED: died in frame [0-9]+; replay: kelvane-sim soak --seed 5 --frames [0-9]+$' crash.err

# Ctrl-C, SIGTERM or a reader that goes stop the soak between frames: its temporary game
# folder goes, and Ctrl-C and SIGTERM say how far it came and how to replay that far.
mkdir tmp
for signal in INT TERM; do
    TMPDIR="$work/tmp" "$tool" soak --frames 100000000 --seed 3 >/dev/null 2>stop.err &
    soak=$!
    for _ in $(seq 100); do compgen -G "tmp/kelvane-game-*/Kelvane.ini" >/dev/null && break; sleep 0.1; done
    kill -"$signal" "$soak"
    wait "$soak"
    status=$?
    check "SIG$signal: exit status $((128 + $(kill -l "$signal")))" test "$status" -eq $((128 + $(kill -l "$signal")))
    check "SIG$signal: it says how far it came and how to replay it" \
        grep -Eq "^kelvane-sim: stopped by SIG$signal after [0-9]+ frames, every check held; replay: kelvane-sim soak --seed 3 --frames [0-9]+$" stop.err
    check "SIG$signal: the temporary game folder is removed" test -z "$(ls tmp)"
done
TMPDIR="$work/tmp" "$tool" soak --frames 100000000 --trace - 2>pipe.err | head -1 >/dev/null
status=${PIPESTATUS[0]}
check "--trace - | head -1: exit 141 (SIGPIPE), without a word" test "$status" -eq 141 -a -z "$(said pipe.err)"
check "--trace - | head -1: the temporary game folder is removed" test -z "$(ls tmp)"

finish "soak command"
