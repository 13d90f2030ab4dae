"""The table of figures, printed and written to docs/performance.md, with
the run and the builds it measured. Sections of the file that the benchmark
does not write (written by hand, or by other tools) are kept as they are."""

import re

OWN_SECTIONS = {"Running it", "The run", "The builds", "Figures", "What decided each goal", "Goals missed", "Notes",
                "How each figure is measured",
                # the sections of earlier versions of this file
                "Machine and run", "Results", "The goals", "Other things noticed"}


def verdict(ok):
    return "-" if ok is None else "met" if ok else "**missed**"


def floor_values(run, figure):
    return [v for p in run.columns if p.kind == "floor" for v in run.values[figure.key].get(p.key, [])]


def rows(run):
    out = []
    for figure in run.figures:
        cells = []
        floor = floor_values(run, figure)
        for program in run.columns:
            vals = run.values[figure.key].get(program.key, [])
            text = figure.cell(vals) if program.kind in figure.kinds and vals else "-"
            if vals and figure.versus_floor and program.kind != "floor":
                versus = figure.versus_floor(vals, floor)
                if versus:
                    text += f"; {versus}"
            if vals and len(vals) < run.rounds:
                text += f" ({len(vals)} of {run.rounds} rounds)"
            cells.append(text)
        out.append([figure.title] + cells + [figure.goal] + [verdict(run.judged[figure.key][b.key][0])
                                                             for b in run.builds])
    return out


def header(run):
    return ["figure"] + [p.name for p in run.columns] + ["goal"] + [f"met: {b.name}" for b in run.builds]


def details(run):
    out = []
    for figure in run.figures:
        if figure.detail:
            named = {p.name: run.values[figure.key].get(p.key, []) for p in run.columns}
            out.append(figure.detail(named))
    return out


def decided(run):
    """What decided each goal, for each build."""
    return [f"{figure.title}: " + "; ".join(f"{b.name} {verdict(run.judged[figure.key][b.key][0]).strip('*')}, "
                                             f"{run.judged[figure.key][b.key][1]}" for b in run.builds) + "."
            for figure in run.figures]


def missed(run):
    out = []
    for figure in run.figures:
        whys = [f"{b.name}: {run.judged[figure.key][b.key][1]}" for b in run.builds
                if run.judged[figure.key][b.key][0] is False]
        if whys:
            out.append(f"{figure.title} (goal {figure.goal}). " + "; ".join(whys) + ".")
    return out


def md_table(head, body):
    out = ["| " + " | ".join(head) + " |", "|" + "---|" * len(head)]
    return "\n".join(out + ["| " + " | ".join(str(c).replace("|", "\\|") for c in r) + " |" for r in body])


def printed(run):
    """One block per figure: a table this wide does not fit a terminal."""
    out = []
    width = max(len(p.name) for p in run.columns)
    for row in rows(run):
        out.append(f"{row[0]}  (goal: {row[1 + len(run.columns)]})")
        for i, program in enumerate(run.columns):
            met = f"  {row[2 + len(run.columns) + i]}".replace("*", "") if i < len(run.builds) else ""
            out.append(f"  {program.name.ljust(width)}  {row[1 + i]}{met}")
    out += [""] + details(run)
    out += ["", "what decided each goal:"] + [f"- {d}" for d in decided(run)]
    goals = missed(run)
    out += ["", "goals missed:" if goals else "every goal met"] + [f"- {g}" for g in goals]
    if run.notes:
        out += ["", "notes:"] + [f"  {n}" for n in run.notes]
    return "\n".join(out)


def sections(text):
    """The file's level-2 sections as (heading, text), the part before the first one as ('', text)."""
    out, heading, lines = [], "", []
    for line in text.split("\n"):
        m = re.match(r"^## (.*)$", line)
        if m:
            out.append((heading, "\n".join(lines)))
            heading, lines = m.group(1).strip(), []
        lines.append(line)
    out.append((heading, "\n".join(lines)))
    return out


def document(run, old_text):
    info = run.info
    md = ["# Performance", "",
          "How quickly Il Dottor Giroscopio answers a key, what it sends to the terminal, what it costs while "
          "it waits and how much memory it takes, side by side with dialog, whiptail and vim, and with a floor: "
          "the least a program of the terminal does, measured in the same run. Every figure below comes from "
          "one run of `tools/benchmark`.", "",
          "## Running it", "",
          "    tools/benchmark             # 9 rounds: the run below",
          "    tools/benchmark --doc       # the same, and writes this file",
          "    tools/benchmark --quick     # 2 rounds, 5 s idle windows: a smoke run of the tool", "",
          "It installs what it is missing (dialog, whiptail, vim, strace, tmux, gcc) with apt-get, brings both "
          "builds up to date with the source, and prints the table. `--rounds N` sets the rounds, `--json "
          "FILE` keeps every sample and `--from-json FILE` reports them again, `--binary FILE` measures one given "
          "program instead of the two builds.", "",
          "## The run", "",
          md_table(["", ""], [
              ["program", f"the source as of commit {info['commit']}"],
              ["rounds", f"{run.rounds}; {run.starts} start-ups of each program and {run.sittings} sittings of "
                         f"line entry per round; idle windows of {run.window:.0f} s"],
              ["duration", f"{info['duration_s'] / 60:.0f} minutes, from {info['began']}"],
              ["machine", f"{info['nproc']} CPUs, {info['cpu']}; load average {info['load']} at the start, "
                          f"{info['load_after']} at the end"],
              ["line entry", "every program on CPU " + str(info["line_entry_cpu"])
               if info.get("line_entry_cpu") is not None else "on the CPUs the scheduler chose"],
              ["system", info["system"]],
              ["terminal", f"{info['tmux']}, 80x25 panes"],
              ["peers", info["peers"]],
              ["floor", info.get("floor", "not measured")]]), "",
          "The machine is shared and timings in the millisecond range are noisy on it, so every comparison is "
          "made within this one run, and start-up within each round.", "",
          "## The builds", "",
          md_table(["column", "how it is built", "build type", "compiler flags"],
                   [[p.name, d["how"], d["build_type"], f"`{d['flags']}`" if d["flags"] else "-"]
                    for p, d in run.build_info]), "",
          "## Figures", "",
          "Medians of all rounds unless the figure says otherwise; peers and the floor beside. The times of a "
          "key and of start-up move with the machine's state, alike for every program: each is also said as "
          "times the floor's, measured in the same sittings and turns.", "",
          md_table(header(run), rows(run)), ""]
    if details(run):
        md += details(run) + [""]
    md += ["## What decided each goal", ""] + [f"- {d}" for d in decided(run)] + [""]
    goals = missed(run)
    md += ["## Goals missed", ""] + ([f"- {g}" for g in goals] if goals else ["None."]) + [""]
    if run.notes:
        md += ["## Notes", ""] + [f"- {n}" for n in run.notes] + [""]
    md += ["## How each figure is measured", "",
           "**The panes.** Each program runs in its own 80x25 pane of a private tmux server "
           "(`tmux -L NAME -f /dev/null`: `escape-time 0`, no status line, `TERM=tmux-256color`, "
           "`LANG=C.UTF-8`, no `COLORTERM`). A control-mode client (`tmux -C`) sends every command and key, "
           "and its `%output` notifications time each piece of output as tmux reads it. Every program is the "
           "pane's own command, started as `env PROGRAM ARGS`. Waiting is done by polling `capture-pane`; a "
           "screen counts as done after 250 ms without output.", "",
           "**The peers.** `dialog --inputbox Nome: 8 40`, `whiptail` with the same arguments, and "
           "`vim --clean`.", "",
           "**The floor.** `tools/bench/floor.c`, built for the run with the system's C compiler (`cc -O2`, "
           "dynamic): it takes the terminal out of line mode, writes giroscopio's first screen (the bytes the "
           "measured build wrote up to its first whole screen in a pseudo-terminal, taken at the start of the "
           "run) in one write, and then for each key polls, reads it and writes it back: one cell's bytes in "
           "three system calls. It is typed to and started with the others; \"times the floor\" is a "
           "program's figure over the floor's.", ""]
    for figure in run.figures:
        md += [f"**{figure.title}.** {figure.how}", ""]
    kept = [body for heading, body in sections(old_text or "")[1:] if heading not in OWN_SECTIONS]
    text = "\n".join(md).rstrip("\n") + "\n"
    for body in kept:
        text += "\n" + body.strip("\n") + "\n"
    return text
