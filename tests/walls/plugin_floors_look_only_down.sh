#!/usr/bin/env bash
# The plug-in's floors: every folder of src/ is a floor, and a file includes only its own
# folder and the folders that its floor names below. Read from the #include lines of
# every file under src/, so an arrow back up (or sideways to a folder a floor may not use)
# fails here, whatever the build links.
# Usage: plugin_floors_look_only_down.sh SRC_DIR
set -u
src=$1

# The floors, top first, each with the folders below it that its files may include.
floors=(
    "plugin          cab config hook_interface"
    "cab             motion host config"
    "motion          config"
    "host            hook_interface"
    "config"
    "hook_interface"
)

declare -A level uses
names=()
for floor in "${floors[@]}"; do
    read -r name allowed <<<"$floor"
    level[$name]=${#names[@]}
    uses[$name]=" $allowed "
    names+=("$name")
done
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# The list itself writes no arrow up.
for name in "${names[@]}"; do
    for used in ${uses[$name]}; do
        if [ -z "${level[$used]+set}" ]; then
            fail "the floor $name may use $used, which is no floor"
        elif [ "${level[$used]}" -le "${level[$name]}" ]; then
            fail "the floor $name may use $used, which does not stand below it"
        fi
    done
done

# Every folder of src/ is a floor.
for dir in "$src"/*/; do
    dir=$(basename "$dir")
    [ -n "${level[$dir]+set}" ] || fail "src/$dir is on no floor"
done

# Every include of a project header names its folder, and that folder is the file's own
# or one its floor may use. A header in angle brackets counts when it names a floor.
include='^[[:space:]]*#[[:space:]]*include[[:space:]]*(["<])([^">]*)'
files=0
includes=0
while IFS= read -r file; do
    files=$((files + 1))
    own=${file%%/*}
    while IFS=: read -r line text; do
        [[ $text =~ $include ]] || continue
        bracket=${BASH_REMATCH[1]}
        header=${BASH_REMATCH[2]}
        folder=${header%%/*}
        if [ "$bracket" = "<" ] && { [ "$folder" = "$header" ] || [ -z "${level[$folder]+set}" ]; }; then
            continue  # the standard library or the platform
        fi
        includes=$((includes + 1))
        where="src/$file:$line includes \"$header\""
        if [ "$folder" = "$header" ]; then
            fail "$where, which names no folder"
        elif [ "$folder" = "$own" ] || [[ ${uses[$own]-} == *" $folder "* ]]; then
            :
        elif [ -z "${level[$folder]+set}" ]; then
            fail "$where: $folder/ is no floor of the plug-in"
        elif [ -z "${level[$own]+set}" ]; then
            :  # reported above as a folder on no floor
        elif [ "${level[$folder]}" -lt "${level[$own]}" ]; then
            fail "$where: an arrow back up, from $own/ to $folder/, a floor above it"
        else
            fail "$where: $own/ may not use $folder/"
        fi
    done < <(grep -n -E "$include" "$src/$file")
done < <(cd "$src" && find . -mindepth 2 -type f | sed 's|^\./||' | sort)

[ "$files" -gt 0 ] || fail "no file found under $src"
[ "$failures" -eq 0 ] || exit 1
echo "ok: the $includes includes of project headers in $files files of src/ look only down: ${names[*]}"
