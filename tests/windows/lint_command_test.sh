#!/usr/bin/env bash
# kelvane-sim.exe lint under wine gives the Linux tool's report, text and JSON, with the
# same exit codes, for the file the Windows build writes (CR LF), for a faulty one and for
# files in UTF-16.
# Usage: lint_command_test.sh WINDOWS_BUILD_DIR LINUX_KELVANE_SIM
set -uo pipefail
source "$(dirname "$0")/../tool/checks.sh"
source "$(dirname "$0")/windows_test_support.sh"
build=$(realpath "$1")
linux_tool=$(realpath "$2")
need_wine
need_file "$build/kelvane-sim.exe"
enter_work_folder
windows() { run_windows "$build" "$build/kelvane-sim.exe" "$@" | sed 's/\r$//'; return "${PIPESTATUS[0]}"; }

# Both tools on the same file: same report, same status.
same_report() {  # file, lint option...
    local status_windows status_linux
    windows lint "$@" >windows.out 2>/dev/null
    status_windows=$?
    "$linux_tool" lint "$@" >linux.out 2>/dev/null
    status_linux=$?
    [ "$status_windows" -eq "$status_linux" ] && diff -u linux.out windows.out
}

mkdir fresh
(cd fresh && run_windows "$build" "$build/kelvane-sim.exe" config >/dev/null)
check "the Windows build's own file (CR LF) is clean" windows lint fresh/Kelvane.ini
check "the Windows build's own file: the Linux report" same_report fresh/Kelvane.ini

sed 's/\r$//' fresh/Kelvane.ini | sed '/^Tram.Braking /d' >faulty.ini
printf 'ab\nTrain.Seat 0\nTrain.Braking =\nTrain.Acceleration = quick\nTrains.EnterDelay = 1e39\n' >>faulty.ini
printf 'train.speedforward = 30\nDisplay.Position = 1\nTrain.SpeedForward = 45\nTrain.Derailment = 1.5\n' >>faulty.ini
check "a faulty file: the Linux report" same_report faulty.ini
check "a faulty file: the Linux JSON" same_report faulty.ini --json
check "a missing file: the same status" same_report no-such.ini

# UTF-16 whose comment holds a unit made of the bytes 0D 0A, which a text-mode read on
# Windows folds to 0A, losing the units' alignment for the rest of the file: U+0D0A
# big-endian, U+0A0D little-endian. The settings after the comment must survive.
sed 's/\r$//' fresh/Kelvane.ini | sed -e '1a ; a note: \xe0\xb4\x8a and \xe0\xa8\x8d' \
    -e 's/^Train.SpeedForward = 40.0/Train.SpeedForward = 33.0/' -e 's/^Tram.Explosion = 0.9/Tram.Explosion = 0.5/' >units.ini
mkdir big little
{ printf '\xFE\xFF'; iconv -f UTF-8 -t UTF-16BE units.ini; } >big/Kelvane.ini
{ printf '\xFF\xFE'; iconv -f UTF-8 -t UTF-16LE units.ini; } >little/Kelvane.ini
holds_cr_lf() { od -An -tx1 -v "$1" | tr -s ' \n' ' ' | grep -q ' 0d 0a '; }
check "the big-endian file holds the bytes 0D 0A in its comment" holds_cr_lf big/Kelvane.ini
check "the little-endian file holds them too" holds_cr_lf little/Kelvane.ini
for order in big little; do
    (cd $order && run_windows "$build" "$build/kelvane-sim.exe" config 2>/dev/null | sed 's/\r$//') >$order-windows.out
    (cd $order && "$linux_tool" config 2>/dev/null) >$order-linux.out
    check "UTF-16 $order-endian with 0D 0A in a comment: the settings after it survive" \
        grep -qx 'Train.SpeedForward = 33.0' $order-windows.out
    check "UTF-16 $order-endian with 0D 0A in a comment: the last setting too" grep -qx 'Tram.Explosion = 0.5' $order-windows.out
    check "UTF-16 $order-endian with 0D 0A in a comment: the Linux settings" diff -u $order-linux.out $order-windows.out
    check "UTF-16 $order-endian with 0D 0A in a comment: the Linux report" same_report $order/Kelvane.ini
done

# Encodings that Windows editors write, and one that the plug-in cannot read.
iconv -f UTF-8 -t UTF-16 faulty.ini >faulty-utf16.ini
{ printf '\xFE\xFF'; iconv -f UTF-8 -t UTF-16BE fresh/Kelvane.ini; } >fresh-utf16be.ini
iconv -f UTF-8 -t UTF-16LE fresh/Kelvane.ini >fresh-utf16-no-mark.ini
check "UTF-16 with a mark: the Linux report" same_report faulty-utf16.ini
check "UTF-16 with a mark: the Linux JSON" same_report faulty-utf16.ini --json
check "UTF-16 big-endian: the Linux report" same_report fresh-utf16be.ini
check "UTF-16 without a mark: the Linux report" same_report fresh-utf16-no-mark.ini
check "UTF-16 without a mark: the Linux JSON" same_report fresh-utf16-no-mark.ini --json


finish "windows lint"
