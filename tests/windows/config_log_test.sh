#!/usr/bin/env bash
# Kelvane.log as the real Kelvane.asi writes it under wine at its start, for the default
# file, a UTF-16 file, a misspelt key, a comma decimal and an empty file: each says what
# lint says of the file. A longer log of an earlier start is replaced, not left behind.
# Usage: config_log_test.sh WINDOWS_BUILD_DIR LINUX_KELVANE_SIM
set -uo pipefail
source "$(dirname "$0")/../tool/checks.sh"
source "$(dirname "$0")/../tool/ini/config_log_cases.sh"
source "$(dirname "$0")/windows_test_support.sh"
build=$(realpath "$1")
linux_tool=$(realpath "$2")
need_wine
need_file "$build/kelvane-sim.exe"
make_work_folder
windows() { run_windows "$build" "$build/kelvane-sim.exe" "$@"; }

mkdir "$work/first"
(cd "$work/first" && "$linux_tool" config >/dev/null 2>&1)
make_config_log_cases "$work/first/Kelvane.ini" "$work/cases"
for case in "${config_log_cases[@]}"; do
    (cd "$work/cases/$case" && windows config >/dev/null 2>&1)
    check "$case: Kelvane.asi's log says what lint says" log_says_what_lint_says "$work/cases/$case" windows
    check "$case: CR LF line ends" test "$(grep -c $'\r$' "$work/cases/$case/Kelvane.log")" -eq "$(wc -l <"$work/cases/$case/Kelvane.log")"
done

# The empty file's long log, then the default file's shorter one in the same folder.
cp "$work/cases/empty/Kelvane.log" "$work/cases/default/Kelvane.log"
(cd "$work/cases/default" && windows config >/dev/null 2>&1)
check "a shorter log replaces a longer one" log_says_what_lint_says "$work/cases/default" windows

finish "Kelvane.log under wine"
