#!/usr/bin/env bash
# Runs one benchmark executable and keeps its results as a data file under bench/results/, one file
# per run: bench/results/<UTC time>-<executable>.json, Google Benchmark's JSON with the machine
# described in its "context" (host, CPUs, caches, load) plus the CPU model, kernel, compiler and
# build type under "orefield".
# Usage: scripts/bench-run.sh BUILD_DIR EXECUTABLE [BENCHMARK ARGUMENTS...]
#   e.g. scripts/bench-run.sh build/rel engine_bench --benchmark_filter=BM_ReferenceScene
# BENCH_CPU=N pins the run to CPU N (taskset), so that a single-threaded figure is one core's.
# BENCH_RESULT=NAME names the file <UTC time>-NAME.json instead (two runs of one executable).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$1"
name="$2"
shift 2
exe="$build/bench/$name"
[[ -x $exe ]] || { echo "bench-run: no $exe (build it first)" >&2; exit 2; }
stamp="$(date -u +%Y%m%dT%H%M%SZ)"
out="$root/bench/results/$stamp-${BENCH_RESULT:-$name}.json"
raw="$(mktemp)"
trap 'rm -f "$raw"' EXIT
pin=()
[[ -n ${BENCH_CPU:-} ]] && pin=(taskset -c "$BENCH_CPU")
"${pin[@]}" "$exe" --benchmark_out="$raw" --benchmark_out_format=json "$@"
cpu="$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//' || true)"
compiler="$(grep -m1 '^CMAKE_CXX_COMPILER:' "$build/CMakeCache.txt" | cut -d= -f2- || true)"
type="$(grep -m1 '^CMAKE_BUILD_TYPE:' "$build/CMakeCache.txt" | cut -d= -f2- || true)"
python3 - "$raw" "$out" "$cpu" "$(uname -sr)" "$("$compiler" --version 2>/dev/null | head -1)" "$type" \
  "$(git -C "$root" rev-parse --short HEAD)" "${BENCH_CPU:-}" <<'PY'
import json, sys
raw, out, cpu, kernel, compiler, build_type, commit, pinned = sys.argv[1:]
data = json.load(open(raw))
data["orefield"] = {"cpu_model": cpu, "kernel": kernel, "compiler": compiler, "build_type": build_type,
                    "commit": commit}
if pinned:
    data["orefield"]["pinned_cpu"] = pinned
json.dump(data, open(out, "w"), indent=1)
PY
echo "bench-run: $out"
