#!/usr/bin/env bash
# Two scripted-player runs of one seed, each on a fresh save: both must get past the first build
# site (the account reaches level 2), log no error and write the same analytics log, byte for byte.
# Usage: AutoplayRunsAgree.sh <orefield binary> <scratch folder>
set -euo pipefail
game="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work"
for i in 1 2; do
  "$game" --headless --autoplay --frames 18000 --seed 1 --data-dir "$work/save$i" --analytics-log "$work/analytics$i.log" \
    >"$work/out$i.txt" 2>&1
done
if grep -q '\[error\]' "$work/out1.txt"; then
  echo "the run logged errors:"; grep '\[error\]' "$work/out1.txt" | head -20; exit 1
fi
grep 'autoplay: ' "$work/out1.txt" | tail -1
if ! grep -q 'autoplay: .* level [2-9]' "$work/out1.txt"; then
  echo "the scripted player never reached account level 2:"; grep 'autoplay: ' "$work/out1.txt"; exit 1
fi
if ! cmp -s "$work/analytics1.log" "$work/analytics2.log"; then
  echo "the second run wrote another analytics log:"; diff "$work/analytics1.log" "$work/analytics2.log" | head -20 || true
  exit 1
fi
echo "two runs agree"
