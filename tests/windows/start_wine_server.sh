#!/bin/sh
# start_wine_server.sh WINE WINESERVER PREFIX WINE_TMPDIR
# Makes the tests' wine prefix, then starts its server to stay until the
# cleanup step ends it, with wine's own processes (services, the desktop):
# started here, they belong to no test's terminal, so a Ctrl+C a test types
# reaches only the programs in its pane.
wine=$1 server=$2
export WINEPREFIX=$3 TMPDIR=$4 WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
mkdir -p "$TMPDIR"
# A server left by a run that was stopped goes first.
"$server" -k 2>/dev/null
"$server" -w
"$server" -p </dev/null >/dev/null 2>&1 || exit 1
"$wine" wineboot --init </dev/null >/dev/null 2>&1 || exit 1
"$wine" cmd /c echo wine is ready </dev/null 2>/dev/null
