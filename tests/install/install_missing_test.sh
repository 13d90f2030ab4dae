#!/bin/sh
# tools/missing-packages and tools/install-missing over a package list of
# their own, with dpkg-query, apt-get, apt-cache, sudo and id stood in for:
# which packages count as missing, what is installed and how, and what is
# said where it cannot be.
#
#   install_missing_test.sh SOURCE_DIR
set -eu

source_dir=$1
scratch=$(mktemp -d "${TMPDIR:-/tmp}/giroscopio-install.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
trap 'exit 1' HUP INT TERM PIPE
failures=0

fail() {
  echo "install_missing_test: $*" >&2
  failures=$((failures + 1))
}

# A project of its own: the two tools and a short list.
mkdir -p "$scratch/project/tools"
cp "$source_dir/tools/missing-packages" "$source_dir/tools/install-missing" "$scratch/project/tools/"
cat >"$scratch/project/tools/packages.txt" <<'LIST'
# a comment
cmake    play
tmux
npm      unless=npm

ghost
LIST

# Only what the tools run: a shell and sed, and the stand-ins.
base="$scratch/base"
mkdir "$base"
for tool in bash sh env sed dirname cat grep; do
  ln -s "$(command -v "$tool")" "$base/$tool"
done
debian="$scratch/debian"
mkdir "$debian"
state="$scratch/state"
mkdir "$state"
cat >"$debian/dpkg-query" <<STUB
#!/bin/sh
# dpkg-query -W -f='\${Status}' PACKAGE
for package; do :; done
grep -qx "\$package" "$state/installed" && printf 'install ok installed' && exit 0
exit 1
STUB
cat >"$debian/apt-get" <<STUB
#!/bin/sh
echo "apt-get \$*" >>"$state/log"
case " \$* " in
  *" install -y "*) for word; do [ "\$word" = -y ] && take=1 && continue; [ -n "\${take:-}" ] && echo "\$word" >>"$state/installed"; done ;;
esac
exit 0
STUB
cat >"$debian/apt-cache" <<STUB
#!/bin/sh
# apt-cache policy PACKAGE
grep -qx "\$2" "$state/unknown" && { echo "  Candidate: (none)"; exit 0; }
echo "  Candidate: 1.0-1"
STUB
cat >"$debian/sudo" <<STUB
#!/bin/sh
echo "sudo" >>"$state/log"
exec "\$@"
STUB
cat >"$debian/id" <<STUB
#!/bin/sh
cat "$state/uid"
STUB
cat >"$scratch/npm" <<'STUB'
#!/bin/sh
STUB
chmod +x "$debian"/* "$scratch/npm"
npm_bin="$scratch/npm-bin"
mkdir "$npm_bin"
ln -s "$scratch/npm" "$npm_bin/npm"

# reset INSTALLED UNKNOWN UID: the machine's state before a case.
reset() {
  printf '%s\n' $1 >"$state/installed"
  printf '%s\n' $2 >"$state/unknown"
  echo "$3" >"$state/uid"
  : >"$state/log"
}

# run PATH COMMAND...: the output (both streams) and the status.
run() {
  path=$1
  shift
  status=0
  out=$(PATH="$path" "$@" 2>&1) || status=$?
}

# expect NAME EXPECTED_STATUS EXPECTED_OUTPUT
expect() {
  [ "$status" = "$2" ] || fail "$1: status $status, not $2"
  [ "$out" = "$3" ] || fail "$1: said
$out
not
$3"
}

missing="$scratch/project/tools/missing-packages"
install="$scratch/project/tools/install-missing"

reset "cmake" "" 0
run "$debian:$base" "$missing"
expect "missing, no npm command" 0 "tmux
npm
ghost"
run "$npm_bin:$debian:$base" "$missing"
expect "missing, with an npm command" 0 "tmux
ghost"
run "$debian:$base" "$missing" --play
expect "missing for playing, all there" 0 ""
reset "" "" 0
run "$debian:$base" "$missing" --play
expect "missing for playing" 0 "cmake"
run "$base" "$missing"
expect "missing, no dpkg-query" 0 ""

reset "cmake" "" 1000
run "$npm_bin:$debian:$base" "$install" x
expect "installed through sudo" 0 "x: installing from the distribution's packages: tmux ghost"
[ "$(cat "$state/log")" = "sudo
apt-get -o DPkg::Lock::Timeout=300 -q update -qq
sudo
apt-get -o DPkg::Lock::Timeout=300 -q install -y tmux ghost" ] || fail "installed through sudo: ran $(cat "$state/log")"

reset "cmake" "" 0
run "$npm_bin:$debian:$base" "$install" --play x
expect "nothing missing for playing" 0 ""
[ ! -s "$state/log" ] || fail "nothing missing for playing: ran $(cat "$state/log")"
reset "" "" 0
run "$npm_bin:$debian:$base" "$install" --play x
expect "installed as root for playing" 0 "x: installing from the distribution's packages: cmake"
grep -q '^apt-get .* install -y cmake$' "$state/log" || fail "installed as root for playing: ran $(cat "$state/log")"
! grep -q sudo "$state/log" || fail "installed as root for playing: went through sudo"

reset "cmake" "ghost" 0
run "$npm_bin:$debian:$base" "$install" x
expect "a package the lists lack" 1 "x: installing from the distribution's packages: tmux ghost
x: not in this system's package lists: ghost: install them some other way, then run this again"
! grep -q install "$state/log" || fail "a package the lists lack: ran $(cat "$state/log")"

reset "cmake" "" 1000
rm "$debian/sudo"
run "$npm_bin:$debian:$base" "$install" x
expect "no sudo" 1 "x: missing packages: tmux ghost; as root: apt-get install tmux ghost"

run "$base" "$install" --play x
expect "not Debian, nothing to build with" 1 "x: not found: cmake make c++ (a C++20 compiler, CMake 3.20 or later and make): install them with the system's package manager"
run "$base" "$install" x
expect "not Debian, the tests" 0 ""

[ "$failures" -eq 0 ] || exit 1
echo "install_missing_test: every case as expected"
