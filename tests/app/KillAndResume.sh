#!/usr/bin/env bash
# The scripted player is killed (SIGKILL, nothing flushed) at frames drawn from a seed, each on a
# fresh save. Both stores must read back whole (every preference entry decrypts, every list file
# decodes), and a relaunch must resume the tutorial at the step the resume rule gives for the step
# the killed run had saved.
# Usage: KillAndResume.sh <orefield binary> <orefield-saveinspect binary> <scratch folder> [seed]
set -euo pipefail
game="$1"
inspect="$2"
work="$3"
seed="${4:-1}"
rm -rf "$work"
mkdir -p "$work"

# The step a relaunch resumes at, for the step the save holds.
resume() {
  local s=$1
  if ((s <= 10005)); then echo 10001
  elif ((s <= 10008)); then echo 10006
  elif ((s >= 10013 && s <= 10015)); then echo 10013
  elif ((s == 10016 || s == 10017)); then echo 10016
  elif ((s >= 10023 && s <= 10026)); then echo 10023
  else echo "$s"; fi
}

saved_step() { "$inspect" "$1" | sed -nE 's/^ *guideSubStep \(int\) = (-?[0-9]+).*/\1/p' | head -1; }

whole() {
  if "$inspect" "$1" | grep -Eq 'is damaged|cannot be read|cannot be decrypted|unreadable'; then
    echo "the save in $1 does not read back whole after $2:"
    "$inspect" "$1" | grep -E 'is damaged|cannot be read|cannot be decrypted|unreadable' | head -10
    exit 1
  fi
}

# Kill frames from the seed, denser early where the resume rule moves the step back (a frame is
# 1/60 s of game time; the tutorial ends near frame 92000).
state=$seed
failures=0
for i in 1 2 3 4 5 6 7 8; do
  state=$(( (state * 1103515245 + 12345) % 2147483648 ))
  frame=$(( 300 + state % (1500 * i * i) ))
  dir="$work/kill$i"
  status=0
  "$game" --headless --autoplay --seed "$seed" --data-dir "$dir" --kill-at-frame "$frame" \
    >"$work/kill$i.txt" 2>&1 || status=$?
  if ((status != 137)); then
    echo "frame $frame: the run ended with status $status, not by SIGKILL"; tail -5 "$work/kill$i.txt"; exit 1
  fi
  whole "$dir" "a kill at frame $frame"
  step=$(saved_step "$dir")
  [[ -n $step ]] || step=0
  # Relaunch on the same save: the board resumes the tutorial a few frames after start-up.
  "$game" --headless --seed "$seed" --data-dir "$dir" --frames 120 >"$work/resume$i.txt" 2>&1
  whole "$dir" "the relaunch after a kill at frame $frame"
  got=$(saved_step "$dir")
  want=$(resume "$step")
  if [[ $got != "$want" ]]; then
    echo "frame $frame: saved step $step resumed at $got, not $want"; failures=$((failures + 1))
  else
    echo "frame $frame: saved step $step resumed at $got"
  fi
done
exit $((failures > 0))
