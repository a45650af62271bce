#!/usr/bin/env python3
"""Draws the README's reference physics scene table from the newest engine_bench results file in
bench/results/ (written by scripts/bench-run.sh).

Usage: scripts/bench-table.py          print the table
       scripts/bench-table.py --write  replace the table between the markers in README.md
"""
import glob
import json
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# The targets of the scene, by (N, boxes may sleep).
TARGETS = {(500, True): "< 0.2 ms", (2000, True): "< 15 ms", (500, False): "< 2 ms", (2000, False): "< 15 ms"}
BEGIN, END = "<!-- physics-table: drawn by scripts/bench-table.py -->", "<!-- /physics-table -->"


def newest(pattern):
    files = sorted(glob.glob(os.path.join(ROOT, "bench", "results", pattern)))
    if not files:
        sys.exit("bench-table: no results matching bench/results/" + pattern)
    return files[-1]


def table(path):
    data = json.load(open(path))
    rows = []
    for b in data["benchmarks"]:
        if b.get("aggregate_name") != "median" or not b["run_name"].startswith("BM_ReferenceScene/"):
            continue
        args = dict(re.findall(r"(\w+):(\d+)", b["run_name"]))
        rows.append((int(args["game"]), -int(args["sleep"]), int(args["N"]), b))
    rows.sort(key=lambda r: (r[0], r[1], r[2]))
    ctx, own = data["context"], data.get("orefield", {})
    lines = [
        "Reference physics scene, one whole fixed step (median of 5 runs of 3,000 steps after 100 warm-up steps),",
        "from `bench/results/%s`: %s, %d CPUs, load %s; %s, %s build, commit %s." % (
            os.path.basename(path), own.get("cpu_model", "?"), ctx.get("num_cpus", 0),
            "/".join("%.1f" % x for x in ctx.get("load_avg", [])), own.get("compiler", "?"),
            own.get("build_type", "?"), own.get("commit", "?")),
        "",
        "| World settings | N | Boxes may sleep | Target | ms per step | Zone enters / exits | Boxes awake at the end |",
        "| --- | --- | --- | --- | --- | --- | --- |",
    ]
    for game, sleep, n, b in rows:
        lines.append("| %s | %d | %s | %s | %.3f | %d / %d | %d |" % (
            "the game's own" if game else "reference scene", n, "yes" if sleep else "no",
            TARGETS.get((n, bool(sleep)), ""), b["real_time"],
            b.get("enters", 0), b.get("exits", 0), b.get("awake", 0)))
    return "\n".join(lines)


def main():
    text = table(newest("*-engine_bench.json"))
    if "--write" not in sys.argv:
        print(text)
        return
    readme = os.path.join(ROOT, "README.md")
    content = open(readme).read()
    if BEGIN not in content or END not in content:
        sys.exit("bench-table: README.md has no table markers")
    head, rest = content.split(BEGIN, 1)
    _, tail = rest.split(END, 1)
    open(readme, "w").write(head + BEGIN + "\n" + text + "\n" + END + tail)


if __name__ == "__main__":
    main()
