#!/usr/bin/env bash
# A browser test without what it needs skips (exit 77) and says what to install, so that
# make check passes on a machine without them; with CI set it fails instead, so that CI
# never passes without running them. Missing here: Chromium, then the npm packages (the
# scripts run from a folder without node_modules).
# Usage: skip_test.sh NODE BROWSER_TEST_DIR KELVANE_SIM
set -uo pipefail
source "$(dirname "$0")/../../checks.sh"
node=$1
scripts=$(realpath "$2")
tool=$(realpath "$3")
enter_work_folder
mkdir bare
cp "$scripts"/*.mjs bare/

for test in play_page play_page_ends record_replay; do
    for missing in Chromium puppeteer-core; do
        if [ "$missing" = Chromium ]; then
            run=(env KELVANE_CHROMIUM="$work/no-chromium" "$node" "$scripts/${test}_test.mjs" "$tool" out)
        else
            # Any file stands for Chromium here: the check for the packages comes next.
            run=(env KELVANE_CHROMIUM="$tool" "$node" "bare/${test}_test.mjs" "$tool" out)
        fi
        env -u CI "${run[@]}" >skipped.out 2>&1
        check "$test without $missing: skipped (77)" test $? -eq 77
        check "$test without $missing: says what is missing and what to run" \
            grep -q "^.*$missing.* is missing: run scripts/setup browser$" skipped.out
        CI=true "${run[@]}" >failed.out 2>&1
        check "$test without $missing, CI set: fails" test $? -eq 1
    done
done

finish "browser tests without their packages"
