#!/usr/bin/env bash
# The examples of the scenario reference, run as a reader runs them: the whole scenario
# as it stands, each piece pasted at the end of it, and each command of the reference on
# the whole scenario saved as my_ride.toml. Each must run and meet every expectation.
# Usage: reference_examples_test.sh KELVANE_SIM REFERENCE
set -uo pipefail
source "$(dirname "$0")/checks.sh"
tool=$(realpath "$1")
reference=$(realpath "$2")
enter_work_folder

# Every ```toml block into example-N.toml, every command of the ```sh block into commands.
awk -v sh=commands '
    /^```toml$/ { n++; file = sprintf("example-%d.toml", n); printf "" > file; next }
    /^```sh$/ { file = sh; next }
    /^```$/ { file = ""; next }
    file != "" { print > file }
' "$reference"
check "the reference has examples" test -s example-1.toml
check "the reference has commands" test -s commands

# A whole scenario starts with keys of its own; a piece starts with a table header.
whole=""
for example in example-*.toml; do
    first=$(grep -v -e '^#' -e '^[[:space:]]*$' "$example" | head -1)
    if [ "${first:0:1}" != "[" ]; then
        [ -z "$whole" ] && whole=$example
        "$tool" run "$example" --progress none >"$example.out" 2>&1
        check "$example, a whole scenario, runs and meets its expectations" \
            grep -q "^expectations: [1-9][0-9]* passed, 0 failed$" "$example.out"
    fi
done
check "the first example is a whole scenario" test "$whole" = example-1.toml

for example in example-*.toml; do
    [ "$example" = "$whole" ] && continue
    cat "$whole" "$example" >"pasted-$example"
    "$tool" run "pasted-$example" --progress none >"pasted-$example.out" 2>&1
    check "$example pasted at the end of the whole scenario runs and meets every expectation" \
        grep -q "^expectations: [1-9][0-9]* passed, 0 failed$" "pasted-$example.out"
done

# The commands, with the whole scenario as the reader's ride.
cp "$whole" my_ride.toml
while read -r command; do
    [ -z "$command" ] && continue
    read -r -a words <<<"${command%%#*}"
    shown="${words[*]}"
    check "'$shown' is a kelvane-sim command" test "${words[0]}" = kelvane-sim
    "$tool" "${words[@]:1}" --progress none >command.out 2>&1
    status=$?
    check "'$shown' exits 0" test "$status" -eq 0
    [ "$status" -eq 0 ] || cat command.out
done <commands
check "the trace command wrote its trace" test -s t.jsonl
check "the pictures command drew the ride" test -s pictures/map.png

finish "reference examples"
