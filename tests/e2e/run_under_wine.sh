#!/usr/bin/env bash
# Runs the end-to-end tests (the Linux test binary from BUILD_DIR) against
# the Windows program WIN_BUILD_DIR/tally.exe under Wine, in a fresh Wine
# prefix, as a Japanese system would run it: ANSI code page 932 (Shift_JIS).
# Further arguments go to the test binary (such as --gtest_filter=...).
# TALLY_WINE_TESTS names another test binary of BUILD_DIR, such as
# tally_slow_tests.
#
#   tests/e2e/run_under_wine.sh build build-win
set -euo pipefail

if (($# < 2)); then
  echo "usage: $0 BUILD_DIR WIN_BUILD_DIR [test arguments]" >&2
  exit 2
fi
tests=$(realpath "$1/${TALLY_WINE_TESTS:-tally_e2e_tests}")
exe=$(realpath "$2/tally.exe")
shift 2

work=$(mktemp -d "${TMPDIR:-/tmp}/tally_wine.XXXXXX")
export WINEPREFIX="$work/prefix"
export WINEDEBUG=-all
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Wine takes the ANSI code page from the locale, and its conversion of file
# names and arguments to and from Linux from the locale's character set: a
# Japanese UTF-8 locale gives code page 932 and UTF-8 names. It is compiled
# here (from the locales package's sources), as the system may lack it; this
# shell does not use it.
# localedef exits with 1 when it only warns.
localedef -i ja_JP -f UTF-8 "$work/ja_JP.UTF-8" ||
  test -e "$work/ja_JP.UTF-8/LC_CTYPE"
locale=(env LOCPATH="$work" LC_ALL=ja_JP.UTF-8)

# One wine server for all the runs, until cleanup ends it: one that ends a
# few seconds after its last program, as it does by default, can be leaving
# just as the next program connects, which then fails with "wine client
# error". It puts itself in the background.
mkdir "$WINEPREFIX"
"${locale[@]}" wineserver -p
start=$(date +%s%N)
"${locale[@]}" wineboot --init >/dev/null 2>&1
echo "wine prefix made in $((($(date +%s%N) - start) / 1000000)) ms"

# The test binary runs the program as `wine tally.exe ...`; Wine passes its
# standard output and exit status through unchanged. Standard input is open
# (CI may start without one): Wine's start-up would otherwise take the lowest
# free descriptor for itself, and a test that closes standard output would
# see the program's output land there.
"${locale[@]}" TALLY_EXE="$exe" TALLY_LAUNCHER="$(command -v wine)" \
  TALLY_CHARSET=CP932 "$tests" "$@" </dev/null
