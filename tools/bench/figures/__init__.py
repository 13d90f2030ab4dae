"""The figures of the table, in its order. Each module holds one figure (or
one per terminal type): what it reads, how its cell reads, its goal and how
it is measured."""

import statistics
from dataclasses import dataclass
from typing import Any, Callable, Dict, List, Optional, Tuple


@dataclass
class Figure:
    key: str                      # its name in the JSON samples
    title: str                    # the table's first column
    goal: str
    how: str                      # for docs/performance.md
    sample: Callable[[Any, Any], Any]                      # (round, program) -> this round's value, or None
    cell: Callable[[List[Any]], str]                       # the values of all rounds -> the cell
    judge: Callable[[List[Any], Dict[str, List[Any]]], Tuple[Optional[bool], str]]
    # (the values of one build of giroscopio, the peers' values by key) -> met?, and what decides it
    kinds: Tuple[str, ...] = ("giroscopio", "peer")        # whose columns it fills
    background: bool = False      # read from the idle rounds, after the others
    detail: Optional[Callable[[Dict[str, List[Any]]], str]] = None  # a line under the table, from all values


def pooled(values):
    return [x for v in values for x in v]


def median(values):
    return statistics.median(values) if values else None


def peer_medians(peers, of=lambda v: median(pooled(v))):
    return {k: of(v) for k, v in peers.items() if v and of(v) is not None}


def below_every_peer(mine, peers, unit, digits):
    """Met when the program's median is below each peer's median."""
    m = median(pooled(mine))
    theirs = peer_medians(peers)
    if m is None or not theirs:
        return None, "not measured"
    best = min(theirs, key=theirs.get)
    return m < theirs[best], f"{m:.{digits}f} {unit} against {best}'s {theirs[best]:.{digits}f} {unit}"


def all_figures():
    from bench.figures import (consultation, cpu_per_key, first_screen, idle, key_to_screen, peak_memory,
                               scripted_run, start_up)
    return [cpu_per_key.FIGURE, key_to_screen.FIGURE, *first_screen.FIGURES, *consultation.FIGURES,
            scripted_run.FIGURE, start_up.FIGURE, idle.FIGURE, peak_memory.FIGURE]
