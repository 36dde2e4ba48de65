#!/usr/bin/env python3
"""Gathers the RESULT lines of the benchmark's runs into one Markdown table.

Each cell is the median over the runs, with the lowest and highest run in
brackets when there was more than one run. The goal is met when the tick's
processor time is at most 0.5 times the screen floor's and at most 4 times
the memory floor's, the ticks take no page fault, the saver ticks 50 times
a second (median period 20.0 +- 0.5 ms) and the memory it adds stays within
its budget; the exit status is 1 when a size misses it.
    table.py RESULTS_FILE
"""
import statistics
import sys

COLUMNS = [
    ("tick_med", "tick median ms", 2),
    ("tick_p99", "tick p99 ms", 2),
    ("copy_med", "copy ms", 2),
    ("paint_med", "paint ms", 2),
    ("screen_med", "screen floor ms", 2),
    ("memory_med", "memory floor ms", 2),
    ("tick_cpu", "tick CPU ms", 2),
    ("cpu_screen_ratio", "CPU tick / screen floor", 2),
    ("cpu_memory_ratio", "CPU tick / memory floor", 2),
    ("tick_faults", "faults / tick", 2),
    ("steady_faults", "faults / tick, own loop", 2),
    ("screen_faults", "faults / screen floor", 2),
    ("added_mib", "saver adds MiB", 1),
    ("peak_mib", "peak MiB", 1),
    ("start_ms", "start to frame ms", 0),
    ("load_ms", "load to frame ms", 0),
    ("cpu_pct", "CPU %", 1),
    ("fps", "ticks/s", 1),
    ("period_med", "period median ms", 2),
    ("period_p95", "period p95 ms", 2),
    ("off_ticks", "ticks, display off 2 s", 0),
    ("off_cpu_pct", "CPU %, display off", 1),
]
SCREEN_GOAL = 0.5
MEMORY_GOAL = 4.0
MIB = 1024 * 1024


def parse(path):
    runs = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if not line.startswith("RESULT "):
                continue
            fields = dict(item.split("=", 1) for item in line.split()[1:])
            # A run on several monitors is told apart by their sizes.
            runs.setdefault(fields.get("monitors", fields["size"]), []).append(fields)
    return runs


def cell(values, digits):
    middle = statistics.median(values)
    text = f"{middle:.{digits}f}"
    if len(values) > 1:
        text += f" ({min(values):.{digits}f}–{max(values):.{digits}f})"
    return text


def monitor_sizes(display):
    """[(width, height)] of each monitor of a display ("WxH" or "WxH,WxH")."""
    return [tuple(int(v) for v in size.split("x")) for size in display.split(",")]


def budget_mib(display):
    """The three images each monitor needs (the frame on show, the one the
    next is made in, the snapshot), 32 bits a pixel, and 8 MiB."""
    return sum(3 * width * height * 4 for width, height in monitor_sizes(display)) / MIB + 8


def main():
    runs = parse(sys.argv[1])
    if not runs:
        print("no results", file=sys.stderr)
        return 1
    header = ["screen", "runs"] + [title for _, title, _ in COLUMNS] + ["memory budget MiB", "goal"]
    print("| " + " | ".join(header) + " |")
    print("|" + "|".join("---" for _ in header) + "|")
    failed = False
    order = sorted(runs, key=lambda d: (len(monitor_sizes(d)), monitor_sizes(d)))
    for size in order:
        results = runs[size]
        row = [" + ".join("%d×%d" % m for m in monitor_sizes(size)), str(len(results))]
        for key, _, digits in COLUMNS:
            row.append(cell([float(r[key]) for r in results], digits))
        def median(key):
            return statistics.median(float(r[key]) for r in results)
        added = median("added_mib")
        budget = budget_mib(size)
        missed = [what for what, bad in (
            ("CPU / screen floor", median("cpu_screen_ratio") > SCREEN_GOAL),
            ("CPU / memory floor", median("cpu_memory_ratio") > MEMORY_GOAL),
            ("page faults", median("tick_faults") > 0 or median("steady_faults") > 0),
            ("50 ticks a second", abs(median("period_med") - 20.0) > 0.5),
            ("memory", added > budget)) if bad]
        failed |= bool(missed)
        row += [f"{budget:.1f}", "MISSED: " + ", ".join(missed) if missed else "met"]
        print("| " + " | ".join(row) + " |")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
