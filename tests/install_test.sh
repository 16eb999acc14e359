#!/usr/bin/env bash
# Installs the build into a fresh prefix, checks that the program, the
# manual page (compressed, as man pages are installed) and the copyright file
# land where users' other tools and pages live, and runs the installed
# program once.
# Usage: install_test.sh CMAKE BUILD_DIR
set -euo pipefail
cmake=$1
build=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

"$cmake" --install "$build" --prefix "$prefix" >/dev/null
test -x "$prefix/bin/tally"
gzip -dc "$prefix/share/man/man1/tally.1.gz" | cmp "$build/tally.1" -
test -s "$prefix/share/doc/tally/copyright"

mkdir "$prefix/run"
cd "$prefix/run"
printf 'ch 1 "a"\r\n' >temp.txt
"$prefix/bin/tally" >"$prefix/out"
printf '"a"\r\n' | cmp - "$prefix/out"
printf '"a",1\r\n' | cmp - kekka.csv
test -f ZUD_TEMP.TXT && test ! -s ZUD_TEMP.TXT
