#!/bin/sh
# The Debian package as a user gets it: its contents and fields checked,
# unpacked into a scratch root (never installed on this machine), its manual
# page rendered, and the unpacked program played in tmux from the title to
# ESC, which must end it with 0. HARDENED (ON or OFF) says whether the build
# gave the program Debian's hardening flags; the sanitizer build does not.
#
#   install_test.sh PACKAGE_FOLDER TMUX DPKG_DEB GROFF READELF VERSION HARDENED
set -eu

out=$1 tmux_program=$2 dpkg_deb=$3 groff=$4 readelf=$5 version=$6 hardened=$7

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
set -- "$out"/giroscopio_*.deb
[ -f "$1" ] || fail "no package in $out"
deb=$1

"$dpkg_deb" -c "$deb" >"$scratch/contents"
for path in ./usr/games/giroscopio ./usr/share/man/man6/giroscopio.6.gz \
  ./usr/share/doc/giroscopio/copyright ./usr/share/doc/giroscopio/changelog.gz; do
  grep -Eq " $path\$" "$scratch/contents" || fail "no $path in the package"
done

field() { "$dpkg_deb" -f "$deb" "$1"; }
[ "$(field Package)" = giroscopio ] || fail "package name: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "version: $(field Version), not $version"
[ "$(field Section)" = games ] || fail "section: $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no maintainer"
field Depends | grep -q 'libc6' || fail "depends: $(field Depends)"

# --- unpacked into a root of its own
root="$scratch/root"
"$dpkg_deb" -x "$deb" "$root"
program="$root/usr/games/giroscopio"
[ -x "$program" ] || fail "usr/games/giroscopio is not executable"

# Without the compilers' notes, and hardened as Debian builds its programs.
"$readelf" -hlSdW --dyn-syms "$program" >"$scratch/elf"
! grep -q ' \.comment ' "$scratch/elf" || fail "the program keeps a .comment section"
if [ "$hardened" = ON ]; then
  grep -Eq 'Type: +DYN' "$scratch/elf" && grep -Eq 'FLAGS_1.*PIE' "$scratch/elf" || fail "the program is not PIE"
  grep -q 'GNU_RELRO' "$scratch/elf" || fail "the program has no RELRO segment"
  grep -Eq 'BIND_NOW|FLAGS_1.* NOW' "$scratch/elf" || fail "the program does not bind now"
  grep -q '__stack_chk_fail' "$scratch/elf" || fail "the program has no stack protector"
fi
doc="$root/usr/share/doc/giroscopio"
grep -q '^License: Expat$' "$doc/copyright" || fail "the copyright file names no licence"
gzip -dc "$doc/changelog.gz" | head -n 1 | grep -q "^giroscopio ($version) " ||
  fail "the changelog's last entry is not for $version"

gzip -dc "$root/usr/share/man/man6/giroscopio.6.gz" >"$scratch/giroscopio.6"
grep -q "^\.TH GIROSCOPIO 6 \"[0-9-]*\" \"giroscopio $version\"" "$scratch/giroscopio.6" ||
  fail "the manual page is not dated or not for $version"
LC_ALL=C.UTF-8 "$groff" -man -Tutf8 -ww -P-cbou "$scratch/giroscopio.6" >"$scratch/manual.txt" 2>"$scratch/manual.err"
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
echo "install_test: $(basename "$deb") unpacks, has its papers and manual page, and plays"
