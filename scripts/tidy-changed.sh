#!/usr/bin/env bash
# Runs clang-tidy (the checks of .clang-tidy) over the C++ sources changed since a revision and
# fails on a finding in a changed line: a new finding, not one the file already had.
# Usage: scripts/tidy-changed.sh [REV]   REV defaults to the merge-base with main.
# Reads the compile commands of OREFIELD_TIDY_BUILD_DIR (default build/test; every build exports
# them). A changed header is checked through the changed sources that include it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
tidy="${CLANG_TIDY:-clang-tidy}"
build="${OREFIELD_TIDY_BUILD_DIR:-$root/build/test}"
base="${1:-$(git merge-base HEAD main 2>/dev/null || echo HEAD)}"
if ! command -v "$tidy" >/dev/null; then
  echo "tidy-changed: $tidy is not installed (Debian package clang-tidy)" >&2
  exit 2
fi
if [[ ! -f $build/compile_commands.json ]]; then
  echo "tidy-changed: no compile_commands.json in $build (configure a build there first)" >&2
  exit 2
fi
mapfile -t changed < <(git diff --name-only --diff-filter=ACMR "$base" -- 'src/*.cpp' 'src/*.h' 'tools/*.cpp' || true)
[[ ${#changed[@]} -eq 0 ]] && { echo "tidy-changed: no changed sources since $base"; exit 0; }

# The changed lines of every changed file, as "file:line" keys.
declare -A fresh=()
for f in "${changed[@]}"; do
  while read -r start count; do
    for ((l = start; l < start + ${count:-1}; ++l)); do fresh["$f:$l"]=1; done
  done < <(git diff -U0 "$base" -- "$f" | sed -nE 's/^@@ -[0-9,]+ \+([0-9]+)(,([0-9]+))? @@.*/\1 \3/p' |
           awk '{ print $1, ($2 == "" ? 1 : $2) }')
done

out="$(mktemp)"
trap 'rm -f "$out"' EXIT
for f in "${changed[@]}"; do
  [[ $f == *.cpp && -f $f ]] || continue
  # Debian's clang does not know every warning flag gcc builds use.
  "$tidy" -p "$build" --quiet --extra-arg=-Wno-unknown-warning-option "$f" 2>/dev/null >>"$out" || true
done
found=0
while IFS= read -r line; do
  if [[ $line =~ ^$root/([^:]+):([0-9]+):[0-9]+:\ (warning|error): ]]; then
    key="${BASH_REMATCH[1]}:${BASH_REMATCH[2]}"
    if [[ -n ${fresh[$key]:-} ]]; then
      echo "$line"
      found=1
    fi
  fi
done < <(sort -u "$out")
if [[ $found -ne 0 ]]; then
  echo "tidy-changed: new clang-tidy findings in changed lines (above)" >&2
  exit 1
fi
echo "tidy-changed: no new findings in ${#changed[@]} changed files since $base"
