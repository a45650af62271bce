#!/usr/bin/env bash
# Twenty headless runs of one seed, each on a fresh save: every run must open the HUD and close the
# loading popup on the same frame and write the same analytics log, byte for byte.
# Usage: HeadlessRunsAgree.sh <orefield binary> <scratch folder>
set -euo pipefail
game="$1"
work="$2"
runs=20
rm -rf "$work"
mkdir -p "$work"
for i in $(seq 1 "$runs"); do
  "$game" --headless --frames 120 --seed 11 --data-dir "$work/save$i" --analytics-log "$work/analytics$i.log" \
    >"$work/out$i.txt" 2>&1
  grep -o 'start-up: .* at frame [0-9]*' "$work/out$i.txt" >"$work/frames$i.txt" || true
done
if ! grep -q 'the loading popup closed at frame' "$work/frames1.txt"; then
  echo "the first run never closed the loading popup:"; cat "$work/out1.txt"; exit 1
fi
cat "$work/frames1.txt"
for i in $(seq 2 "$runs"); do
  if ! cmp -s "$work/frames1.txt" "$work/frames$i.txt"; then
    echo "run $i reached the HUD on another frame:"; diff "$work/frames1.txt" "$work/frames$i.txt" || true; exit 1
  fi
  if ! cmp -s "$work/analytics1.log" "$work/analytics$i.log"; then
    echo "run $i wrote another analytics log:"; diff "$work/analytics1.log" "$work/analytics$i.log" | head -20 || true; exit 1
  fi
done
echo "$runs runs agree"
