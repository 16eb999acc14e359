#!/usr/bin/env bash
# Renders the manual page as man does for a UTF-8 terminal and fails on any
# warning. groff writes its warnings to the standard error stream; -z drops
# the rendered page itself, so a clean page prints nothing at all.
# Usage: check_man_page.sh GROFF PAGE
set -euo pipefail
groff=$1
page=$2
messages=$("$groff" -man -Tutf8 -ww -z "$page" 2>&1)
if [[ -n $messages ]]; then
  printf '%s\n' "$messages" >&2
  exit 1
fi
