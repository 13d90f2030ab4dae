#!/bin/sh
# The tests' temporary folder, which every test has as TMPDIR. "fresh" empties
# it before the first test; "check", after the last, fails naming whatever a
# test (or a process a test started) left there, and removes the folder.
#
#   temp_folder.sh fresh|check FOLDER
set -u
what=$1 folder=$2

case $what in
fresh)
  rm -rf "$folder" && mkdir -p "$folder"
  ;;
check)
  [ -d "$folder" ] || { echo "temp_folder: $folder is missing" >&2; exit 1; }
  left=$(cd "$folder" && find . -mindepth 1 -maxdepth 2 | sort | head -n 40)
  rm -rf "$folder"
  if [ -n "$left" ]; then
    echo "temp_folder: the tests left in their temporary folder:" >&2
    printf '%s\n' "$left" | sed 's|^\./|  |' >&2
    exit 1
  fi
  echo "temp_folder: nothing left behind"
  ;;
*)
  echo "temp_folder: fresh or check, not $what" >&2
  exit 2
  ;;
esac
