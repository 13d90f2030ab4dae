"""One visit through giroscopio, from the title to the report, as a patient
would make it."""

from bench.pane import KEY_QUIET, QUIET, rows_of, wait_for, wait_quiet

REPORT_PROMPT = "PREMERE UN TASTO PER CONTINUARE"


def report_shown(text):
    return REPORT_PROMPT in rows_of(text)[4]


def press(tm, pane, keys, until=None, timeout=10.0):
    """Sends keys; returns when they were sent, once the answer is on screen."""
    t = tm.send(pane, keys)
    if until is not None:
        wait_for(tm, pane, until, timeout, f"the answer to {keys}")
    else:
        tm.first_output_after(pane, t, timeout)
        wait_quiet(tm, pane, KEY_QUIET)
    return t


def question_row(text):
    return rows_of(text)[7].strip()


def to_report(tm, pane):
    """From the title to the report; returns when the title key was sent."""
    t_first = press(tm, pane, ["x"], until=lambda s: "NOME:" in s)
    for c in "MARIO":
        press(tm, pane, [c])
    press(tm, pane, ["Enter"], until=lambda s: "COGNOME:" in s)
    for c in "ROSSI":
        press(tm, pane, [c])
    press(tm, pane, ["Enter"], until=lambda s: "ETA'" in s)
    for c in "42":
        press(tm, pane, [c])
    press(tm, pane, ["Enter"], until=lambda s: "SESSO" in s)
    press(tm, pane, ["m"], until=lambda s: "categorie" in s)
    press(tm, pane, ["1"], until=lambda s: "disturbi" in s)
    press(tm, pane, ["2"], until=lambda s: "1) SI" in s)
    for k in range(3):
        asked = question_row(tm.capture(pane)[0])
        if k < 2:
            press(tm, pane, [str(k + 1)], until=lambda s, q=asked: "1) SI" in s and question_row(s) not in ("", q))
        else:
            press(tm, pane, [str(k + 1)], until=lambda s: "1) SI" not in s)
    wait_for(tm, pane, report_shown, 40, "the report")
    wait_quiet(tm, pane, QUIET)
    return t_first
