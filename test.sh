#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds everything and runs every test through CTest.
# Extra arguments go to cmake, e.g. ./test.sh -DOREFIELD_WERROR=ON
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${OREFIELD_BUILD_DIR:-$root/build/test}"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$build" "$@"
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 600
