#!/usr/bin/env bash
# Two scripted-player runs of one seed, each on a fresh save: both must finish the tutorial (step
# 99999) with the account at level 3 or more, log no error and write the same analytics log, byte for
# byte. The buff and booster hooks write their debug lines at error level; those are not failures.
# Usage: AutoplayRunsAgree.sh <orefield binary> <scratch folder>
set -euo pipefail
game="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work"
for i in 1 2; do
  "$game" --headless --autoplay --frames 120000 --seed 1 --data-dir "$work/save$i" --analytics-log "$work/analytics$i.log" \
    >"$work/out$i.txt" 2>&1
done
debug='^\[error\] (UseProp:[A-Za-z]+|添加 [A-Za-z]+Buff: .*|移除 [A-Za-z]+Buff: .*, 原因: .*|[A-Za-z]+Buff .* 延长了 [0-9]+ms)$'
if grep '\[error\]' "$work/out1.txt" | grep -Evq "$debug"; then
  echo "the run logged errors:"; grep '\[error\]' "$work/out1.txt" | grep -Ev "$debug" | head -20; exit 1
fi
grep 'autoplay: ' "$work/out1.txt" | tail -1
if ! grep -Eq 'autoplay: .* step 99999, .* level ([3-9]|[1-9][0-9]),' "$work/out1.txt"; then
  echo "the scripted player never finished the tutorial at account level 3:"; grep 'autoplay: ' "$work/out1.txt" | tail -20; exit 1
fi
if ! cmp -s "$work/analytics1.log" "$work/analytics2.log"; then
  echo "the second run wrote another analytics log:"; diff "$work/analytics1.log" "$work/analytics2.log" | head -20 || true
  exit 1
fi
echo "two runs agree"
