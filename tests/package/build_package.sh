#!/bin/sh
# Builds the Debian package with cpack from the build folder into a folder
# of its own, emptied first, for the package tests that follow.
#
#   build_package.sh CPACK BUILD_FOLDER PACKAGE_FOLDER
set -eu

cpack=$1 build=$2 out=$3

rm -rf "$out"
mkdir -p "$out"
if ! "$cpack" --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1; then
  cat "$out/cpack.log" >&2
  echo "build_package: cpack failed" >&2
  exit 1
fi
set -- "$out"/giroscopio_*.deb
if [ $# -ne 1 ] || [ ! -f "$1" ]; then
  echo "build_package: cpack made no single giroscopio_*.deb: $*" >&2
  exit 1
fi
echo "build_package: $(basename "$1")"
