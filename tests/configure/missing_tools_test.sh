#!/bin/sh
# Configuring where the tests' tools are missing (a PATH with none of them,
# no GoogleTest) goes on without those tests, and says so in one line that
# names each tool and the packages that bring them.
#
#   missing_tools_test.sh CMAKE SOURCE_DIR CXX MAKE
set -eu

cmake=$1 source=$2 cxx=$3 make=$4

scratch=$(mktemp -d "${TMPDIR:-/tmp}/giroscopio-configure.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
trap 'exit 1' HUP INT TERM PIPE
# Only what the compiler runs on its way.
mkdir "$scratch/bin"
for tool in as ld; do
  ln -s "$(command -v "$tool")" "$scratch/bin/$tool"
done

fail() {
  echo "missing_tools_test: $*" >&2
  exit 1
}

PATH="$scratch/bin" "$cmake" -S "$source" -B "$scratch/build" \
  -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_MAKE_PROGRAM="$make" \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DGIROSCOPIO_GTEST_SOURCE_DIR="$scratch/none" \
  >"$scratch/out" 2>&1 || { cat "$scratch/out" >&2; fail "configuring failed"; }

expected='-- Leaving out the tests that need tmux, clang-format, dpkg-deb, GoogleTest (Debian packages: tmux clang-format dpkg libgtest-dev; tools/run-all-tests installs them)'
notices=$(grep -Eci 'not found|leaving out|missing' "$scratch/out" || true)
if [ "$notices" -ne 1 ] || ! grep -qxF -- "$expected" "$scratch/out"; then
  cat "$scratch/out" >&2
  fail "expected one notice, $notices found:"
fi
echo "missing_tools_test: one line names the tools left out"
