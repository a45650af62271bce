#!/usr/bin/env bash
# Pictures of the offscreen window at points of a scripted run from a new save (seed 1). For each
# point the headless scripted player plays N frames on a fresh save and quits. A windowed run on
# the software rasteriser then opens that save, plays two seconds and takes the picture.
# Usage: tools/pics/autoplay_sequence.sh <orefield binary> [folder, default docs/autoplay]
set -euo pipefail
game="$1"
out="${2:-docs/autoplay}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
i=0
# Game minutes: 0.5, 2, 5, 10, 20, 30 (the tutorial ends near 26).
for frames in 1800 7200 18000 36000 72000 108000; do
  i=$((i + 1))
  save="$work/save$i"
  "$game" --headless --autoplay --seed 1 --frames "$frames" --data-dir "$save" >"$work/run$i.txt" 2>&1
  progress="$(grep 'autoplay: ' "$work/run$i.txt" | tail -1 | sed 's/.*autoplay: //')"
  SDL_VIDEODRIVER=offscreen "$game" --seed 1 --frames 120 --data-dir "$save" \
    --screenshot "$out/$(printf '%02d' $i).png" >"$work/shot$i.txt" 2>&1
  echo "$(printf '%02d' $i).png: $progress"
done
