#!/usr/bin/env bash
# A terminal type that the programs cannot draw on: unknown to terminfo, or one that
# cannot place the cursor (dumb). Each program refuses it at once with a message naming
# TERM, exit status 1, instead of an unusable screen.
# Usage: terminal_type_tmux_test.sh BIN_DIR
set -u
bin=$1
source "${SUITE_SOURCE_DIR:-$(dirname "$0")/../..}/tests/support/tmux_lib.sh"
tmux_require

work=$(mktemp -d "${TMPDIR:-/tmp}/terminal-type.XXXXXX")
cleanup() { tmux_kill; rm -rf "$work"; }
trap cleanup EXIT
cd "$work" || exit 1
export ORBIT_MENU=none

for program in predictor tracker element-editor station-setup; do
  for term in dumb no-such-terminal-type; do
    tmux_start "TERM=$term exec '$bin/$program' 2>'$work/stderr'"
    status=$(tmux_wait_exit 10) || tmux_fail "$program with TERM=$term did not end"
    [[ "$status" == 1 ]] || tmux_fail "$program with TERM=$term: exit status $status, not 1"
    grep -qF "cannot use the terminal (TERM=$term)" "$work/stderr" ||
      tmux_fail "$program with TERM=$term: no message on standard error: $(cat "$work/stderr")"
    if [[ $term == dumb ]]; then
      grep -qF "it cannot place the cursor" "$work/stderr" || tmux_fail "$program with TERM=dumb: no reason given"
    fi
    tmux_kill
  done
done
echo "PASS: unusable terminal types are refused"
