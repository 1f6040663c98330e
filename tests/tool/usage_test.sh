#!/usr/bin/env bash
# kelvane-sim's command line as its README has it: every usage or file error is one line
# on standard error with exit status 2, an unknown command or option gets the nearest one,
# every number has bounds and is never wrapped round, a file or folder the tool would write
# is checked before anything runs, --version prints the version, and --help (or help)
# shows kelvane-sim's name, placeholders and types in words, the choices and an example.
# The commands are those of the tool's command table, as its --help lists them, and the
# README names each of them and quotes the list as the tool gives it.
# Usage: usage_test.sh KELVANE_SIM VERSION README
set -uo pipefail
source "$(dirname "$0")/checks.sh"
tool=$(realpath "$1")
version=$2
readme=$(realpath "$3")
enter_work_folder
touch scenario.toml

# The commands of the table, in its order: the first is the default, played without a name.
commands=$("$tool" --help | sed -n '/^Subcommands:$/,/^$/p' | awk 'NR > 1 && NF { print $1 }')
check "--help lists the commands" test "$(echo "$commands" | wc -w)" -gt 1
default_command=$(echo "$commands" | head -1)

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
usage_error "kelvane-sim: unknown command 'frobnicate'; the commands are $(echo $commands | sed 's/ /, /g') (see" frobnicate
usage_error "kelvane-sim run: scenario is required" run
usage_error "kelvane-sim run: scenario: no such file: no-such.toml" run no-such.toml
usage_error "kelvane-sim run: scenario: $work is a folder, not a file" run "$work"
usage_error "kelvane-sim play: scenario: no such file: no-such.toml" play no-such.toml
usage_error "kelvane-sim soak: --scenario: no such file: no-such.toml" soak --scenario no-such.toml
usage_error "kelvane-sim run: --progress: 'loud' is none of auto, bar, lines, none" run scenario.toml --progress loud
usage_error "kelvane-sim: unknown option '--frob'" --frob
usage_error "kelvane-sim run: unknown option '--progres' (did you mean '--progress'?)" run scenario.toml --progres none
usage_error "kelvane-sim: unknown option '--frames' before a command; soak has it" --frames 5
usage_error "kelvane-sim lint: 'b.ini' was not expected: lint takes one FILE" lint a.ini b.ini
usage_error "kelvane-sim ride: 'scenario.toml' was not expected: ride plays the built-in default ride and takes no file; kelvane-sim run FILE plays a scenario file" ride scenario.toml
usage_error "kelvane-sim run: --trace needs a value: --trace FILE" run scenario.toml --trace

# Numbers: digits within bounds, decimals within bounds; never wrapped round, never a
# 309-digit bound.
frames="is not a whole number from 1 to 1000000000"
usage_error "kelvane-sim soak: --frames: 'many' $frames" soak --frames many
usage_error "kelvane-sim soak: --frames: '-5' $frames" soak --frames -5
usage_error "kelvane-sim soak: --frames: '0' $frames" soak --frames 0
usage_error "kelvane-sim soak: --frames: '1e3' $frames" soak --frames 1e3
usage_error "kelvane-sim soak: --frames: '1000000001' $frames" soak --frames 1000000001
usage_error "kelvane-sim soak: --frames: '18446744073709551621' $frames" soak --frames 18446744073709551621
usage_error "kelvane-sim soak: --frames needs a value: --frames N" soak --frames
usage_error "kelvane-sim soak: --seed: '-1' is not a whole number from 0 to 18446744073709551615" soak --seed -1
usage_error "kelvane-sim soak: --seed: '18446744073709551616' is not a whole number from 0 to 18446744073709551615" \
    soak --seed 18446744073709551616
seconds="is not a number of seconds from 0.001 to 60"
for value in 0 -1 nan inf 1e308 0.1s 0x1p-3 61; do
    usage_error "kelvane-sim bench: --min-time: '$value' $seconds" bench --min-time "$value"
done
usage_error "kelvane-sim bench: --repetitions: '0' is not a whole number from 1 to 1000" bench --repetitions 0
usage_error "kelvane-sim bench: --repetitions: '1001' is not a whole number from 1 to 1000" bench --repetitions 1001
usage_error "kelvane-sim play: --port: '0' is not a whole number from 1 to 65535" play --port 0
usage_error "kelvane-sim play: --port: '65536' is not a whole number from 1 to 65535" play --port 65536

# Files and folders the tool would write: refused before anything runs, and none left behind.
touch afile
usage_error "kelvane-sim bench: --json: $work is a folder, not a file" bench --json "$work"
usage_error "kelvane-sim bench: --json: no such folder: no-such" bench --json no-such/bench.json --repetitions 1
usage_error "kelvane-sim ride: --trace: afile is a file, not a folder" ride --trace afile/trace.jsonl
usage_error "kelvane-sim ride: --out: afile is a file, not a folder" ride --out afile/pictures
usage_error "kelvane-sim run: --out: afile is a file, not a folder" run scenario.toml --out afile
usage_error "kelvane-sim play: --trace: this command writes it into a file; - (standard output) is not one" \
    play --trace -
usage_error "kelvane-sim play: --record: scenario.toml exists; add --force to replace it" play --record scenario.toml
usage_error "kelvane-sim soak: --trace: no such folder: no-such" soak --trace no-such/trace.jsonl --frames 5
usage_error "kelvane-sim run: --trace: ./scenario.toml is the scenario being played; name another file" \
    run scenario.toml --trace ./scenario.toml
usage_error "kelvane-sim soak: --trace: $work/scenario.toml is the scenario being played; name another file" \
    soak --scenario scenario.toml --trace "$work/scenario.toml"
usage_error "kelvane-sim play: --record: scenario.toml is the scenario being played; name another file" \
    play scenario.toml --record scenario.toml --force
usage_error "kelvane-sim play: --trace and --record name one file: ride.toml" play --trace ride.toml --record ride.toml
check "the scenario named as an output is left as it was" test ! -s scenario.toml
check "refused options leave no file behind" test "$(ls | tr '\n' ' ')" = "afile err out scenario.toml "
check "refused options leave an existing file as it was" test ! -s afile

# An error that reaches the tool's main as an exception is a file error too: exit 2, one
# line, in words (no raw filesystem error).
usage_error "kelvane-sim: --game-dir afile/sub: cannot use it as the game folder: afile is a file, not a folder" \
    run scenario.toml --game-dir afile/sub
usage_error "kelvane-sim: --game-dir afile: cannot use it as the game folder: afile is a file, not a folder" \
    ride --game-dir afile
TMPDIR="$work/afile" usage_error "kelvane-sim: cannot make a temporary game folder: the temporary folder (TMPDIR)" \
    run scenario.toml

"$tool" --version >out 2>&1
check "--version: exit 0" test $? -eq 0
check "--version prints the version" test "$(cat out)" = "kelvane-sim $version"

"$tool" --help >help 2>&1
check "--help: exit 0" test $? -eq 0
check "--help: the usage line says kelvane-sim, not the path" grep -q "^Usage: kelvane-sim \[OPTIONS\]" help
"$tool" help >help-word 2>&1
check "help: exit 0" test $? -eq 0
check "help is --help" cmp -s help help-word
"$tool" help soak >help-word 2>&1
"$tool" soak --help >help-soak 2>&1
check "help soak is soak --help" cmp -s help-soak help-word
check "--help has an example of the default ride" grep -q "^  kelvane-sim  *play the default ride" help
for command in $commands; do
    [ "$command" = "$default_command" ] && continue
    check "--help has an example of $command" grep -q "^  kelvane-sim $command " help
done
"$tool" run --help >help 2>&1
check "run --help: FILE for the scenario" grep -q "scenario FILE" help
check "run --help: FILE for the trace" grep -q -- "--trace FILE" help
check "run --help: DIR for the pictures" grep -q -- "--out DIR" help
check "run --help: DIR for the game folder" grep -q -- "--game-dir DIR" help
check "run --help: the progress choices as words" grep -q -- "--progress auto|bar|lines|none" help
check "run --help: an example" grep -q "^Example: kelvane-sim run " help
for command in $commands; do
    "$tool" "$command" --help >help 2>&1
    check "$command --help: an example" grep -q "^Example: kelvane-sim\\b" help
    check "$command --help: the usage line says kelvane-sim $command" grep -q "^Usage: kelvane-sim $command " help
    check "$command --help: types in words (no TEXT, UINT, INT, FLOAT)" \
        sh -c "! grep -Eq '\\b(TEXT|UINT|INT|FLOAT)\\b' help"
done

# The README's list of commands is the table's.
"$tool" rn scenario.toml 2>unknown
check "the README quotes the unknown command's list of commands as the tool gives it" grep -qxF "$(cat unknown)" "$readme"
for command in $commands; do
    check "the README tells of kelvane-sim $command" grep -q "^- \`kelvane-sim $command\\b\|^\`kelvane-sim $command\\b" "$readme"
done

finish "usage"
