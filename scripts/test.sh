#!/usr/bin/env bash
# Installs what is missing, builds everything (programs, tests, benchmarks), and runs the whole
# test suite. SW_TEST_HOME / SW_TEST_XDG_DATA_HOME, when set, are the HOME and XDG_DATA_HOME
# the tests run with (CI points them at an empty folder and checks that it stays empty).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
[ -n "${SW_TEST_HOME:-}" ] && export HOME="$SW_TEST_HOME"
[ -n "${SW_TEST_XDG_DATA_HOME:-}" ] && export XDG_DATA_HOME="$SW_TEST_XDG_DATA_HOME"
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "${JOBS:-$(nproc)}"
# Every shipped level must read, be connected, traceable in one stroke by the game's tracer,
# inside the view, and carry a hint that covers it.
"$BUILD_DIR/bin/strokewise-levels" validate assets/Levels
