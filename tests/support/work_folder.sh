# Sourced by the shell tests. make_work_folder sets $work to a fresh temporary folder that
# is removed when the script exits, after the script's own at_exit if it defines one;
# enter_work_folder also makes it the current folder.
make_work_folder() {
    work=$(mktemp -d)
    trap 'if declare -F at_exit >/dev/null; then at_exit || true; fi; chmod -R u+rwX "$work" 2>/dev/null || true; rm -rf "$work"' EXIT
}

enter_work_folder() {
    make_work_folder
    cd "$work" || exit 2
}
