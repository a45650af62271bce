#!/usr/bin/env python3
"""Draws the README's benchmark tables from the newest results files in bench/results/ (written by
scripts/bench-run.sh and bench/app/StartUpToPlayable.sh): the reference physics scene from the
newest engine_bench file, the full-level frame and the cold start beside the 60 fps budget from the
newest level_bench and startup files. A table whose files are missing is left as it is.

Usage: scripts/bench-table.py          print the tables
       scripts/bench-table.py --write  replace the tables between their markers in README.md
"""
import glob
import json
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# The targets of the scene, by (N, boxes may sleep).
TARGETS = {(500, True): "< 0.2 ms", (2000, True): "< 15 ms", (500, False): "< 2 ms", (2000, False): "< 15 ms"}
PHYSICS = ("<!-- physics-table: drawn by scripts/bench-table.py -->", "<!-- /physics-table -->")
LEVEL = ("<!-- level-table: drawn by scripts/bench-table.py -->", "<!-- /level-table -->")
FRAME_BUDGET_MS = 1000.0 / 60.0


def newest(pattern):
    files = sorted(glob.glob(os.path.join(ROOT, "bench", "results", pattern)))
    return files[-1] if files else None


def load_text(load):
    text = "/".join("%.1f" % x for x in load)
    return text + (" (the machine was shared with other work)" if load and load[0] >= 1.5 else "")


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


def median_of(path, prefix):
    """The median of a benchmark's repetitions, with the frames of one repetition as "frames"."""
    if not path:
        return None
    runs = [b for b in json.load(open(path))["benchmarks"] if b["run_name"].startswith(prefix)]
    median = next((b for b in runs if b.get("aggregate_name") == "median"), None)
    if median:
        median["frames"] = next((b["iterations"] for b in runs if b.get("run_type") == "iteration"), 0)
    return median


def machine(path):
    data = json.load(open(path))
    ctx, own = data["context"], data.get("orefield", {})
    pinned = own.get("pinned_cpu")
    return "%s, %d cores, %s, load %s; %s, %s build, commit %s" % (
        own.get("cpu_model", "?"), ctx.get("num_cpus", 0), "pinned to CPU %s" % pinned if pinned else "not pinned",
        load_text(ctx.get("load_avg", [])), own.get("compiler", "?"), own.get("build_type", "?"),
        own.get("commit", "?"))


def level_table(level_path, render_path, startup_path):
    start = json.load(open(startup_path)) if startup_path else None
    memory = median_of(level_path, "BM_LevelFrameHeadless/disk:0/")
    disk = median_of(level_path, "BM_LevelFrameHeadless/disk:1/")
    rendered = median_of(render_path, "BM_LevelFrameRendered720x1280") or median_of(
        level_path, "BM_LevelFrameRendered720x1280")
    lines = ["The shipped level in full play (`bench/app/LevelFrameBench.cpp`). The headless frame from "
             "`bench/results/%s`: %s." % (os.path.basename(level_path), machine(level_path))]
    if render_path:
        lines.append("The rendered frame from `bench/results/%s`: %s." % (os.path.basename(render_path),
                                                                          machine(render_path)))
    if start:
        lines.append("The cold start from `bench/results/%s`: %s, %s, load %s." % (
            os.path.basename(startup_path), start.get("cpu_model", "?"),
            "pinned to CPU %s" % start["pinned_cpu"] if start.get("pinned_cpu") else "not pinned",
            load_text(start.get("load_avg", []))))
    scene = memory or disk
    if scene:
        lines.append("The scene at the end of the headless runs: %d objects, %d loose items, %d rocks, %d of 4 robots "
                     "at work, %d of 2 trucks out or parked; the trucks paid %d while the last repetition was timed." % (
                         scene.get("objects", 0), scene.get("loose_items", 0), scene.get("rocks", 0),
                         scene.get("robots_working", 0), scene.get("trucks_running", 0), scene.get("paid", 0)))
    lines += [
        "",
        "| Benchmark | Target | Measured (median) | Share of the 60 fps frame (%.1f ms) |" % FRAME_BUDGET_MS,
        "| --- | --- | --- | --- |",
    ]

    def row(label, target, b, extra=""):
        ms = b["real_time"]
        lines.append("| %s (%d frames, median of %d) | %s | %s%s | %.1f %% |" % (
            label, b["frames"], b.get("repetitions", 1), target, "%.3f ms" % ms if ms < 1 else "%.1f ms" % ms,
            extra, 100 * ms / FRAME_BUDGET_MS))

    if memory:
        row("One frame of the level, headless, the save folder in memory", "< 0.5 ms", memory,
            " (main thread %.3f ms)" % memory["cpu_time"])
    if disk:
        row("The same with the save folder on the disk, where a frame waits for its save turn's fsync", "", disk,
            " (main thread %.3f ms)" % disk["cpu_time"])
    if rendered:
        row("The same frame rendered at 720 x 1280 on Mesa's software rasteriser", "< 16 ms", rendered,
            ", %d draw calls (%d instances), main thread %.1f ms" % (
                rendered.get("draw_calls", 0), rendered.get("instances", 0), rendered["cpu_time"]))
    if start:
        lines.append("| Cold start to playable: process start to the loading popup closing (frame %s), headless, "
                     "a fresh save (median of %d) | < 150 ms | %d ms (runs %s) | %.1f frames |" % (
                         start.get("frame"), len(start["runs_ms"]), start["median_ms"],
                         ", ".join(str(r) for r in start["runs_ms"]), start["median_ms"] / FRAME_BUDGET_MS))
    return "\n".join(lines)


def replace(content, markers, text):
    begin, end = markers
    if begin not in content or end not in content:
        sys.exit("bench-table: README.md has no markers " + begin)
    head, rest = content.split(begin, 1)
    _, tail = rest.split(end, 1)
    return head + begin + "\n" + text + "\n" + end + tail


def main():
    tables = []
    physics = newest("*-engine_bench.json")
    if physics:
        tables.append((PHYSICS, table(physics)))
    level = newest("*-level_bench.json")
    if level:
        tables.append((LEVEL, level_table(level, newest("*-level_render_bench.json"), newest("*-startup.json"))))
    if not tables:
        sys.exit("bench-table: no results in bench/results/")
    if "--write" not in sys.argv:
        print("\n\n".join(text for _, text in tables))
        return
    readme = os.path.join(ROOT, "README.md")
    content = open(readme).read()
    for markers, text in tables:
        content = replace(content, markers, text)
    open(readme, "w").write(content)


if __name__ == "__main__":
    main()
