# Sourced by the command-line tests: one line per check, then a summary whose exit
# status says whether every check held.
passes=0
failures=0

check() {  # description, condition...
    local description=$1; shift
    if "$@"; then echo "ok   $description"; passes=$((passes + 1)); else echo "FAIL $description"; failures=$((failures + 1)); fi
}

finish() {  # name of the test
    echo "$1: $passes passed, $failures failed"
    [ "$failures" -eq 0 ]
}

# What a run wrote into a file of standard error, less the notice AddressSanitizer gives of
# the stand-in's stack switches (the sanitize tree), which is no word of the tool's.
said() {  # file
    grep -v "^==[0-9]*==WARNING: ASan doesn't fully support makecontext/swapcontext" "$1"
}

source "$(dirname "${BASH_SOURCE[0]}")/../support/work_folder.sh"
