#!/usr/bin/env bash
# A simulated day of play, timed, twice, with the two traces compared line for line: the test
# DayOfPlayTest (not run by default), which boots the game with its services, goes through the
# menu, the garage, the first mode and level, and plays in the house with the cat and the old man
# about, the player walking and each mission offer declined.
#   scripts/day-of-play.sh [HOURS]     simulated hours a run (default 24)
# Prints each run's wall time and speed against real time; fails when the traces differ.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${MISCHIEF_BUILD_DIR:-$top/build}
MISCHIEF_NINJA_TARGETS=tests_e2e MISCHIEF_QUIET_BUILD=1 "$top/scripts/setup.sh"
MISCHIEF_DAY_HOURS=${1:-24} exec "$build/tests/tests_e2e" --gtest_also_run_disabled_tests \
    --gtest_filter='DayOfPlayTest.*'
