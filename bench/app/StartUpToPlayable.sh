#!/usr/bin/env bash
# Whole-process benchmark: milliseconds from starting the game headless to the log line of the
# loading popup closing ("... the loading popup closed at frame N; the game is playable"), on a
# fresh save each run; prints every run and the median of five. The log is flushed line by line,
# so the time is taken as the line is written, not when the process ends.
# Usage: StartUpToPlayable.sh <orefield binary> [results.json]
#   results.json: the runs, the median and the frame the popup closed at, as a data file.
#   BENCH_CPU=N pins the game to CPU N (taskset).
set -euo pipefail
game="$1"
results="${2:-}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
pin=()
[[ -n ${BENCH_CPU:-} ]] && pin=(taskset -c "$BENCH_CPU")
times=()
frame=""
for i in 1 2 3 4 5; do
  start=$(date +%s%N)
  ms=""
  while IFS= read -r line; do
    if [[ -z "$ms" && "$line" == *"the loading popup closed"* ]]; then
      ms=$(( ($(date +%s%N) - start) / 1000000 ))
      frame="${line##*at frame }"
      frame="${frame%%;*}"
    fi
  done < <("${pin[@]}" "$game" --headless --frames 30 --seed 1 --data-dir "$work/save$i" 2>&1)
  if [[ -z "$ms" ]]; then echo "run $i: the loading popup never closed" >&2; exit 1; fi
  echo "run $i: ${ms} ms"
  times+=("$ms")
done
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 3p)
echo "median of 5: ${median} ms (the popup closed at frame ${frame})"
if [[ -n $results ]]; then
  python3 - "$results" "$median" "$frame" "${BENCH_CPU:-}" "${times[@]}" <<'PY'
import json, os, sys
out, median, frame, pinned, *runs = sys.argv[1:]
cpu = next((l.split(":", 1)[1].strip() for l in open("/proc/cpuinfo") if l.startswith("model name")), "?")
json.dump({"benchmark": "start-up to playable", "runs_ms": [int(r) for r in runs], "median_ms": int(median),
           "frame": int(frame) if frame.isdigit() else None, "cpu_model": cpu, "num_cpus": os.cpu_count(),
           "pinned_cpu": pinned or None, "load_avg": list(os.getloadavg())}, open(out, "w"), indent=1)
PY
  echo "start-up: $results"
fi
