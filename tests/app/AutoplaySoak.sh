#!/usr/bin/env bash
# The scripted player from a new save through the tutorial and then HOURS more of game time: after
# the tutorial the scene's object count and the resident memory must stay flat and the money keep
# growing. Prints the samples (one a minute) and fails when a bound is crossed.
# Usage: AutoplaySoak.sh <orefield binary> <scratch folder> [hours after the tutorial, default 1]
set -euo pipefail
game="$1"
work="$2"
hours="${3:-1}"
rm -rf "$work"
mkdir -p "$work"
# The tutorial ends near 1530 s of game time with seed 1; the first 40 minutes after it settle (see
# below), then HOURS are measured. 60 frames are a second.
frames=$(( (1800 + 2400 + hours * 3600) * 60 ))
"$game" --headless --autoplay --seed 1 --frames "$frames" --data-dir "$work/save" >"$work/out.txt" 2>&1
grep -E 'autoplay: [0-9]+ s, step 99999,' "$work/out.txt" | awk 'NR % 2 == 1' >"$work/after.txt"
if [[ ! -s $work/after.txt ]]; then
  echo "the scripted player never finished the tutorial:"; grep 'autoplay: ' "$work/out.txt" | tail -5; exit 1
fi
# Fields: time, money, objects, memory (KiB). The first 40 minutes after the tutorial settle: the
# player buys the next dig areas then (their rocks are new objects), hires and places piles; the
# rest is compared with the sample at their end.
awk '{ gsub(",", ""); print $3, $8, $12, $14 }' "$work/after.txt" >"$work/samples.txt"
echo "time_s money objects memory_kib (one a minute after the tutorial)"
cat "$work/samples.txt"
# A burst of loose ore (a crystal rock breaking, a booster growing the rocks again) lifts the object
# count for a minute or two; a leak keeps lifting it. So the objects are compared as averages of ten
# samples: the ten at the end of the settling and the last ten.
awk -v hours="$hours" '
  NR >= 40 && NR < 50 { ob += $3 }
  NR == 40 { m0 = $2; k0 = $4; t0 = $1 }
  NR > 40 { m = $2; if ($4 > kmax) kmax = $4; t = $1; last[NR % 10] = $3 }
  END {
    if (NR < 60) { print "too few samples after the tutorial: " NR; exit 1 }
    o0 = ob / 10; oe = 0
    for (i = 0; i < 10; i++) oe += last[i]
    oe /= 10
    bad = 0
    if (m <= m0) { print "money did not grow: " m0 " at " t0 " s, " m " at " t " s"; bad = 1 }
    if (oe > o0 * 1.10 + 50) { print "objects grew: " o0 " to " oe " (averages of ten samples)"; bad = 1 }
    if (kmax > k0 * 1.15 + 20000) { print "memory grew: " k0 " KiB to " kmax " KiB"; bad = 1 }
    if (!bad) print "flat: objects " o0 " (at the end " oe ", averages of ten samples), memory " k0 " KiB (max " kmax "), money " m0 " -> " m
    exit bad
  }' "$work/samples.txt"
