#!/usr/bin/env bash
# Renders the manual page as man does for a UTF-8 terminal and for an ASCII
# one (which has no Japanese glyphs), and fails on any warning. groff writes
# its warnings to the standard error stream; -z drops the rendered page
# itself, so a clean page prints nothing at all.
# Usage: check_man_page.sh GROFF PAGE
# GROFF is the path CMake found, or ends in NOTFOUND: the check is then
# skipped (exit status 77), saying why.
set -euo pipefail
groff=$1
page=$2
if [[ $groff == *NOTFOUND || ! -x $groff ]]; then
  echo "groff is not installed (Debian: groff-base), so the manual page is not checked"
  exit 77
fi
for device in utf8 ascii; do
  messages=$("$groff" -man -T"$device" -ww -z "$page" 2>&1)
  if [[ -n $messages ]]; then
    printf '%s: %s\n' "$device" "$messages" >&2
    exit 1
  fi
done
