#!/usr/bin/env bash
# A game folder the player cannot write to, and a Kelvane.ini the player cannot read:
# either way the plug-in runs on its defaults and leaves the folder as it was.
# Root ignores file modes, so as root the tool runs as the unprivileged user nobody.
# Usage: unprivileged_config_test.sh KELVANE_SIM EXPECTED_DEFAULTS
set -euo pipefail
source "$(dirname "$0")/../../support/work_folder.sh"
make_work_folder
chmod 755 "$work"
# A copy the unprivileged user can reach whatever the modes of the build tree.
install -m 755 "$1" "$work/kelvane-sim"
expected=$(realpath "$2")
failures=0
passes=0

run_as_player() {  # folder; what config says about Kelvane.ini goes to $work/said
    if [ "$(id -u)" -eq 0 ]; then
        (cd "$1" && setpriv --reuid=65534 --regid=65534 --clear-groups "$work/kelvane-sim" config 2>"$work/said")
    else
        (cd "$1" && "$work/kelvane-sim" config 2>"$work/said")
    fi
}
said() { grep -qF -- "$1" "$work/said"; }

report() {  # name, ok?
    if [ "$2" = yes ]; then echo "ok   $1"; passes=$((passes + 1)); else echo "FAIL $1"; failures=$((failures + 1)); fi
}

# The folder cannot be written: no file appears, the defaults hold in memory.
mkdir -m 555 "$work/readonly"
if run_as_player "$work/readonly" >"$work/readonly.out" && diff -u "$expected" "$work/readonly.out" &&
   [ ! -e "$work/readonly/Kelvane.ini" ] && [ ! -e "$work/readonly/Kelvane.log" ] &&
   said "kelvane-sim: could not write Kelvane.ini: permission denied; the plug-in runs on its defaults without a file"; then
    report "unwritable folder: defaults in memory, no file" yes
else
    report "unwritable folder: defaults in memory, no file" no
fi

# The folder cannot be written but holds the player's file: it is read, and no log is
# written, without a word about it.
mkdir "$work/readonly-with-file"
printf 'Train.SpeedForward = 12\n' >"$work/readonly-with-file/Kelvane.ini"
chmod 555 "$work/readonly-with-file"
if run_as_player "$work/readonly-with-file" >"$work/readonly-with-file.out" &&
   grep -qxF "Train.SpeedForward = 12.0" "$work/readonly-with-file.out" &&
   [ ! -e "$work/readonly-with-file/Kelvane.log" ] && ! grep -q "Kelvane.log" "$work/said"; then
    report "unwritable folder with a file: read, no log, no error" yes
else
    report "unwritable folder with a file: read, no log, no error" no
fi

# The file exists but cannot be read: the defaults hold, the file is not touched.
mkdir -m 777 "$work/unreadable"
printf 'Train.SpeedForward = 12\n' >"$work/unreadable/Kelvane.ini"
# Writable but not readable: exactly where appending the defaults would do harm.
chmod 222 "$work/unreadable/Kelvane.ini"
before=$(stat -c '%s %Y' "$work/unreadable/Kelvane.ini")
if run_as_player "$work/unreadable" >"$work/unreadable.out" && diff -u "$expected" "$work/unreadable.out" &&
   [ "$(stat -c '%s %Y' "$work/unreadable/Kelvane.ini")" = "$before" ] &&
   said "kelvane-sim: did not write Kelvane.ini: permission denied; the plug-in cannot open it: it runs on its defaults and leaves the file as it is"; then
    report "unreadable file: defaults in memory, file untouched" yes
else
    report "unreadable file: defaults in memory, file untouched" no
fi

# A folder named Kelvane.ini: on Linux the plug-in opens it and reads nothing, so every
# setting stays at the zero it starts with (what a ride shows: the train never moves).
mkdir -p "$work/folder/Kelvane.ini"
if run_as_player "$work/folder" >"$work/folder.out" && diff -u "$(dirname "$expected")/empty.txt" "$work/folder.out" &&
   said "kelvane-sim: did not write Kelvane.ini: it is a folder; the plug-in opens it, reads no line from it and writes no file: every setting keeps its value, 0 at the game's start, so no train can move"; then
    report "a folder: every setting 0, as config says" yes
else
    report "a folder: every setting 0, as config says" no
fi

# curves shows what config shows, and says the same.
if (cd "$work/folder" && "$work/kelvane-sim" curves) >"$work/curves.out" 2>"$work/curves.err" &&
   grep -qF "it is a folder; the plug-in opens it, reads no line from it" "$work/curves.err" &&
   grep -q "^forward top speed  *0.0 m/s" "$work/curves.out"; then
    report "a folder: curves shows the zeros, as config says" yes
else
    report "a folder: curves shows the zeros, as config says" no
fi

echo "unprivileged: $passes passed, $failures failed"
[ "$failures" -eq 0 ]
