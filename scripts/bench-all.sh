#!/usr/bin/env bash
# The benchmark rows the README draws from data files, measured with one command: builds the
# release folder, runs the reference physics scene (both world settings, N = 100, 500 and 2000,
# with and without sleeping), the full-level frame headless and rendered at 720 x 1280 on the
# software rasteriser, and the cold start to the first playable frame, each into a data file under
# bench/results/, then redraws the README's tables from those files.
# Usage: scripts/bench-all.sh [--no-physics] [BUILD_DIR]   (default build/test, a Release build)
#   --no-physics  leaves the reference physics scene (and its table) as they are
#   BENCH_CPU=N   the CPU the single-threaded runs are pinned to (default: the last one)
# Run it on a quiet machine: every figure is wall time, on one core but for the rendered frame.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
physics=1
if [[ ${1:-} == --no-physics ]]; then
  physics=0
  shift
fi
build="${1:-$root/build/test}"
export BENCH_CPU="${BENCH_CPU:-$(( $(nproc) - 1 ))}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
targets=(level_bench orefield)
(( physics )) && targets+=(engine_bench)
cmake --build "$build" --parallel 3 --target "${targets[@]}"
echo "bench-all: load before the runs: $(cut -d' ' -f1-3 /proc/loadavg); pinned to CPU $BENCH_CPU"
if (( physics )); then
  "$root/scripts/bench-run.sh" "$build" engine_bench --benchmark_filter='BM_ReferenceScene'
fi
"$root/scripts/bench-run.sh" "$build" level_bench --benchmark_filter='BM_LevelFrameHeadless'
# The software rasteriser spreads a frame over threads of its own: the rendered frame is not pinned.
BENCH_CPU= BENCH_RESULT=level_render_bench SDL_VIDEODRIVER=offscreen \
  "$root/scripts/bench-run.sh" "$build" level_bench --benchmark_filter='BM_LevelFrameRendered'
"$root/bench/app/StartUpToPlayable.sh" "$build/src/app/orefield" \
  "$root/bench/results/$(date -u +%Y%m%dT%H%M%SZ)-startup.json"
python3 "$root/scripts/bench-table.py" --write
echo "bench-all: README.md tables redrawn"
