#!/usr/bin/env bash
# Kelvane.log, as the plug-in writes it at its start (kelvane-sim config starts it), for the
# default file, a UTF-16 file, a misspelt key, a comma decimal and an empty file: each says
# what lint says of the file, and lint's findings are in it.
# Usage: config_log_test.sh KELVANE_SIM
set -uo pipefail
source "$(dirname "$0")/../checks.sh"
source "$(dirname "$0")/config_log_cases.sh"
tool=$(realpath "$1")
make_work_folder

mkdir "$work/first"
(cd "$work/first" && "$tool" config >/dev/null 2>&1)
make_config_log_cases "$work/first/Kelvane.ini" "$work/cases"
for case in "${config_log_cases[@]}"; do
    (cd "$work/cases/$case" && "$tool" config >/dev/null 2>&1)
    check "$case: Kelvane.log says what lint says" log_says_what_lint_says "$work/cases/$case" "$tool"
done
log() { grep -qxF -- "$2" "$work/cases/$1/log.txt"; }
check "default: no problems" log default "no problems"
check "utf16: the encoding" log utf16 "encoding: UTF-16 little-endian with a byte-order mark (Notepad's \"Unicode\"); the plug-in reads it as the same text"
check "misspelt: the key meant" log misspelt "line 27: PROBLEM: skipped, not a key: \"Train.SpeedFroward\" (probably meant Train.SpeedForward); what to do: write the key as Train.SpeedForward"
check "comma: write a point" log comma "line 30: PROBLEM: sets Train.Braking to 2.0; did you mean 2.5? the plug-in reads 2; what to do: write a point as the decimal mark: Train.Braking = 2.5"
check "empty: what to do" log empty "what to do: the file sets no key: delete it and enter a train, and the plug-in writes a new Kelvane.ini with every setting at its default"
check "empty: the closing line" test "$(tail -n 1 "$work/cases/empty/log.txt")" = "25 problems: the ride will not work as this file means it"

finish "Kelvane.log"
