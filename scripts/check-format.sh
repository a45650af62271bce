#!/usr/bin/env bash
# Checks C++ files against .clang-format without changing them; exits 1 when one is not formatted
# and names each such file with the first lines that differ.
# Usage: scripts/check-format.sh [FILE...]       the files given (missing or non-C++ ones are skipped)
#        scripts/check-format.sh --changed [REV]  the C++ files changed since REV (default: merge-base with main)
#        scripts/check-format.sh                  every tracked C++ file of the tree
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
# clang-format 16: the first Debian one that keeps a requires clause on its own line.
format="${CLANG_FORMAT:-clang-format-16}"
if ! command -v "$format" >/dev/null; then
  echo "check-format: $format is not installed (Debian package clang-format-16)" >&2
  exit 2
fi
pattern='\.(cpp|h)$'
files=()
if [[ $# -gt 0 && $1 == --changed ]]; then
  base="${2:-$(git merge-base HEAD main 2>/dev/null || echo HEAD)}"
  mapfile -t files < <(git diff --name-only --diff-filter=ACMR "$base" -- | grep -E "$pattern" || true)
elif [[ $# -gt 0 ]]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files | grep -E "$pattern" || true)
fi
bad=0
for f in "${files[@]}"; do
  [[ -f $f && $f =~ $pattern ]] || continue
  if ! diff -u --label "$f" --label "$f (formatted)" "$f" <("$format" --style=file "$f") >/tmp/check-format.$$ 2>&1; then
    echo "not formatted: $f"
    head -n 20 /tmp/check-format.$$ | sed 's/^/    /'
    bad=1
  fi
done
rm -f /tmp/check-format.$$
if [[ $bad -ne 0 ]]; then
  echo "check-format: run '$format -i FILE' on the files above" >&2
fi
exit $bad
