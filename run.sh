#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the game in release mode and starts it.
# Arguments are passed to the game, e.g. ./run.sh --headless --frames 600
# It is a build as players get it: no development keys or test tools (OREFIELD_TEST_BUILD=ON keeps them).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build/release" -DOREFIELD_TESTS=OFF -DOREFIELD_BENCH=OFF \
  -DOREFIELD_TEST_BUILD="${OREFIELD_TEST_BUILD:-OFF}"
exec "$root/build/release/src/app/orefield" "$@"
