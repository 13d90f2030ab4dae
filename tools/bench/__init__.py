"""The benchmark of giroscopio, side by side with dialog, whiptail and vim.

Every program runs in an 80x25 pane of a private tmux server. Each module has
one job: `pane` runs programs in panes, `programs` names the programs and how
to drive them, `sessions` holds the runs that several figures read, the
modules of `figures` turn them into one figure each, and `report` prints the
table and writes docs/performance.md.
"""
