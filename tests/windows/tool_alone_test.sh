#!/usr/bin/env bash
# kelvane-sim.exe copied anywhere on its own: lint and curves run without any DLL of ours
# beside it; config, ride and run, which start the plug-in on the stand-in, say in one
# line what they need, before any output or folder. What only the Linux tool has is
# refused in one wording and left out of the help.
# Usage: tool_alone_test.sh WINDOWS_BUILD_DIR LINUX_KELVANE_SIM
set -uo pipefail
source "$(dirname "$0")/../tool/checks.sh"
source "$(dirname "$0")/windows_test_support.sh"
build=$(realpath "$1")
linux_tool=$(realpath "$2")
need_wine
need_file "$build/kelvane-sim.exe"
enter_work_folder
mkdir alone
cp "$build/kelvane-sim.exe" alone/
alone() { run_windows "$build" "$PWD/alone/kelvane-sim.exe" "$@" 2>&1 | sed 's/\r$//'; return "${PIPESTATUS[0]}"; }
(mkdir fresh && cd fresh && "$linux_tool" config >/dev/null 2>&1)

check "it imports no DLL of ours" bash -c "! x86_64-w64-mingw32-objdump -p alone/kelvane-sim.exe | grep -i 'DLL Name: *\(ScriptHookV\|Kelvane\)'"
alone lint fresh >lint.out
check "lint runs alone: exit 0" test $? -eq 0
# Windows writes the folder's path with a backslash.
check "lint runs alone: the Linux report" diff <("$linux_tool" lint fresh 2>&1) <(sed 's|\\|/|g' lint.out)
alone curves fresh >curves.out
check "curves runs alone: exit 0" test $? -eq 0
check "curves runs alone: the Linux table" diff <("$linux_tool" curves fresh 2>&1) <(sed 's|\\|/|g' curves.out)

# One line, exit 2, no output and no folder before it.
refused() {  # description, expected line, arguments...
    local description=$1 line=$2
    shift 2
    alone "$@" >refused.out
    check "$description: exit 2" test $? -eq 2
    check "$description: the one line" test "$(cat refused.out)" = "$line"
}
without="; lint and curves run without it"
refused "config without the plug-in" "kelvane-sim: config starts the plug-in, Kelvane.asi, which is not beside kelvane-sim.exe$without" config
cp "$build/Kelvane.asi" alone/
refused "config without the stand-in" "kelvane-sim: config starts the plug-in on the stand-in ScriptHookV.dll of kelvane-sim's own build, which is not beside kelvane-sim.exe$without" config
check "config without the stand-in: no Kelvane.ini written" test ! -e Kelvane.ini
refused "ride without the stand-in" "kelvane-sim: ride starts the plug-in on the stand-in ScriptHookV.dll of kelvane-sim's own build, which is not beside kelvane-sim.exe$without" ride --game-dir new-folder
check "ride without the stand-in: no game folder made" test ! -e new-folder
printf '[player]\nposition = [0, 0, 0]\n' >ride.toml
refused "run without the stand-in" "kelvane-sim: run starts the plug-in on the stand-in ScriptHookV.dll of kelvane-sim's own build, which is not beside kelvane-sim.exe$without" run ride.toml
# A ScriptHookV.dll that is not the stand-in (here a copy of the plug-in) is never started.
cp "$build/Kelvane.asi" alone/ScriptHookV.dll
refused "config beside another ScriptHookV.dll" "kelvane-sim: config starts the plug-in on the stand-in ScriptHookV.dll of kelvane-sim's own build, and the ScriptHookV.dll beside kelvane-sim.exe is another one (the game's script hook?)$without" config

only="is in the Linux tool only, not in kelvane-sim.exe"
refused "curves --out" "kelvane-sim: curves --out (curves.png) $only" curves fresh --out pictures
check "curves --out: no folder made" test ! -e pictures
refused "ride --out" "kelvane-sim: ride --out (hud.png, ride.png, map.png) $only" ride --out pictures

# The commands each tool offers, as its --help lists them (the command table's rows).
offered() { sed 's/\r$//' "$1" | sed -n '/^Subcommands:$/,/^$/p' | awk 'NR > 1 && NF { print $1 }' | sort; }
alone --help >help.out
check "the help: exit 0" test $? -eq 0
"$linux_tool" --help >linux-help.out
offered help.out >offered.out
offered linux-help.out >linux-offered.out
for command in lint curves config ride run; do
    check "the help offers $command" grep -qx "$command" offered.out
done
# Every command of the Linux tool that this one does not offer is refused by name.
comm -23 linux-offered.out offered.out >linux-only.out
for command in play soak bench; do
    check "$command is the Linux tool's only" grep -qx "$command" linux-only.out
done
for command in $(cat linux-only.out); do
    refused "$command" "kelvane-sim: $command $only" "$command"
    check "the help offers nothing it cannot run: kelvane-sim $command" bash -c "! grep -qe 'kelvane-sim $command' help.out"
done
check "the help offers nothing it cannot run: --out" bash -c "! grep -qe '--out' help.out"
alone curves --help >help.out
check "curves --help offers no --out" bash -c "! grep -q -e '--out' help.out"
alone ride --help >help.out
check "ride --help offers no --out" bash -c "! grep -q -e '--out' help.out"

finish "kelvane-sim.exe alone"
