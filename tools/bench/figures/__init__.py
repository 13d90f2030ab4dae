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
    # The floor (floor.c) is measured too: judge then also takes the floor's
    # values, and each other cell says what versus_floor makes of the
    # program's values against the floor's ("1.51x the floor").
    floor: bool = False
    versus_floor: Optional[Callable[[List[Any], List[Any]], str]] = None


def median(values):
    return statistics.median(values) if values else None


def letters(values):
    """Line entry's letters by round: {round: [one value per letter]}. A
    round's value is {"round": n, "letters": [...]}; runs saved before rounds
    were named hold one plain list per round, in order."""
    return {v["round"]: v["letters"] for v in values if isinstance(v, dict)} or dict(enumerate(values, 1))


def all_letters(values):
    return [x for v in letters(values).values() for x in v]


def sooner_than_every_peer(mine, peers, unit, digits):
    """Met when the program answers sooner than each peer letter by letter:
    the median of its value less the peer's, for the same letter of the same
    round, is below zero.

    Each letter goes to every program within the same moment, so the
    difference leaves out the machine's drift, which moves every program
    alike: from round to round it changes a key's time by a factor of two,
    and the median of all letters pooled falls between the machine's fast
    and slow spells, where a handful of letters shift it by more than the
    programs differ."""
    m = letters(mine)
    differences = {}
    for key, values in peers.items():
        t = letters(values)
        d = [a - b for r in m if len(t.get(r, ())) == len(m[r]) for a, b in zip(m[r], t[r])]
        if d:
            differences[key] = median(d)
    if not m or not differences:
        return None, "not measured"

    def said(key, d):
        return f"{abs(d):.{digits}f} {unit} {'sooner than' if d < 0 else 'later than' if d > 0 else 'level with'} {key}"
    worst = sorted(differences, key=differences.get, reverse=True)
    return differences[worst[0]] < 0, ("letter by letter, " +
                                        ", ".join(said(k, differences[k]) for k in worst))


def all_figures():
    from bench.figures import (calls_per_key, consultation, cpu_per_key, first_screen, idle, key_to_screen,
                               peak_memory, scripted_run, start_up)
    return [cpu_per_key.FIGURE, key_to_screen.FIGURE, calls_per_key.FIGURE, *first_screen.FIGURES,
            *consultation.FIGURES, scripted_run.FIGURE, start_up.FIGURE, idle.FIGURE, peak_memory.FIGURE]
