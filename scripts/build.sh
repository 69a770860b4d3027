#!/usr/bin/env bash
# Configures (once) and builds.
# Usage: scripts/build.sh [build-folder [cmake options...]]   (default: build/)
# LUMIVERA_WERROR=1 in the environment makes every warning an error (CI does so).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
opts=("$@")
[ "${LUMIVERA_WERROR:-0}" = 1 ] && opts+=(-DLUMIVERA_WERROR=ON)
if [ ! -f "$dir/build.ninja" ] || [ ${#opts[@]} -gt 0 ]; then
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${opts[@]}"
fi
cmake --build "$dir"
