#!/usr/bin/env bash
# A terminal type that the programs cannot draw on, one that cannot place the cursor
# (dumb): each program refuses it at once with a message naming TERM, exit status 1,
# instead of an unusable screen. A type unknown to terminfo (xterm-kitty without
# ncurses-term) runs as xterm-256color, with a note on standard error at the end.
# Usage: terminal_type_tmux_test.sh BIN_DIR
set -u
bin=$1
source "${SUITE_SOURCE_DIR:-$(dirname "$0")/../..}/tests/support/tmux_lib.sh"
tmux_require

tmux_work_folder terminal-type
work=$TMUX_LIB_WORK
tmux_suite_env

for program in predictor tracker element-editor station-setup; do
  term=dumb
  tmux_start "TERM=$term exec '$bin/$program' 2>'$work/stderr'"
  status=$(tmux_wait_exit 10) || tmux_fail "$program with TERM=$term did not end"
  [[ "$status" == 1 ]] || tmux_fail "$program with TERM=$term: exit status $status, not 1"
  grep -qF "cannot use the terminal (TERM=$term)" "$work/stderr" ||
    tmux_fail "$program with TERM=$term: no message on standard error: $(cat "$work/stderr")"
  grep -qF "it cannot place the cursor" "$work/stderr" || tmux_fail "$program with TERM=dumb: no reason given"
  tmux_kill
done

# The fallback, when this machine knows xterm-256color: the program runs, and after it
# ends the note names both types.
if infocmp xterm-256color >/dev/null 2>&1 && ! infocmp no-such-terminal-type >/dev/null 2>&1; then
  for program in station-setup orbhome; do
    [[ -x "$bin/$program" ]] || continue
    case $program in
      station-setup) shown="Do you want to continue (Y/N) ?" key=n ;;
      orbhome) shown="AMATEUR SATELLITE ORBIT SUITE" key=0 ;;
    esac
    tmux_start "TERM=no-such-terminal-type exec '$bin/$program' 2>'$work/stderr'"
    tmux_wait_for "$shown" 10 || tmux_fail "$program with an unknown TERM shows nothing: $(cat "$work/stderr")"
    tmux_type "$key"
    status=$(tmux_wait_exit 10) || tmux_fail "$program with an unknown TERM did not end"
    [[ "$status" == 0 ]] || tmux_fail "$program with an unknown TERM: exit status $status, not 0"
    grep -qF "note: the terminal type TERM=no-such-terminal-type has no terminfo entry on this machine; xterm-256color was used instead" \
      "$work/stderr" || tmux_fail "$program with an unknown TERM: no note: $(cat "$work/stderr")"
    tmux_kill
  done
fi
echo "PASS: unusable terminal types are refused, unknown ones run as xterm-256color"
