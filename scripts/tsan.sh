#!/usr/bin/env bash
# Builds the platform layer and its tests with ThreadSanitizer in build-tsan/
# and runs them. tests/tsan.supp may name Qt's own internals only: a race in our
# code is fixed, never suppressed. Usage: scripts/tsan.sh [ctest options...]
set -euo pipefail
cd "$(dirname "$0")/.."
targets=(test_platform window_peer test_platform_db test_platform_net test_platform_secret)
if [ ! -f build-tsan/build.ninja ]; then
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMIVERA_SANITIZE=thread
fi
cmake --build build-tsan --target "${targets[@]}" lumi_res_main
export QT_QPA_PLATFORM=offscreen
export TSAN_OPTIONS="suppressions=$PWD/tests/tsan.supp halt_on_error=1 second_deadlock_stack=1"
cd build-tsan/tests/platform
ctest --output-on-failure -j "$(nproc)" -E '^(Render|FrameMath|Bmp|ProgressiveMesh|Pick|DirectDraw|Gdi)|_NOT_BUILT$' "$@"
