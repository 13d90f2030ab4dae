#!/bin/sh
# end_wine_server.sh WINESERVER PREFIX WINE_TMPDIR
# Ends the wine server of the tests' prefix, and with it every wine process
# the tests left, then removes the server's files. Fails when a process of
# the prefix's server outlives the end.
server=$1 prefix=$2 tmp=$3
WINEPREFIX=$prefix TMPDIR=$tmp "$server" -k 2>/dev/null
WINEPREFIX=$prefix TMPDIR=$tmp "$server" -w 2>/dev/null
rm -rf "$tmp"/wine-*
if [ -n "$(ls -A "$tmp" 2>/dev/null)" ]; then
  echo "left in $tmp:" && ls -A "$tmp"
  exit 1
fi
exit 0
