#!/usr/bin/env bash
# The floors of the stand-in, as the build draws them: with the include path that each
# floor's target compiles with, a header of its own folder compiles and no header of a
# floor above it does, so that no file can include upwards.
# Usage: sim_floors_reach_only_below.sh COMPILER SIM_DIR FLOOR=INCLUDE_DIR[:INCLUDE_DIR...]...
# with the floors from the bottom up.
set -u
compiler=$1
sim=$2
shift 2

probe() {  # header, include directories (colon-separated)
    local flags=(-std=c++20 -fsyntax-only -x c++)
    local dir
    IFS=: read -r -a dirs <<<"$2"
    for dir in "${dirs[@]}"; do [ -n "$dir" ] && flags+=(-I "$dir"); done
    printf '#include "%s"\n' "$1" | "$compiler" "${flags[@]}" - >/dev/null 2>&1
}
headers_of() { (cd "$sim" && find "$1" -maxdepth 1 -name '*.h' | sort); }

floors=("$@")
failed=0
probed=0
for ((i = 0; i < ${#floors[@]}; ++i)); do
    floor=${floors[i]%%=*}
    dirs=${floors[i]#*=}
    # The probe itself works: the floor's first header compiles.
    own=$(headers_of "$floor" | head -1)
    probed=$((probed + 1))
    if ! probe "$own" "$dirs"; then
        echo "FAIL: $floor cannot include its own $own"
        failed=1
    fi
    for ((j = i + 1; j < ${#floors[@]}; ++j)); do
        above=${floors[j]%%=*}
        for header in $(headers_of "$above"); do
            probed=$((probed + 1))
            if probe "$header" "$dirs"; then
                echo "FAIL: $floor can include $header, of the floor above it"
                failed=1
            fi
        done
    done
done
[ "$probed" -gt 0 ] || { echo "FAIL: no header found under $sim"; exit 1; }
[ "$failed" -eq 0 ] || exit 1
echo "ok: each of the ${#floors[@]} floors reaches a header of its own and none above it ($probed probes)"
