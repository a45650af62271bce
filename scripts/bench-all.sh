#!/usr/bin/env bash
# The benchmark rows the README draws from data files, measured with one command: builds the
# release folder, runs the reference physics scene (both world settings, N = 100, 500 and 2000,
# with and without sleeping) into bench/results/, redraws the README's physics table from that
# file, and times the cold start to the first playable frame.
# Usage: scripts/bench-all.sh [BUILD_DIR]   (default build/test, a Release build)
# Run it on a quiet machine: every figure is wall time on one thread.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/test}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --parallel 4 --target engine_bench orefield
echo "bench-all: load before the run: $(cut -d' ' -f1-3 /proc/loadavg)"
"$root/scripts/bench-run.sh" "$build" engine_bench --benchmark_filter='BM_ReferenceScene'
python3 "$root/scripts/bench-table.py" --write
echo "bench-all: README.md physics table redrawn"
"$root/bench/app/StartUpToPlayable.sh" "$build/src/app/orefield"
