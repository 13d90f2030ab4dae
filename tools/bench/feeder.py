"""Runs in the replay pane: writes one recorded chunk per request, then asks
the terminal for the cursor position, so that the answer proves tmux has taken
in all of the chunk.

    feeder.py DATAFILE CTL_FIFO ACK_FIFO OFLAG

Standard library only: it runs as a script, outside the package."""

import os
import re
import struct
import sys
import termios


def chunks_of(blob):
    out, i = [], 0
    while i < len(blob):
        (n,) = struct.unpack(">I", blob[i:i + 4])
        out.append(blob[i + 4:i + 4 + n])
        i += 4 + n
    return out


def main(datafile, ctl_path, ack_path, oflag):
    attrs = termios.tcgetattr(0)
    attrs[1] = int(oflag)
    attrs[3] &= ~(termios.ICANON | termios.ECHO)
    attrs[6][termios.VMIN] = 1
    attrs[6][termios.VTIME] = 0
    termios.tcsetattr(0, termios.TCSANOW, attrs)
    with open(datafile, "rb") as f:
        chunks = chunks_of(f.read())
    ctl = open(ctl_path, "rb", buffering=0)
    ack = open(ack_path, "wb", buffering=0)
    report = re.compile(rb"\x1b\[\d+;\d+R")
    for chunk in chunks:
        if not ctl.readline():
            return
        data = chunk + b"\x1b[6n"
        while data:
            data = data[os.write(1, data):]
        want = chunk.count(b"\x1b[6n") + 1
        got = b""
        while len(report.findall(got)) < want:
            got += os.read(0, 4096)
        ack.write(b"k\n")
    ctl.readline()


if __name__ == "__main__":
    main(*sys.argv[1:5])
