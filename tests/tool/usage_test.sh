#!/usr/bin/env bash
# kelvane-sim's command line as its README has it: every usage or file error is one line
# on standard error with exit status 2, an unknown command gets the nearest one, --version
# prints the version, and --help shows placeholders, the choices and an example.
# Usage: usage_test.sh KELVANE_SIM VERSION
set -uo pipefail
source "$(dirname "$0")/checks.sh"
tool=$(realpath "$1")
version=$2
enter_work_folder
touch scenario.toml

usage_error() {  # expected message, arguments...
    local message=$1; shift
    "$tool" "$@" >out 2>err
    local status=$?
    check "kelvane-sim $*: exit 2" test "$status" -eq 2
    check "kelvane-sim $*: one line" test "$(wc -l <err)" -eq 1
    check "kelvane-sim $*: says what is wrong" grep -qF "$message" err
    check "kelvane-sim $*: nothing on standard output" test ! -s out
}
usage_error "kelvane-sim: unknown command 'rn' (did you mean 'run'?)" rn scenario.toml
usage_error "kelvane-sim: unknown command 'lnit' (did you mean 'lint'?)" lnit
usage_error "kelvane-sim: unknown command 'frobnicate'; the commands are ride, run," frobnicate
usage_error "kelvane-sim run: scenario is required" run
usage_error "kelvane-sim run: scenario: no such file: no-such.toml" run no-such.toml
usage_error "kelvane-sim run: scenario: $work is a folder, not a file" run "$work"
usage_error "kelvane-sim play: scenario: no such file: no-such.toml" play no-such.toml
usage_error "kelvane-sim soak: --scenario: no such file: no-such.toml" soak --scenario no-such.toml
usage_error "kelvane-sim run: --progress: 'loud' is none of auto, bar, lines, none" run scenario.toml --progress loud
usage_error "kelvane-sim: The following argument was not expected: --frob" --frob
usage_error "kelvane-sim lint: The following argument was not expected: b.ini" lint a.ini b.ini
usage_error "kelvane-sim soak: Could not convert: --frames = many" soak --frames many
usage_error "kelvane-sim play: --port: Value 0 not in range" play --port 0
usage_error "kelvane-sim bench: --repetitions" bench --repetitions 0

"$tool" --version >out 2>&1
check "--version: exit 0" test $? -eq 0
check "--version prints the version" test "$(cat out)" = "kelvane-sim $version"

"$tool" --help >help 2>&1
check "--help: exit 0" test $? -eq 0
check "--help has an example of the default ride" grep -q "^  kelvane-sim  *play the default ride" help
for command in run play config lint curves soak bench; do
    check "--help has an example of $command" grep -q "^  kelvane-sim $command " help
done
"$tool" run --help >help 2>&1
check "run --help: FILE for the scenario" grep -q "scenario FILE" help
check "run --help: FILE for the trace" grep -q -- "--trace FILE" help
check "run --help: DIR for the pictures" grep -q -- "--out DIR" help
check "run --help: DIR for the game folder" grep -q -- "--game-dir DIR" help
check "run --help: the progress choices as words" grep -q -- "--progress auto|bar|lines|none" help
check "run --help: an example" grep -q "^Example: kelvane-sim run " help
for command in ride config lint curves play soak bench; do
    "$tool" "$command" --help >help 2>&1
    check "$command --help: an example" grep -q "^Example: kelvane-sim\\b" help
done

finish "usage"
