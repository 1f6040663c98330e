#!/usr/bin/env bash
# kelvane-sim config in fresh folders: prints exactly the 25 effective settings.
# Usage: config_command_test.sh KELVANE_SIM EXPECTED_DIR
set -euo pipefail
tool=$(realpath "$1")
expected=$(realpath "$2")
source "$(dirname "$0")/../../support/work_folder.sh"
make_work_folder
failures=0
passes=0

check() {  # name of the expected output, folder[, what the case is]
    local name=$1 folder=$2
    local case=${3:-$1}
    if ! (cd "$folder" && "$tool" config) >"$work/$name.out" 2>"$work/$name.err"; then
        echo "FAIL $case: kelvane-sim config exited non-zero"; cat "$work/$name.err"; failures=$((failures + 1)); return
    fi
    if ! diff -u "$expected/$name.txt" "$work/$name.out"; then
        echo "FAIL $case: output differs"; failures=$((failures + 1)); return
    fi
    echo "ok   $case"; passes=$((passes + 1))
}

# What config says on standard error about Kelvane.ini.
says() {  # name of the last check, text
    if grep -qF -- "$2" "$work/$1.err"; then
        echo "ok   $1 says: $2"; passes=$((passes + 1))
    else
        echo "FAIL $1 does not say: $2"; cat "$work/$1.err"; failures=$((failures + 1))
    fi
}

# No file: the defaults are written, read back and printed.
mkdir "$work/fresh"
check defaults "$work/fresh"
says defaults "kelvane-sim: wrote Kelvane.ini with the defaults: there was none"
[ "$(wc -l <"$work/fresh/Kelvane.ini")" -eq 50 ] || { echo "FAIL fresh: Kelvane.ini is not the 50-line default"; failures=$((failures + 1)); }

says defaults "; the plug-in wrote Kelvane.log, what it made of the file"
# Line ends aside: the Windows tool's test runs this one too.
tr -d '\r' <"$work/fresh/Kelvane.log" >"$work/fresh.log"
if grep -qxF "no problems" "$work/fresh.log" && grep -qxF "Train.SpeedForward = 40.0" "$work/fresh.log"; then
    echo "ok   fresh: Kelvane.log finds no problem and lists the settings"; passes=$((passes + 1))
else
    echo "FAIL fresh: Kelvane.log"; cat "$work/fresh/Kelvane.log"; failures=$((failures + 1))
fi

# The file written by a first start gives the same output on the second start.
check defaults "$work/fresh"
says defaults "kelvane-sim: read Kelvane.ini; did not write it, as it exists"

# An existing file: no default applies, missing keys stay zero, the reader's rules hold.
mkdir "$work/edited"
cat >"$work/edited/Kelvane.ini" <<'INI'
; a player's own file
[Common]
Displays.Position = 2
Display.Speed = 1.0
Display.Doors = 2
KeyAction.ChangeSeat = yes
Trains.EntranceType = -1
Trains.EnterDelay = 1e6
[FreightTrain]
Train.SpeedForward = 5e1 ; fast
Train.SpeedForward = fast
Train.Acceleration = 40abc
Train.Braking = 1e39
Train.Derailment = 1.5
Train.Explosion = -3
Train.Seat = 1.9
Tram.SpeedForward = 22 = 60
[Tram]
Tram.SpeedBackward = 0x10
Tram.Acceleration = 1e-50
Tram.Braking = inf
Tram.Explosion=0.25
INI
check edited "$work/edited"

# The same file as Windows editors save it: the same settings, the file untouched.
encoded() {  # folder name, the bytes of the mark in printf form, iconv's target encoding
    mkdir "$work/$1"
    { printf "$2"; iconv -f UTF-8 -t "$3" "$work/edited/Kelvane.ini"; } >"$work/$1/Kelvane.ini"
    cp "$work/$1/Kelvane.ini" "$work/$1.bytes"
    check edited "$work/$1" "edited, $1"
    cmp -s "$work/$1.bytes" "$work/$1/Kelvane.ini" || { echo "FAIL $1: the file was written to"; failures=$((failures + 1)); }
}
encoded utf-8-with-mark '\xEF\xBB\xBF' UTF-8
encoded utf-16-little-endian '\xFF\xFE' UTF-16LE
encoded utf-16-big-endian '\xFE\xFF' UTF-16BE
mkdir "$work/utf-16-crlf"
sed 's/$/\r/' "$work/edited/Kelvane.ini" | iconv -f UTF-8 -t UTF-16 >"$work/utf-16-crlf/Kelvane.ini"
check edited "$work/utf-16-crlf" "edited, UTF-16 with CR LF"

# The player's file saved by Notepad as Kelvane.ini.txt: the defaults, and config says why.
mkdir "$work/notepad"
cp "$work/edited/Kelvane.ini" "$work/notepad/Kelvane.ini.txt"
check defaults "$work/notepad" "a file named Kelvane.ini.txt"
says defaults "wrote Kelvane.ini with the defaults: there was none; no such file, but Kelvane.ini.txt is there: Windows hides its .txt ending; "
says defaults "what to do: rename Kelvane.ini.txt to Kelvane.ini"

# An empty file is a file: nothing is written to it and everything stays zero.
mkdir "$work/empty"
: >"$work/empty/Kelvane.ini"
check empty "$work/empty"
says empty "did not write it, as it exists"
[ ! -s "$work/empty/Kelvane.ini" ] || { echo "FAIL empty: the file was written to"; failures=$((failures + 1)); }

# CR LF line ends read as well as LF.
mkdir "$work/crlf"
printf 'Display.Speed = 1\r\nTrain.SpeedForward = 50\r\nTrain.Seat = 1\r\n' >"$work/crlf/Kelvane.ini"
check crlf "$work/crlf"

# A folder named Kelvane.ini: nothing is written, and config says why.
mkdir -p "$work/folder/Kelvane.ini"
(cd "$work/folder" && "$tool" config) >"$work/folder.out" 2>"$work/folder.err"
says folder "kelvane-sim: did not write Kelvane.ini: it is a folder; "

echo "config: $passes passed, $failures failed"
[ "$failures" -eq 0 ]
