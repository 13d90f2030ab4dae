#!/bin/sh
# A test killed outright, as CTest kills one that runs past its timeout,
# leaves no tmux server, no process and no session files behind.
#
#   killed_test_leaves_no_server.sh E2E_TESTS TMUX FOLDER
set -u
tests=$1 tmux_program=$2 folder=$3

fail() {
  echo "killed_test_leaves_no_server: $*" >&2
  exit 1
}

rm -rf "$folder"
mkdir -p "$folder"
# The whole visit runs for seconds: long enough to be killed in the middle.
TMUX_TMPDIR=$folder "$tests" --gtest_filter='Consultation.AWholeVisit*' >"$folder.log" 2>&1 &
test_pid=$!

# Polls until the command succeeds; false after about five seconds.
within_five_seconds() {
  tries=0
  until "$@"; do
    tries=$((tries + 1))
    [ "$tries" -lt 100 ] || return 1
    sleep 0.05
  done
}
session_started() { [ -n "$(find "$folder" -name watching)" ]; }
within_five_seconds session_started || { kill -9 "$test_pid"; fail "the test never started a session"; }

sockets=$(find "$folder" -type s)
[ -n "$sockets" ] || fail "no tmux socket under $folder"
kill -9 "$test_pid"
wait "$test_pid" 2>/dev/null

servers_gone() {
  for socket in $sockets; do
    if env -u TMUX "$tmux_program" -S "$socket" list-sessions >/dev/null 2>&1; then return 1; fi
  done
  return 0
}
folder_empty() { [ -z "$(ls -A "$folder")" ]; }
within_five_seconds servers_gone || fail "a tmux server outlived the killed test"
within_five_seconds folder_empty || fail "the killed test left files: $(ls -A "$folder")"

# The same for a run inside a second tmux, under script(1), which outlives
# the hang-up: every process of the run goes, and its folder.
rm -rf "$folder"
mkdir -p "$folder"
TMUX_TMPDIR=$folder TMPDIR=$folder "$tests" --gtest_filter='ReadingOrder.*' >"$folder.log" 2>&1 &
test_pid=$!
nested_started() { [ -n "$(find "$folder" -name program.pid -size +0)" ]; }
within_five_seconds nested_started || { kill -9 "$test_pid"; fail "the test never started the nested run"; }
kill -9 "$test_pid"
wait "$test_pid" 2>/dev/null

# The run's processes carry its folder in their environment.
run_processes() {
  grep -lz "^GIRO_NESTED_RUN=$folder/" /proc/[0-9]*/environ 2>/dev/null | sed 's|^/proc/||; s|/environ$||'
}
no_run_process() { [ -z "$(run_processes)" ]; }
if ! within_five_seconds no_run_process; then
  left=$(run_processes | xargs -r ps -o pid=,args= -p)
  run_processes | xargs -r kill -9
  fail "a process of the nested run outlived the killed test: $left"
fi
within_five_seconds folder_empty || fail "the killed nested run left files: $(ls -A "$folder")"
rm -rf "$folder" "$folder.log"
echo "killed_test_leaves_no_server: the servers, the processes and the files went with the test"
