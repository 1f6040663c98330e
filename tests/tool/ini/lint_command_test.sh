#!/usr/bin/env bash
# kelvane-sim lint as a player runs it: the default path, what it says about each kind of
# line, its three exit codes (one as an unprivileged user, for whom a file can be
# unreadable) and its JSON.
# Usage: lint_command_test.sh KELVANE_SIM
set -uo pipefail
source "$(dirname "$0")/../checks.sh"
make_work_folder
chmod 755 "$work"
# A copy the unprivileged user can reach whatever the modes of the build tree.
install -m 755 "$1" "$work/kelvane-sim"
tool="$work/kelvane-sim"
says() { grep -qF -- "$1" "$work/out"; }

# The file the plug-in writes is clean, and lint finds it in the current folder.
mkdir "$work/fresh"
(cd "$work/fresh" && "$tool" config >/dev/null)
(cd "$work/fresh" && "$tool" lint) >"$work/out" 2>&1
check "the default file is clean: exit 0" test $? -eq 0
check "lint reads Kelvane.ini in the current folder" says "Kelvane.ini:27: sets Train.SpeedForward to 40.0"
check "comments, sections and blank lines get no remark" test "$(grep -c '^Kelvane.ini:[0-9]*:' "$work/out")" -eq 25
check "the summary counts the lines" says "Kelvane.ini: 25 setting lines, 25 set a key, 0 skipped; 0 of 25 keys missing"
check "the encoding comes first" test "$(head -n 1 "$work/out")" = "Kelvane.ini: encoding: ASCII"
check "the last line counts the problems" test "$(tail -n 1 "$work/out")" = "Kelvane.ini: no problems"
check "the 25 effective settings follow" says "Tram.Explosion = 0.9"

# A player's file with a fault of every kind.
# Line 40, Tram.Braking, left out; the lines below become lines 50 to 59.
sed '/^Tram.Braking /d' "$work/fresh/Kelvane.ini" >"$work/faulty.ini"
cat >>"$work/faulty.ini" <<'INI'
ab
Train.Seat 0
Train.Braking =
Train.Acceleration = quick
Trains.EnterDelay = 1e39
train.speedforward = 30
Display.Position = 1
Train.SpeedForward = 45
Train.Derailment = 1.5
Train.Seat = 1.9
INI
"$tool" lint "$work/faulty.ini" >"$work/out" 2>&1
check "a faulty file: exit 1" test $? -eq 1
check "too short" says ":50: PROBLEM: skipped, too short: \"ab\""
check "no =" says ":51: PROBLEM: skipped, no \"=\": \"Train.Seat 0\""
check "nothing after =" says ":52: PROBLEM: skipped, nothing after \"=\" for Train.Braking"
check "not a number" says ":53: PROBLEM: skipped, not a number: \"quick\" for Train.Acceleration"
check "out of range" says ":54: PROBLEM: skipped, out of range: \"1e39\" for Trains.EnterDelay"
check "a key whose case differs" says ":55: PROBLEM: skipped, not a key: \"train.speedforward\" (keys are case-sensitive: Train.SpeedForward)"
check "Display. for Displays." says ":56: PROBLEM: skipped, not a key: \"Display.Position\" (probably meant Displays.Position)"
check "the overridden line names the winner" says ":27: sets Train.SpeedForward to 40.0; line 57 sets it again and wins"
check "the winner names the lines it beats" says ":57: PROBLEM: sets Train.SpeedForward to 45.0; it stands under [Tram], but Train.SpeedForward sets the freight train's, not the tram's: the plug-in reads keys by their names alone; wins over line 27"
check "a clamped value that derails at once" says ":58: PROBLEM: sets Train.Derailment to 1.0; it stands under [Tram], but Train.Derailment sets the freight train's, not the tram's: the plug-in reads keys by their names alone; a derailment sensitivity of 1: the train derails at once, even standing still; 1.5 is clamped to the range 0 to 1"
check "a truncated value" says ":59: PROBLEM: sets Train.Seat to 1; it stands under [Tram]"
check "the truncation is noted" says "1.9 is truncated toward zero to 1"
check "a missing key" says "faulty.ini: PROBLEM: Tram.Braking is missing: it keeps its previous value, 0.0 after a fresh start; a braking of 0 or less: the brake and the handbrake never slow the tram, so it cannot stop; what to do: add the line Tram.Braking = 5.5, the default"
check "what to do about a skipped line" says ":51: PROBLEM: skipped, no \"=\": \"Train.Seat 0\"; what to do: write Train.Seat = 0"
check "the effective settings take the winners" says "Train.SpeedForward = 45.0"

# --json: the same report for programs.
"$tool" lint "$work/faulty.ini" --json >"$work/out.json" 2>"$work/err"
check "--json keeps the exit status" test $? -eq 1
check "--json parses" python3 -c 'import json, sys; json.load(open(sys.argv[1]))' "$work/out.json"
check "--json has every setting line" python3 -c '
import json, sys
report = json.load(open(sys.argv[1]))
assert len(report["lines"]) == 34 and len(report["settings"]) == 25 and not report["clean"]
assert [m["key"] for m in report["missing"]] == ["Tram.Braking"]' "$work/out.json"

# Files that cannot be read: exit 2.
"$tool" lint "$work/no-such.ini" >"$work/out" 2>&1
check "a missing file: exit 2" test $? -eq 2
check "a missing file is named" says "cannot read $work/no-such.ini"
(cd "$work" && "$tool" lint) >"$work/out" 2>&1
check "no Kelvane.ini in the current folder: exit 2" test $? -eq 2
# A folder named Kelvane.ini, as a player makes one by mistake.
mkdir -p "$work/mistake/Kelvane.ini"
"$tool" lint "$work/mistake/Kelvane.ini" >"$work/out" 2>&1
check "a folder: exit 2" test $? -eq 2
"$tool" lint "$work/no-such.ini" --json >"$work/out.json" 2>/dev/null
check "--json says so too" python3 -c 'import json, sys; assert "error" in json.load(open(sys.argv[1]))' "$work/out.json"

"$tool" lint "$work/no-such.ini" >"$work/out" 2>&1
check "a missing file: why and what the plug-in does" says "cannot read $work/no-such.ini: no such file; without a Kelvane.ini in the game folder the plug-in writes the default file"
check "a missing file: what to do" says "what to do: check the name and the folder"
"$tool" lint "$work/mistake/Kelvane.ini" >"$work/out" 2>&1
check "a folder: why" says "cannot read $work/mistake/Kelvane.ini: it is a folder; the plug-in opens it, reads no line from it and writes no file: every setting keeps its value, 0 at the game's start, so no train can move"
check "a folder: what to do" says "what to do: move the folder away"
"$tool" lint "$work/mistake/Kelvane.ini" --json >"$work/out.json" 2>/dev/null
check "a folder: --json says why" python3 -c '
import json, sys
report = json.load(open(sys.argv[1]))
assert report["why"] == "it is a folder" and "no train can move" in report["plugin_does"], report' "$work/out.json"

# A game folder: lint reads the Kelvane.ini in it, and says so when there is none.
(cd "$work" && "$tool" lint fresh) >"$work/out" 2>&1
check "a folder: its Kelvane.ini, exit 0" test $? -eq 0
check "a folder: its Kelvane.ini is named" test "$(head -n 1 "$work/out")" = "fresh/Kelvane.ini: encoding: ASCII"
mkdir "$work/empty"
(cd "$work" && "$tool" lint empty) >"$work/out" 2>&1
check "a folder without a Kelvane.ini: exit 2" test $? -eq 2
check "a folder without a Kelvane.ini: one line" test "$(wc -l <"$work/out")" -eq 1
check "a folder without a Kelvane.ini: names the file looked for" says "cannot read empty/Kelvane.ini: no such file;"
(cd "$work" && "$tool" lint mistake/) >"$work/out" 2>&1
check "a folder whose Kelvane.ini is a folder: the folder's answer" says "cannot read mistake/Kelvane.ini: it is a folder;"

# Newcomers' mistakes: each gets one line, exit 2.
one_line_refusal() {  # description, what it must say, lint's arguments...
    local description=$1 text=$2
    shift 2
    "$tool" lint "$@" >"$work/out" 2>&1
    check "$description: exit 2" test $? -eq 2
    check "$description: one line" test "$(wc -l <"$work/out")" -eq 1
    check "$description: says why" says "$text"
}
mkdir "$work/notepad"
cp "$work/fresh/Kelvane.ini" "$work/notepad/Kelvane.ini.txt"
one_line_refusal "a name Notepad gave" "cannot read $work/notepad/Kelvane.ini: no such file, but Kelvane.ini.txt is there: Windows hides its .txt ending; the plug-in reads only Kelvane.ini: without it, it writes the default file at the game's start and runs on its defaults; what to do: rename Kelvane.ini.txt to Kelvane.ini" "$work/notepad"
(cd "$work/fresh" && "$tool" config >/dev/null 2>&1)
one_line_refusal "the plug-in's log" "cannot read $work/fresh/Kelvane.log: it is Kelvane.log, what the plug-in made of Kelvane.ini, not a settings file; give the Kelvane.ini beside it, or the game folder" "$work/fresh/Kelvane.log"
printf 'MZ\x90\x00\x03' >"$work/Kelvane.asi"
one_line_refusal "a program" "it is a program (a Windows .exe, .dll or .asi), not a settings file" "$work/Kelvane.asi"
one_line_refusal "an empty path" "kelvane-sim lint: the path is empty: give Kelvane.ini, or the game folder that holds it (see kelvane-sim lint --help)" ""

# The issue's files: the default file with one line changed, as a player edits it.
with_line() {  # key, the line that replaces its line; prints the file's name
    sed "s/^$1 .*/$2/" "$work/fresh/Kelvane.ini" >"$work/$1.ini"
    echo "$work/$1.ini"
}
lint_line() {  # description, key, new line, exit status, the summary's first words, what lint must say
    local file
    file=$(with_line "$2" "$3")
    "$tool" lint "$file" >"$work/out" 2>&1
    check "$1: exit $4" test $? -eq "$4"
    check "$1: says why" says "$6"
    check "$1: counted" test "$(tail -n 1 "$work/out" | cut -d' ' -f2-3)" = "$5"
}
ride_breaker() { lint_line "$1" "$2" "$3" 1 "1 problem" "PROBLEM: sets $2 to $4"; }  # ..., what the line sets
note_only() { lint_line "$1" "$2" "$3" 0 "no problems" "$4"; }  # ..., the note
ride_breaker "a comma decimal" Train.Braking "Train.Braking = 2,5" "2.0; did you mean 2.5? the plug-in reads 2"
ride_breaker "a derailment sensitivity of 1" Train.Derailment "Train.Derailment = 1.0" \
    "1.0; a derailment sensitivity of 1: the train derails at once, even standing still"
ride_breaker "a negative braking" Train.Braking "Train.Braking = -3" \
    "-3.0; a braking of 0 or less: the brake and the handbrake never slow the train, so it cannot stop"
ride_breaker "no acceleration" Train.Acceleration "Train.Acceleration = 0" \
    "0.0; an acceleration of 0 or less: the throttle and reverse never get the train going"
ride_breaker "no tram top speed" Tram.SpeedForward "Tram.SpeedForward = 0" \
    "0.0; a forward top speed of 0 or less: the throttle cannot move the tram forward"
ride_breaker "a negative boarding delay" Trains.EnterDelay "Trains.EnterDelay = -2" \
    "-2.0; a boarding delay below 0 s: the player is put into the cab the moment the enter key is pressed, without the hold bar"
ride_breaker "a long boarding delay" Trains.EnterDelay "Trains.EnterDelay = 100" \
    "100.0; a boarding delay above 10 s: the player has to hold the enter key for 100.0 s to board"
ride_breaker "a freight train's key under [Tram]" Train.Seat "[Tram]\nTrain.Seat = 1" \
    "1; it stands under [Tram], but Train.Seat sets the freight train's, not the tram's: the plug-in reads keys by their names alone; what to do: move the line under [FreightTrain]"
ride_breaker "no braking" Train.Braking "Train.Braking = 0" \
    "0.0; a braking of 0 or less: the brake and the handbrake never slow the train, so it cannot stop"
ride_breaker "no tram reverse" Tram.SpeedBackward "Tram.SpeedBackward = 0" \
    "0.0; a backward top speed of 0 or less: the tram cannot reverse"
note_only "a common key under [Tram]" Trains.EnterDelay "[Tram]\nTrains.EnterDelay = 0.7\n[Common]" \
    ":23: sets Trains.EnterDelay to 0.7; it stands under [Tram], but Trains.EnterDelay belongs to [Common]; the plug-in reads keys by their names alone, so it sets Trains.EnterDelay all the same"
note_only "a tram's top speed above 100 m/s" Tram.SpeedForward "Tram.SpeedForward = 100000" \
    "sets Tram.SpeedForward to 100000.0; a forward top speed above 100 m/s (360 km/h)"
note_only "a derailment sensitivity above 0.95" Train.Derailment "Train.Derailment = 0.999" \
    "sets Train.Derailment to 0.999; a derailment sensitivity above 0.95"
"$tool" lint "$work/Train.Braking.ini" --json >"$work/out.json" 2>/dev/null
check "--json: the same problem" python3 -c '
import json, sys
report = json.load(open(sys.argv[1]))
line = [l for l in report["lines"] if l.get("key") == "Train.Braking"][0]
assert report["problems"] == 1 and line["problem"] and line["problems"] == ["a braking of 0 or less: the brake and the handbrake never slow the train, so it cannot stop"], line' "$work/out.json"

# Encodings that Windows editors write: the same settings, no problem; no mark: a problem.
iconv -f UTF-8 -t UTF-16 "$work/fresh/Kelvane.ini" >"$work/utf16.ini"  # little-endian, with the mark
printf '\xFE\xFF' >"$work/utf16be.ini"
iconv -f UTF-8 -t UTF-16BE "$work/fresh/Kelvane.ini" >>"$work/utf16be.ini"
printf '\xEF\xBB\xBF' | cat - "$work/fresh/Kelvane.ini" >"$work/bom.ini"
iconv -f UTF-8 -t UTF-16LE "$work/fresh/Kelvane.ini" >"$work/utf16-no-mark.ini"
(cd "$work/fresh" && "$tool" lint) | sed -n '/^The settings/,/^$/p' >"$work/ascii.settings"
for encoded in utf16 utf16be bom; do
    "$tool" lint "$work/$encoded.ini" >"$work/out" 2>&1
    check "$encoded: exit 0" test $? -eq 0
    check "$encoded: the ASCII file's settings" diff "$work/ascii.settings" <(sed -n '/^The settings/,/^$/p' "$work/out")
    "$tool" lint "$work/$encoded.ini" --json >"$work/out.json" 2>&1
    check "$encoded: --json parses" python3 -c 'import json, sys; assert json.load(open(sys.argv[1]))["clean"]' "$work/out.json"
done
"$tool" lint "$work/utf16.ini" >"$work/out" 2>&1
check "UTF-16 is named" says "utf16.ini: encoding: UTF-16 little-endian with a byte-order mark (Notepad's \"Unicode\"); the plug-in reads it as the same text"
"$tool" lint "$work/bom.ini" >"$work/out" 2>&1
check "the UTF-8 mark is named" says "bom.ini: encoding: UTF-8 with a byte-order mark; the plug-in skips the mark"
"$tool" lint "$work/utf16-no-mark.ini" >"$work/out" 2>&1
check "UTF-16 without a mark: exit 1" test $? -eq 1
check "UTF-16 without a mark: said first" says "utf16-no-mark.ini: PROBLEM: UTF-16 without a byte-order mark: the plug-in reads it byte by byte and finds no setting in it; what to do: save it as UTF-8 (in Notepad: File, Save As, Encoding)"
check "UTF-16 without a mark: ends with what to do" test "$(tail -n 1 "$work/out")" = "$work/utf16-no-mark.ini: what to do: the file sets no key: delete it and enter a train, and the plug-in writes a new Kelvane.ini with every setting at its default"
check "UTF-16 without a mark: no raw NUL" python3 -c '
import sys
data = open(sys.argv[1], "rb").read()
assert not any(b < 0x20 and b != 0x0A for b in data), "a raw control byte"' "$work/out"
check "UTF-16 without a mark: NUL shown as \\x00" says '\x00'
"$tool" lint "$work/utf16-no-mark.ini" --json >"$work/out.json" 2>"$work/err"
check "UTF-16 without a mark: --json exit 1" test $? -eq 1
check "UTF-16 without a mark: --json parses" python3 -c '
import json, sys
report = json.load(open(sys.argv[1]))
assert report["encoding"]["problem"].startswith("UTF-16 without a byte-order mark") and not report["clean"]' "$work/out.json"
printf 'Train.Braking = 2\x01\x1b[31m\xff\xc3\n\x00\x7f=1\n' >"$work/control.ini"
"$tool" lint "$work/control.ini" >"$work/out" 2>&1
check "control bytes: exit 1" test $? -eq 1
check "control bytes: escaped" says 'ignores "\x01\x1B[31m\xFF\xC3" after the number'
check "control bytes: never raw" python3 -c '
import sys
data = open(sys.argv[1], "rb").read()
assert not any((b < 0x20 and b != 0x0A) or b == 0x7F for b in data), "a raw control byte"
data.decode("utf-8")' "$work/out"
"$tool" lint "$work/control.ini" --json >"$work/out.json" 2>&1
check "control bytes: --json parses" python3 -c 'import json, sys; json.load(open(sys.argv[1]))' "$work/out.json"

# Root reads every file, so the unreadable file is tried as the user nobody.
cp "$work/fresh/Kelvane.ini" "$work/locked.ini"
chmod 200 "$work/locked.ini"
if [ "$(id -u)" -eq 0 ]; then
    setpriv --reuid=65534 --regid=65534 --clear-groups "$tool" lint "$work/locked.ini" >"$work/out" 2>&1
else
    "$tool" lint "$work/locked.ini" >"$work/out" 2>&1
fi
check "an unreadable file: exit 2" test $? -eq 2
check "an unreadable file: why and what the plug-in does" says "cannot read $work/locked.ini: permission denied; the plug-in cannot open it: it runs on its defaults and leaves the file as it is; what to do: give your user permission to read it"

finish "lint"
