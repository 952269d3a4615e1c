#!/usr/bin/env bash
# Configures and builds into build/ (Release with debug info). BUILD_DIR and CMAKE_ARGS override;
# TARGETS (space-separated) builds only those targets instead of everything.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
JOBS=${JOBS:-$(nproc)}
GEN=()
command -v ninja >/dev/null && GEN=(-G Ninja)
# A compiler cache, when the machine has one, makes rebuilds in several checkouts cheap.
LAUNCHER=()
command -v ccache >/dev/null && LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD_DIR" "${GEN[@]}" "${LAUNCHER[@]}" ${CMAKE_ARGS:-}
fi
TARGET_ARGS=()
[ -n "${TARGETS:-}" ] && TARGET_ARGS=(--target ${TARGETS})
cmake --build "$BUILD_DIR" -j "$JOBS" "${TARGET_ARGS[@]}"
