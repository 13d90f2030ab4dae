"""The programs measured side by side, and how each one is driven: what its
first whole screen shows, how it reaches line entry, and the letters typed."""

from dataclasses import dataclass, field
from typing import Callable, List, Optional

from bench.pane import rows_of

TITLE_FRAME = [
    "***********************",
    "*                     *",
    "*  I L   D O T T O R  *",
    "*                     *",
    "* G I R O S C O P I O *",
    "*                     *",
    "***********************",
]
TITLE_PROMPT = "  Premere ESC per terminare, qualsiasi altro tasto per farsi visitare."
LETTERS = "GIROSCOPIO" * 2  # 20 letters a round: the figures of a key are medians of small times
INPUT_BOX = ["--inputbox", "Nome:", "8", "40"]


def title_ready(text):
    rows = rows_of(text)
    return rows[1].rstrip() == TITLE_PROMPT and all(
        rows[6 + i][27:27 + len(line)] == line for i, line in enumerate(TITLE_FRAME))


def input_box_ready(text):
    return "Nome:" in text and "<Cancel>" in text


def vim_ready(text):
    return "VIM - Vi IMproved" in text


@dataclass
class Program:
    name: str                          # the column's heading
    key: str                           # the name in the JSON samples
    argv: List[str]
    ready: Callable[[str], bool]       # its first whole screen
    kind: str                          # "giroscopio", "peer", "floor" or "baseline"
    to_line: List[str] = field(default_factory=list)    # keys from the first screen to line entry
    at_line: Optional[Callable[[str], bool]] = None     # the screen of line entry

    def command(self, env=()):
        return ["env"] + list(env) + self.argv


def giroscopio(key, name, binary):
    return Program(name=name, key=key, argv=[binary], ready=title_ready, kind="giroscopio",
                   to_line=["x"], at_line=lambda s: "NOME:" in s)


PEERS = [
    Program(name="dialog", key="dialog", argv=["dialog"] + INPUT_BOX, ready=input_box_ready, kind="peer"),
    Program(name="whiptail", key="whiptail", argv=["whiptail"] + INPUT_BOX, ready=input_box_ready, kind="peer"),
    Program(name="vim", key="vim", argv=["vim", "--clean"], ready=vim_ready, kind="peer",
            to_line=["i"], at_line=lambda s: "-- INSERT --" in s),
]

def floor_program(binary, screen_file):
    """The floor (floor.c): giroscopio's first screen, then one cell for each key."""
    return Program(name="floor (C)", key="floor", argv=[binary, screen_file], ready=title_ready, kind="floor")


# One exec: the shell prints and waits in its own `read`.
BASELINE = Program(name="shell baseline", key="baseline", argv=["sh", "-c", "printf READY; read x"],
                   ready=lambda s: "READY" in s, kind="baseline")

INSTALL = [("dialog", "dialog"), ("whiptail", "whiptail"), ("vim", "vim"), ("strace", "strace"), ("tmux", "tmux"),
           ("cc", "gcc")]  # cc builds the floor
