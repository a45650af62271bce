#!/usr/bin/env bash
# scripts/check-format.sh passes a formatted file, names an unformatted one and fails, and skips a
# file that is not there. The files live in a scratch folder with a copy of the house style.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
format="${CLANG_FORMAT:-clang-format-16}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$root/.clang-format" "$work/"
printf 'int  Twice( int x ){return 2*x;}\n' > "$work/bad.cpp"
"$format" --style=file "$work/bad.cpp" > "$work/good.cpp"
check() {  # expected exit code, then the files
  local want="$1"; shift
  local got=0
  CLANG_FORMAT="$format" "$root/scripts/check-format.sh" "$@" > "$work/out" 2>&1 || got=$?
  if [[ $got -ne $want ]]; then
    echo "check-format.sh $* exited $got, expected $want:"; cat "$work/out"; exit 1
  fi
}
check 0 "$work/good.cpp"
check 0 "$work/missing.cpp"
check 1 "$work/bad.cpp"
grep -q "not formatted: $work/bad.cpp" "$work/out" || { echo "the unformatted file is not named"; exit 1; }
check 1 "$work/good.cpp" "$work/bad.cpp"
if grep -q "good.cpp" "$work/out"; then echo "a formatted file is named"; exit 1; fi
echo "check-format: all cases as expected"
