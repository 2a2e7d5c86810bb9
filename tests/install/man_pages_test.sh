#!/usr/bin/env bash
# The manual pages the build makes: one for every installed program and the launcher
# (section 1) and one for the data files (section 5), each rendering without a warning.
#   man_pages_test.sh BUILD_DIR
set -euo pipefail
pages=$1/docs/man
fail() { echo "FAIL: $*"; exit 1; }
# man runs its filters in a sandbox that refuses the shared semaphores a preloaded
# library opens (libfaketime, when the suite runs under another clock).
export MAN_DISABLE_SECCOMP=1
expected=(orbhome.1 predictor.1 tracker.1 element-editor.1 station-setup.1 element-import.1
          map-image.1 orbit-suite.1 orbit-suite.5)
[ -x "$1/bin/passes" ] && expected+=(passes.1)
for page in "${expected[@]}"; do
  gz=$pages/$page.gz
  [ -s "$gz" ] || fail "$page.gz was not made"
  gzip -t "$gz" || fail "$page.gz is no gzip file"
  warnings=$(zcat "$gz" | groff -t -man -ww -z 2>&1) || fail "groff failed on $page"
  [ -z "$warnings" ] || fail "groff warns on $page: $warnings"
  warnings=$(MANWIDTH=80 man --warnings -l "$gz" 2>&1 >/dev/null) || fail "man failed on $page"
  [ -z "$warnings" ] || fail "man warns on $page: $warnings"
  text=$(MANWIDTH=80 man -l "$gz" 2>/dev/null)
  for section in NAME DESCRIPTION "SEE ALSO"; do
    grep -q "^$section" <<<"$text" || fail "$page has no $section section"
  done
done
# Section 1 carries the program's own --help: its settings are there.
zcat "$pages/tracker.1.gz" | grep -q "ORBIT_CLOCK" || fail "tracker.1 lacks the settings of --help"
zcat "$pages/orbit-suite.5.gz" | grep -q "ELEMENTS.DAT" || fail "orbit-suite.5 lacks ELEMENTS.DAT"
MANWIDTH=80 man -l "$pages/orbit-suite.1.gz" 2>/dev/null | tr -s ' ' | grep -q "orbit-suite station-setup --locator" ||
  fail "orbit-suite.1 lacks the program form of --help"
echo "man pages: ${#expected[@]} pages, each rendered without a warning"
