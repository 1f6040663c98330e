# Sourced by the tests of Kelvane.log on Linux and under wine: five game folders, and the
# check that the log the plug-in wrote there says what lint says of the same file.

config_log_cases=(default utf16 misspelt comma empty)
config_log_helper=$(realpath "$(dirname "${BASH_SOURCE[0]}")/log_from_lint.py")

# make_config_log_cases DEFAULT_FILE DIR: DIR/CASE for each case, with its Kelvane.ini;
# DIR/default has none, so the plug-in writes the default file there and reads it.
make_config_log_cases() {
    local default=$1 dir=$2
    mkdir -p "$dir/default" "$dir/utf16" "$dir/misspelt" "$dir/comma" "$dir/empty"
    iconv -f UTF-8 -t UTF-16 "$default" >"$dir/utf16/Kelvane.ini"  # little-endian, with the mark
    sed 's/^Train.SpeedForward /Train.SpeedFroward /' "$default" >"$dir/misspelt/Kelvane.ini"
    sed 's/^Train.Braking .*/Train.Braking = 2,5/' "$default" >"$dir/comma/Kelvane.ini"
    : >"$dir/empty/Kelvane.ini"
}

# log_says_what_lint_says FOLDER LINT_COMMAND...: after the plug-in's start in FOLDER,
# its Kelvane.log (line ends aside) is lint's report on FOLDER/Kelvane.ini, under a
# heading that names the version and the start.
log_says_what_lint_says() {
    local folder=$1
    shift
    (cd "$folder" && "$@" lint Kelvane.ini | tr -d '\r' >lint.out)
    [ -f "$folder/Kelvane.log" ] || { echo "no Kelvane.log in $folder"; return 1; }
    tr -d '\r' <"$folder/Kelvane.log" >"$folder/log.txt"
    head -n 1 "$folder/log.txt" | grep -Eqx "Kelvane [0-9.]+ read Kelvane.ini at the game's start" ||
        { echo "the heading: $(head -n 1 "$folder/log.txt")"; return 1; }
    python3 "$config_log_helper" "$folder/lint.out" Kelvane.ini | diff -u - <(tail -n +2 "$folder/log.txt")
}
