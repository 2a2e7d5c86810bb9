# tmux_lib.sh: run a program of the suite in a real terminal (tmux) and look at it.
#
# Usage, in a bash test script:
#
#   source "$SUITE_SOURCE_DIR/tests/support/tmux_lib.sh"
#   tmux_require                        # no tmux: prints "SKIP: ..." and exits 77
#   tmux_work_folder predictor-smoke    # a fresh folder, the current directory, removed
#                                       # at the end (with the tmux server)
#   tmux_suite_env                      # ORBIT_MENU=none, ORBIT_CLOCK pinned; the
#                                       # environment at tmux_start goes to the program
#   tmux_greenwich_station; tmux_plain_map   # QTH.DAT and MAP.DAT, when wanted
#   tmux_start "/path/to/predictor"     # 80x25; or: tmux_start "cmd args" 100 30
#   tmux_wait_for "ORBIT PREDICTION" 10 || tmux_fail "no title"
#   tmux_ask "Start: Year =" 2026       # waits for the prompt, types the reply and Enter
#   tmux_send 1 Enter                   # tmux key names: Enter Escape BSpace F9 F10 C-c Up ...
#   tmux_type "12-31-1989"              # literal text, no key names
#   tmux_capture screen.txt             # the visible 25 rows as text
#   tmux_resize 60 20                   # a new window size
#   status=$(tmux_wait_exit 10)         # waits for the program to end; prints its exit status
#   tmux_kill                           # also done by the EXIT trap tmux_start or
#                                       # tmux_work_folder installs (when the script has an
#                                       # EXIT trap of its own, that trap must call
#                                       # tmux_kill); more to do at the end, such as
#                                       # stopping a daemon: TMUX_LIB_AT_EXIT='kill $pid' 
#
# Each test gets a tmux server of its own (socket name in TMUX_LIB_SOCKET, unique per
# script and process), with no status line, so the pane is exactly the size asked for.
# The pane stays after the program ends (remain-on-exit), so its last screen can still
# be read. The command of tmux_start runs under a small wrapper that writes down its
# process id (tmux_pid: the program's own, which stays the same when it replaces itself
# by exec) and its exit status (tmux_wait_exit; tmux itself loses the status of a pane
# now and then). tmux_start_shell starts an interactive shell with the prompt
# "$TMUX_LIB_PROMPT" instead, for tests that want to see the prompt come back:
#
#   tmux_start_shell; tmux_run "/path/to/orbhome"; ...; tmux_wait_for "$TMUX_LIB_PROMPT"
#
# Settings (set before tmux_start): TMUX_LIB_TERM (default screen-256color),
# TMUX_LIB_SOCKET, TMUX_LIB_PROMPT (default "orbit-test\$ "). LANG is set to C.UTF-8
# when that locale exists, unless LANG or LC_ALL is already set.
# Every wait polls about ten times a second and takes a timeout in seconds (default 10).

TMUX_LIB_SOCKET=${TMUX_LIB_SOCKET:-orbit-$(basename "${0:-test}" .sh)-$$}
TMUX_LIB_TERM=${TMUX_LIB_TERM:-screen-256color}
TMUX_LIB_PROMPT=${TMUX_LIB_PROMPT:-orbit-test\$ }
TMUX_LIB_TARGET=orbit:0.0
TMUX_LIB_DIR=""   # the server's configuration, the wrapper, the program's pid and status
TMUX_LIB_WORK=""  # the folder of tmux_work_folder
TMUX_LIB_AT_EXIT=${TMUX_LIB_AT_EXIT:-}  # commands run first by the EXIT trap of tmux_work_folder
# The instant the suite's clock is pinned at by tmux_suite_env: a few days after the
# epochs of the sample sets and the fixtures.
TMUX_LIB_CLOCK="11-30-2026 12:00:00"
TMUX_LIB_MODE=""  # "program" after tmux_start, "shell" after tmux_start_shell

# tmux on this test's own server.
_tmux() { tmux -L "$TMUX_LIB_SOCKET" "$@"; }

# Exits 77 (the SKIP_RETURN_CODE the tests register) with a message when tmux is missing.
tmux_require() {
  if ! command -v tmux >/dev/null 2>&1; then
    echo "SKIP: tmux is not installed, so the terminal test cannot run"
    exit 77
  fi
}

# tmux_work_folder NAME: a fresh folder in $TMPDIR, made the current directory (path in
# TMUX_LIB_WORK); at the end, the EXIT trap runs TMUX_LIB_AT_EXIT, ends the tmux server
# and removes the folder.
tmux_work_folder() {
  TMUX_LIB_WORK=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX") || exit 1
  cd "$TMUX_LIB_WORK" || exit 1
  trap _tmux_lib_cleanup EXIT
}

_tmux_lib_cleanup() {
  [[ -n "$TMUX_LIB_AT_EXIT" ]] && eval "$TMUX_LIB_AT_EXIT"
  tmux_kill
  [[ -n "$TMUX_LIB_WORK" ]] && rm -rf "$TMUX_LIB_WORK"
}

# tmux_suite_env [CLOCK]: the settings of a test run: no menu after the program, the
# suite's clock at CLOCK ("MM-DD-YYYY HH:MM:SS", default TMUX_LIB_CLOCK).
tmux_suite_env() {
  export ORBIT_MENU=none ORBIT_CLOCK="${1:-$TMUX_LIB_CLOCK}"
}

# tmux_greenwich_station: QTH.DAT of the station most tests use (Greenwich, 51.5 N 0 W,
# 45 m, G0ABC, the map centred on 0 in green).
tmux_greenwich_station() {
  printf '51.5,0,45,"G0ABC",180,320,948,2\r\n' >QTH.DAT
}

# tmux_plain_map: MAP.DAT for that station of thin vertical lines, for tests of what is
# drawn over the map.
tmux_plain_map() {
  { printf '\xFD\x00\xB8\x00\x00\x00\x40'; head -c 16384 /dev/zero | tr '\0' '\200'; } >MAP.DAT
}

# tmux_ask PROMPT REPLY [TIMEOUT]: waits for PROMPT, types REPLY and Enter; fails the
# test when the prompt does not come.
tmux_ask() {
  tmux_wait_for "$1" "${3:-10}" || tmux_fail "no prompt '$1'"
  tmux_type "$2"
  tmux_send Enter
}

# tmux_keep_tracker_clock: answers the tracker's date and time questions with Enter, so
# that it tracks at the suite's clock.
tmux_keep_tracker_clock() {
  tmux_wait_for "ENTER NEW UTC DATE (MM-DD-YY)?.. IF NOT PRESS ENTER KEY." 10 || tmux_fail "no date prompt"
  tmux_send Enter
  tmux_wait_for "ENTER NEW UTC TIME (HH:MM:SS)?.. IF NOT PRESS ENTER KEY." 5 || tmux_fail "no time prompt"
  tmux_send Enter
}

# Prints a message and the current screen on standard error, then exits 1.
tmux_fail() {
  echo "FAIL: $*" >&2
  echo "---- screen ----" >&2
  _tmux capture-pane -p -t "$TMUX_LIB_TARGET" >&2 2>/dev/null || echo "(no pane)" >&2
  echo "----------------" >&2
  exit 1
}

_tmux_lib_setup() {
  unset TMUX TMUX_PANE
  if [[ -z "${LANG:-}" && -z "${LC_ALL:-}" ]] || [[ "${LANG:-}" == C || "${LANG:-}" == POSIX ]]; then
    if locale -a 2>/dev/null | grep -qi '^c\.utf-\?8$'; then export LANG=C.UTF-8; fi
  fi
  local term=$TMUX_LIB_TERM
  infocmp "$term" >/dev/null 2>&1 || term=screen
  TMUX_LIB_DIR=$(mktemp -d "${TMPDIR:-/tmp}/tmux-lib.XXXXXX")
  cat >"$TMUX_LIB_DIR/tmux.conf" <<EOF
set -g status off
set -g remain-on-exit on
set -g default-terminal "$term"
set -g history-limit 100
set -g escape-time 0
set -g exit-empty off
EOF
  [[ -n "$(trap -p EXIT)" ]] || trap tmux_kill EXIT
}

# tmux_start COMMAND [COLUMNS [ROWS]]: starts COMMAND (run by sh) in a new detached
# terminal of 80x25 or the size given, in the current directory.
tmux_start() {
  local command=$1 cols=${2:-80} rows=${3:-25}
  _tmux_lib_setup
  TMUX_LIB_MODE=program
  printf '%s' "$command" >"$TMUX_LIB_DIR/command"
  cat >"$TMUX_LIB_DIR/wrapper" <<'WRAPPER'
#!/bin/sh
# $1: the folder of the command; writes its pid and then its exit status there.
sh -c 'echo $$ >"$1/pid.new" && mv "$1/pid.new" "$1/pid" && exec sh -c "$(cat "$1/command")"' sh "$1"
echo $? >"$1/status.new" && mv "$1/status.new" "$1/status"
WRAPPER
  _tmux -f "$TMUX_LIB_DIR/tmux.conf" new-session -d -s orbit -x "$cols" -y "$rows" -c "$PWD" \
    "sh '$TMUX_LIB_DIR/wrapper' '$TMUX_LIB_DIR'" || tmux_fail "tmux could not start: $command"
}

# tmux_start_shell [COLUMNS [ROWS]]: starts an interactive shell showing $TMUX_LIB_PROMPT
# and waits for its first prompt.
tmux_start_shell() {
  local cols=${1:-80} rows=${2:-25}
  _tmux_lib_setup
  TMUX_LIB_MODE=shell
  _tmux -f "$TMUX_LIB_DIR/tmux.conf" new-session -d -s orbit -x "$cols" -y "$rows" -c "$PWD" \
    "env PS1='$TMUX_LIB_PROMPT' sh -i" || tmux_fail "tmux could not start a shell"
  tmux_wait_for "$TMUX_LIB_PROMPT" 10 || tmux_fail "the shell prompt did not appear"
}

# tmux_run COMMAND: types COMMAND and Enter into the shell of tmux_start_shell.
tmux_run() {
  _tmux send-keys -t "$TMUX_LIB_TARGET" -l "$1" && _tmux send-keys -t "$TMUX_LIB_TARGET" Enter
}

# tmux_send KEY...: tmux key names (Enter, Escape, BSpace, Tab, F1..F12, Up, C-c, ...);
# a word that is not a key name is typed as its characters.
tmux_send() { _tmux send-keys -t "$TMUX_LIB_TARGET" "$@"; }

# tmux_type TEXT: types TEXT literally.
tmux_type() { _tmux send-keys -t "$TMUX_LIB_TARGET" -l "$1"; }

# tmux_resize COLUMNS ROWS: gives the terminal a new size (the program sees SIGWINCH).
tmux_resize() { _tmux resize-window -t "$TMUX_LIB_TARGET" -x "$1" -y "$2"; }

# tmux_screen: prints the visible rows as text.
tmux_screen() { _tmux capture-pane -p -t "$TMUX_LIB_TARGET"; }

# tmux_capture FILE [-e]: writes the visible rows to FILE (-e: with colour escapes).
tmux_capture() {
  if [[ "${2:-}" == -e ]]; then
    _tmux capture-pane -p -e -t "$TMUX_LIB_TARGET" >"$1"
  else
    _tmux capture-pane -p -t "$TMUX_LIB_TARGET" >"$1"
  fi
}

# tmux_wait_for TEXT [TIMEOUT]: returns 0 once TEXT (a fixed string) is on the screen,
# 1 after TIMEOUT seconds. Blanks at the end of TEXT are not looked for, since the
# captured rows have their trailing blanks cut.
tmux_wait_for() {
  local text=${1%"${1##*[! ]}"} timeout=${2:-10} i
  for ((i = 0; i < timeout * 10; ++i)); do
    tmux_screen 2>/dev/null | grep -qF -- "$text" && return 0
    sleep 0.1
  done
  return 1
}

# tmux_wait_gone TEXT [TIMEOUT]: returns 0 once TEXT is no longer on the screen.
tmux_wait_gone() {
  local text=${1%"${1##*[! ]}"} timeout=${2:-10} i
  for ((i = 0; i < timeout * 10; ++i)); do
    tmux_screen 2>/dev/null | grep -qF -- "$text" || return 0
    sleep 0.1
  done
  return 1
}

# tmux_pane_dead: 0 when the program of tmux_start (or the shell) has ended.
tmux_pane_dead() {
  if [[ "$TMUX_LIB_MODE" == program ]]; then
    [[ -s "$TMUX_LIB_DIR/status" ]]
  else
    [[ "$(_tmux display -p -t "$TMUX_LIB_TARGET" '#{pane_dead}' 2>/dev/null)" == 1 ]]
  fi
}

# tmux_pid: the process id of the program of tmux_start (the same after it replaced
# itself by exec), or of the shell of tmux_start_shell.
tmux_pid() {
  if [[ "$TMUX_LIB_MODE" == program ]]; then
    local i
    for ((i = 0; i < 50; ++i)); do
      if [[ -s "$TMUX_LIB_DIR/pid" ]]; then
        cat "$TMUX_LIB_DIR/pid"
        return 0
      fi
      sleep 0.1
    done
    return 1
  fi
  _tmux display -p -t "$TMUX_LIB_TARGET" '#{pane_pid}'
}

# tmux_wait_exit [TIMEOUT]: waits until the program of tmux_start has ended and prints its
# exit status (128+N for signal N); returns 1, printing nothing, after TIMEOUT seconds.
tmux_wait_exit() {
  local timeout=${1:-10} i
  for ((i = 0; i < timeout * 10; ++i)); do
    if [[ -s "$TMUX_LIB_DIR/status" ]]; then
      cat "$TMUX_LIB_DIR/status"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# tmux_kill: ends the test's tmux server and everything in it.
tmux_kill() {
  local socket
  socket=$(_tmux display -p '#{socket_path}' 2>/dev/null)
  _tmux kill-server >/dev/null 2>&1 || true
  [[ -n "$socket" ]] && rm -f "$socket"
  [[ -n "$TMUX_LIB_DIR" ]] && rm -rf "$TMUX_LIB_DIR"
  TMUX_LIB_DIR="" TMUX_LIB_MODE=""
}
