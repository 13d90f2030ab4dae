#!/bin/sh
# Ends every tmux server whose socket lies under the folder the end-to-end
# tests give tmux, and removes what the sessions left there. A test killed
# by its timeout cannot clean up after itself; this runs after them all.
#
#   end_tmux_servers.sh FOLDER TMUX
set -u
folder=$1 tmux_program=$2
[ -d "$folder" ] || exit 0
ended=0
for socket in $(find "$folder" -type s); do
  if env -u TMUX "$tmux_program" -S "$socket" kill-server 2>/dev/null; then ended=$((ended + 1)); fi
done
find "$folder" -mindepth 1 -maxdepth 1 -exec rm -rf {} +
echo "end_tmux_servers: $ended tmux server(s) were still running"
