#!/usr/bin/env bash
# Installs what is missing, builds the programs (not the tests or benchmarks), and starts the
# game. One line per step on the console; package and build output go to a log file, whose
# path is shown when a step fails. Extra arguments go to strokewise.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
mkdir -p "$BUILD_DIR"
LOG="$PWD/$BUILD_DIR/play-setup.log"
: >"$LOG"

step() {
  local what=$1
  shift
  printf '%s ... ' "$what"
  local t0=$SECONDS
  if "$@" >>"$LOG" 2>&1; then
    echo "done ($((SECONDS - t0)) s)"
  else
    echo "failed"
    echo "--- last lines of $LOG:" >&2
    tail -n 15 "$LOG" >&2
    echo "--- the whole output is in $LOG" >&2
    exit 1
  fi
}

step "packages" ./scripts/setup.sh
step "build (strokewise, strokewise-levels)" env TARGETS="strokewise strokewise-levels" ./scripts/build.sh
exec "./$BUILD_DIR/bin/strokewise" "$@"
