#!/usr/bin/env bash
# Makes the gzipped manual page OUT.gz of PROGRAM from its --help and the sections of
# INCLUDE (help2man), in section 1.
#   make_page.sh PROGRAM INCLUDE OUT VERSION
# The --help text's own usage lines are left out: INCLUDE gives the SYNOPSIS. A URL on
# a line of its own may break after a slash, so that the page fits an 80-column terminal.
set -euo pipefail
program=$1 include=$2 out=$3 version=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/$(basename "$program")" <<WRAPPER
#!/bin/sh
# The first paragraph is dropped when it is the usage.
ORBIT_MENU=none "$program" --help 2>&1 | awk 'NR == 1 && tolower(\$0) ~ /^usage:/ { skip = 1 }
  skip && /^\$/ { skip = 0; next } !skip'
WRAPPER
chmod +x "$work/$(basename "$program")"
help2man --no-info --version-string="$version" --section=1 --include="$include" \
  --output="$work/page" "$work/$(basename "$program")"
# A line that is a URL alone gets break points after its slashes and is set ragged.
sed -E '/^https?:\/\//{s#([/?&])#\1\\:#g; s#:/\\:/\\:#://#; s#^#.ad l\n.nh\n#; s#$#\n.br\n.hy\n.ad#}' \
  "$work/page" > "$out"
gzip -9nkf "$out"
