#!/usr/bin/env bash
# Whole-process benchmark: milliseconds from starting the game headless to the loading popup
# closing (the log line "the loading popup closed"), on a fresh save each run; prints every run
# and the median of five.
# Usage: StartUpToPlayable.sh <orefield binary>
set -euo pipefail
game="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
times=()
for i in 1 2 3 4 5; do
  start=$(date +%s%N)
  ms=""
  while IFS= read -r line; do
    if [[ "$line" == *"the loading popup closed"* ]]; then
      ms=$(( ($(date +%s%N) - start) / 1000000 ))
    fi
  done < <("$game" --headless --frames 30 --seed 1 --data-dir "$work/save$i" 2>&1)
  if [[ -z "$ms" ]]; then echo "run $i: the loading popup never closed" >&2; exit 1; fi
  echo "run $i: ${ms} ms"
  times+=("$ms")
done
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 3p)
echo "median of 5: ${median} ms"
