#!/usr/bin/env bash
# ARCHITECTURE.md's lists of the floors, top first, against what holds them: the plug-in's
# floors in the order of the include check's own list, the stand-in's in the order of the
# build's floors (given bottom first), and every folder of src/, sim/ and
# tools/kelvane-sim/ named in the lists or beside them.
# Usage: architecture_lists_the_floors.sh ARCHITECTURE_MD PLUGIN_FLOORS_CHECK SOURCE_DIR SIM_FLOOR...
set -u
doc=$1
check=$2
source=$3
shift 3
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# The lines of the list marked <!-- floors: PART --> in the document.
listed() { awk -v mark="<!-- floors: $1 -->" '$0 == mark { on = 1; next } on && /^[0-9]+\. / { print; next } on && NF { exit }' "$doc"; }
# The folders named by a list's lines, in order: `src/cab/` gives cab.
folders_of() { grep -oE "\`($1/)?[a-z_]+/\`" | sed -E "s|^\`($1/)?||; s|/\`\$||"; }
same_order() {  # what, expected, found
    [ "$2" = "$3" ] || fail "$1: ARCHITECTURE.md lists $(echo $3), the build holds $(echo $2)"
}

# The include check's floors, top first: the first word of each line of its floors=( ).
plugin_floors=$(sed -n '/^floors=(/,/^)/p' "$check" | sed -nE 's/^[[:space:]]*"([a-z_]+).*/\1/p')
[ -n "$plugin_floors" ] || fail "no floors read from $check"
same_order "the floors of src/" "$plugin_floors" "$(listed src | folders_of src)"

# The build's floors of sim/, given bottom first.
sim_floors=$(printf '%s\n' "$@" | tac)
same_order "the floors of sim/" "$sim_floors" "$(listed sim | folders_of sim)"

# Every folder is on a floor of the lists, or named beside them in the section.
section=$(sed -n '/^## The floors$/,/^## /p' "$doc")
for part in src sim tools/kelvane-sim; do
    for dir in "$source/$part"/*/; do
        name=$(basename "$dir")
        if [ "$part" = tools/kelvane-sim ]; then
            listed tools | grep -qF "\`$name/\`" || fail "tools/kelvane-sim/$name/ is in no floor of ARCHITECTURE.md"
        else
            grep -qF "\`$part/$name/\`" <<<"$section" || fail "$part/$name/ is in no floor of ARCHITECTURE.md"
        fi
    done
done

[ "$failures" -eq 0 ] && echo "ok: ARCHITECTURE.md lists the floors of src/, sim/ and tools/kelvane-sim/ as the build holds them"
[ "$failures" -eq 0 ]
