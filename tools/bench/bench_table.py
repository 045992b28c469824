#!/usr/bin/env python3
"""Prints the budgets of bench/goals.txt against Google Benchmark JSON results.

usage: bench_table.py GOALS RESULT.json...
Exits 1 when a measured budget is missed.
"""
import json
import statistics
import sys

TIME_UNITS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def load_runs(paths):
    """run name -> list of run objects (iterations or the median aggregate)."""
    runs = {}
    for path in paths:
        try:
            with open(path, encoding="utf-8") as f:
                data = json.load(f)
        except (OSError, ValueError):
            continue
        for b in data.get("benchmarks", []):
            if b.get("error_occurred"):
                continue
            name = b.get("run_name", b["name"])
            aggregate = b.get("aggregate_name")
            if aggregate and aggregate != "median":
                continue
            runs.setdefault(name, []).append(b)
    return runs


def matching(runs, name):
    # A median aggregate wins over the single runs it was made from.
    found = [b for n, bs in runs.items() if n == name or n.startswith(name + "/") for b in bs]
    medians = [b for b in found if b.get("aggregate_name") == "median"]
    return medians or found


def value(runs, name, metric, unit):
    found = matching(runs, name)
    if not found:
        return None
    values = []
    for b in found:
        if metric == "time":
            seconds = b["real_time"] * TIME_UNITS[b.get("time_unit", "ns")]
            values.append(seconds / TIME_UNITS.get(unit, 1.0))
        else:
            # "counter@s": a counter in seconds (an inverted rate), shown in the goal's unit.
            counter, _, own = metric.partition("@")
            if counter in b:
                scale = TIME_UNITS[own] / TIME_UNITS[unit] if own in TIME_UNITS and unit in TIME_UNITS else 1.0
                values.append(float(b[counter]) * scale)
    return statistics.median(values) if values else None


def measure(runs, bench, metric, unit):
    if bench.startswith("ratio:"):
        _, a, b = bench.split(":")
        va, vb = value(runs, a, metric, "s"), value(runs, b, metric, "s")
        return va / vb if va is not None and vb else None
    return value(runs, bench, metric, unit)


def main(argv):
    runs = load_runs(argv[2:])
    rows, missed = [], 0
    with open(argv[1], encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            bench, metric, op, goal, unit, *what = line.split()
            goal = float(goal)
            got = measure(runs, bench, metric, unit)
            if got is None:
                rows.append((" ".join(what), f"{op} {goal:g} {unit}", "not measured", "", ""))
                continue
            ratio = got / goal if op == "<" else goal / got if got else float("inf")
            ok = ratio <= 1.0
            missed += not ok
            rows.append((" ".join(what), f"{op} {goal:g} {unit}", f"{got:.4g} {unit}", f"{ratio:.2f}",
                         "ok" if ok else "OVER"))
    header = ("budget", "goal", "median", "ratio", "")
    widths = [max(len(r[i]) for r in rows + [header]) for i in range(5)]
    for r in [header] + rows:
        print("  ".join(c.ljust(w) for c, w in zip(r, widths)).rstrip())
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
