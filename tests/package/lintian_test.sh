#!/bin/sh
# lintian on the built package: no error and no warning.
#
#   lintian_test.sh LINTIAN PACKAGE_FOLDER
set -eu

lintian=$1 out=$2

set -- "$out"/giroscopio_*.deb
[ -f "$1" ] || { echo "lintian_test: no package in $out" >&2; exit 1; }
# lintian leaves its mldbm-elf-* files in TMPDIR: it gets a folder of its own.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/giroscopio-lintian.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
trap 'exit 1' HUP INT TERM
status=0
report=$(TMPDIR=$scratch "$lintian" --fail-on error,warning "$1" 2>&1) || status=$?
if [ "$status" -ne 0 ] || printf '%s\n' "$report" | grep -Eq '^[EW]: '; then
  printf '%s\n' "$report" >&2
  echo "lintian_test: lintian finds errors or warnings in $(basename "$1") (status $status)" >&2
  exit 1
fi
echo "lintian_test: $(basename "$1"): no error, no warning"
