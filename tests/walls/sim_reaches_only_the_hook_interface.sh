#!/usr/bin/env bash
# The wall between the stand-in and the plug-in, as the build draws it: with the include
# path that every sim/ target compiles with, the hook's six-function interface compiles
# and no other header of the plug-in does, by its path under src/ or by its bare name.
# Usage: sim_reaches_only_the_hook_interface.sh COMPILER SRC_DIR INCLUDE_DIR...
set -u
compiler=$1
src=$2
shift 2
flags=(-std=c++20 -fsyntax-only -x c++)
for dir in "$@"; do flags+=(-I "$dir"); done

probe() { printf '#include "%s"\n' "$1" | "$compiler" "${flags[@]}" - >/dev/null 2>&1; }

if ! probe script_hook.h; then
    echo "FAIL: script_hook.h, the hook's interface, does not compile from sim/"
    exit 1
fi
reached=0
probed=0
while IFS= read -r header; do
    for name in "$header" "$(basename "$header")"; do
        probed=$((probed + 1))
        if probe "$name"; then
            echo "FAIL: a sim/ file can include the plug-in's $name"
            reached=$((reached + 1))
        fi
    done
done < <(cd "$src" && find . -name '*.h' ! -path './hook_interface/*' | sed 's|^\./||' | sort)
[ "$probed" -gt 0 ] || { echo "FAIL: no plug-in header found under $src"; exit 1; }
[ "$reached" -eq 0 ] || exit 1
echo "ok: from sim/, script_hook.h compiles and none of $probed other ways to a plug-in header does"
