#!/bin/sh
# --help and --version answer on standard output with status 0 and nothing
# on standard error, with neither standard input nor output a terminal; any
# other argument changes nothing: without a terminal the program fails just
# as it does with no argument.
#
#   command_line_test.sh PROGRAM VERSION
set -eu

program=$1 version=$2
scratch=$(mktemp -d "${TMPDIR:-/tmp}/giroscopio-command-line.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failures=0

fail() {
  echo "command_line_test: $*" >&2
  failures=$((failures + 1))
}

# run NAME ARGUMENT...: the program with input from /dev/null and output to
# files; NAME.out, NAME.err and NAME.status hold what it did.
run() {
  name=$1
  shift
  status=0
  "$program" "$@" </dev/null >"$scratch/$name.out" 2>"$scratch/$name.err" || status=$?
  echo "$status" >"$scratch/$name.status"
}

# answers NAME FIRST_LINE ARGUMENT...: status 0, stdout starting with
# FIRST_LINE, stderr empty.
answers() {
  name=$1 first=$2
  shift 2
  run "$name" "$@"
  [ "$(cat "$scratch/$name.status")" = 0 ] || fail "$*: status $(cat "$scratch/$name.status")"
  [ "$(head -n 1 "$scratch/$name.out")" = "$first" ] ||
    fail "$*: first line \"$(head -n 1 "$scratch/$name.out")\", not \"$first\""
  [ ! -s "$scratch/$name.err" ] || fail "$*: writes on standard error: $(cat "$scratch/$name.err")"
}

answers help 'Usage: giroscopio [--help | --version]' --help
answers version "giroscopio $version" --version
answers help_first 'Usage: giroscopio [--help | --version]' --help --version
answers version_after_other "giroscopio $version" foo --version
grep -q '^  --version  show the version and the licence and exit$' "$scratch/help.out" ||
  fail "--help does not list --version"
grep -q 'Licence: MIT' "$scratch/version.out" || fail "--version names no licence"
cmp -s "$scratch/help.out" "$scratch/help_first.out" || fail "--help --version differs from --help"

# Without a terminal: status 1 and one line on standard error, whatever else
# stands on the command line.
run plain
[ "$(cat "$scratch/plain.status")" = 1 ] || fail "no argument, no terminal: status $(cat "$scratch/plain.status")"
[ "$(cat "$scratch/plain.err")" = "giroscopio: needs a terminal on standard input and output" ] ||
  fail "no argument, no terminal: \"$(cat "$scratch/plain.err")\""
for argument in foo -h --HELP --help=yes -- -V --versions ''; do
  run other "$argument"
  cmp -s "$scratch/plain.status" "$scratch/other.status" ||
    fail "argument '$argument': status $(cat "$scratch/other.status"), not $(cat "$scratch/plain.status")"
  cmp -s "$scratch/plain.err" "$scratch/other.err" ||
    fail "argument '$argument': standard error \"$(cat "$scratch/other.err")\""
  [ ! -s "$scratch/other.out" ] || fail "argument '$argument': writes on standard output"
done

[ "$failures" -eq 0 ] || exit 1
echo "command_line_test: --help, --version and other arguments as expected"
