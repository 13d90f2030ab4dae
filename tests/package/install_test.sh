#!/bin/sh
# The Debian package as a user gets it: built with cpack from the build
# folder, its contents and fields checked, unpacked into a scratch root (never
# installed on this machine), its manual page rendered, and the unpacked
# program played in tmux from the title to ESC, which must end it with 0.
#
#   install_test.sh CPACK BUILD_FOLDER TMUX DPKG_DEB
set -eu

cpack=$1 build=$2 tmux_program=$3 dpkg_deb=$4

scratch=$(mktemp -d "${TMPDIR:-/tmp}/giroscopio-package.XXXXXX")
socket="giroscopio-package-$$"
socket_path=""
tmux() { env -u TMUX "$tmux_program" -L "$socket" -f /dev/null "$@"; }
# tmux 3.3a leaves the socket behind when its server is killed.
cleanup() {
  tmux kill-server >/dev/null 2>&1 || true
  [ -z "$socket_path" ] || rm -f "$socket_path"
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 1' HUP INT TERM

fail() {
  echo "install_test: $*" >&2
  exit 1
}

# Polls until the command succeeds; fails after the deadline (seconds).
wait_until() {
  what=$1 seconds=$2
  shift 2
  deadline=$(($(date +%s) + seconds))
  until "$@"; do
    [ "$(date +%s)" -lt "$deadline" ] || fail "gave up waiting for $what"
    sleep 0.05
  done
}

# --- the package
"$cpack" --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
set -- "$scratch"/out/giroscopio_*.deb
if [ $# -ne 1 ] || [ ! -f "$1" ]; then fail "cpack made no single giroscopio_*.deb: $*"; fi
deb=$1

"$dpkg_deb" -c "$deb" >"$scratch/contents"
grep -Eq ' \./usr/bin/giroscopio$' "$scratch/contents" || fail "no usr/bin/giroscopio in the package"
manual=$(grep -Eo '\./usr/share/man/man6/giroscopio\.6(\.gz)?$' "$scratch/contents") ||
  fail "no manual page in usr/share/man/man6"

field() { "$dpkg_deb" -f "$deb" "$1"; }
[ "$(field Package)" = giroscopio ] || fail "package name: $(field Package)"
[ "$(field Section)" = games ] || fail "section: $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no maintainer"
field Depends | grep -q 'libc6' || fail "depends: $(field Depends)"

# --- unpacked into a root of its own
root="$scratch/root"
"$dpkg_deb" -x "$deb" "$root"
program="$root/usr/bin/giroscopio"
[ -x "$program" ] || fail "usr/bin/giroscopio is not executable"

page="$root/${manual#./}"
case "$page" in
  *.gz) gzip -dc "$page" >"$scratch/giroscopio.6" ;;
  *) cp "$page" "$scratch/giroscopio.6" ;;
esac
if command -v groff >/dev/null; then
  LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -P-cbou "$scratch/giroscopio.6" >"$scratch/manual.txt" 2>"$scratch/manual.err"
elif command -v man >/dev/null; then
  MANWIDTH=80 man -l "$scratch/giroscopio.6" >"$scratch/manual.txt" 2>"$scratch/manual.err"
else
  echo "install_test: neither groff nor man to render the manual page" >&2
  exit 77
fi
[ ! -s "$scratch/manual.err" ] || { cat "$scratch/manual.err" >&2; fail "the manual page renders with warnings"; }
grep -q 'EXIT STATUS' "$scratch/manual.txt" || fail "the manual page did not render"

# --- played once: the title, then ESC
status="$scratch/status"
# shellcheck disable=SC2016 # the pane's shell expands them
tmux new-session -d -x 80 -y 25 \
  env TERM=xterm-256color LANG=C.UTF-8 \
  sh -c '"$0"; echo $? >"$1.new"; mv "$1.new" "$1"' "$program" "$status" \; \
  set -s escape-time 0 \; \
  set remain-on-exit on
socket_path=$(tmux display-message -p '#{socket_path}')
shows_title() { tmux capture-pane -p | grep -q 'I L   D O T T O R'; }
wait_until "the title" 10 shows_title
tmux send-keys Escape
wait_until "the program to end" 10 test -f "$status"
[ "$(cat "$status")" = 0 ] || fail "exit status $(cat "$status") after ESC on the title"
echo "install_test: $(basename "$deb") builds, unpacks, has its manual page and plays"
