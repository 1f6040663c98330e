#!/usr/bin/env bash
# The floor check fails on what it is there to catch: each case plants one fault in a copy
# of src/ and expects the check to fail and name the fault's file and line. The copy as
# it is must pass.
# Usage: plugin_floors_check_test.sh CHECK SRC_DIR
set -u
check=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# case_fails NAME FILE LINE EXPECTED: the check of a copy with LINE added on top of FILE
# (a new file if there is none) must fail and say EXPECTED.
case_fails() {
    local name=$1 file=$2 text=$3 expected=$4
    rm -rf "$work/src" && cp -r "$src" "$work/src"
    mkdir -p "$(dirname "$work/src/$file")"
    { echo "$text"; cat "$work/src/$file" 2>/dev/null; } >"$work/planted" && mv "$work/planted" "$work/src/$file"
    if output=$("$check" "$work/src"); then
        echo "FAIL $name: the check passed"
        failures=$((failures + 1))
    elif ! grep -qF -- "$expected" <<<"$output"; then
        echo "FAIL $name: the check did not say: $expected"
        echo "$output"
        failures=$((failures + 1))
    else
        echo "ok   $name"
    fi
}

if output=$("$check" "$src"); then
    echo "ok   src/ as it is passes"
else
    echo "$output"
    echo "FAIL src/ as it is does not pass"
    failures=$((failures + 1))
fi

case_fails "an arrow back up" motion/plane_geometry.h '#include "cab/cab_state.h"' \
    'src/motion/plane_geometry.h:1 includes "cab/cab_state.h": an arrow back up, from motion/ to cab/'
case_fails "an arrow up from the bottom" config/settings.cpp '#include "plugin/script_main.h"' \
    'src/config/settings.cpp:1 includes "plugin/script_main.h": an arrow back up, from config/ to plugin/'
case_fails "an arrow back up in angle brackets" host/natives.cpp '#include <cab/cab_state.h>' \
    'src/host/natives.cpp:1 includes "cab/cab_state.h": an arrow back up'
case_fails "a floor below that the floor may not use" motion/speed_steps.cpp '#include "host/natives.h"' \
    'src/motion/speed_steps.cpp:1 includes "host/natives.h": motion/ may not use host/'
case_fails "a header without its folder" host/natives.cpp '#include "script_hook.h"' \
    'src/host/natives.cpp:1 includes "script_hook.h", which names no folder'
case_fails "a folder outside the plug-in" cab/doors.cpp '#include "world/world.h"' \
    'src/cab/doors.cpp:1 includes "world/world.h": world/ is no floor of the plug-in'
case_fails "a folder on no floor" hud/display.h '#pragma once' 'src/hud is on no floor'

[ "$failures" -eq 0 ] || exit 1
