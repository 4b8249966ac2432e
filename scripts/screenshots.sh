#!/usr/bin/env bash
# Takes the README's pictures from the game under a virtual display (Xvfb with Mesa's software
# renderer, so no screen or GPU is needed): the splash, the main menu, and the play scene with
# the first mission offered (a watched scenario, scripts/screenshots/play_mission.json, which
# plays 20 s of game at real speed and then takes the picture).
#   scripts/screenshots.sh [OUTPUT_DIR]     (default docs/pictures)
# Needs xvfb, xauth and libgl1-mesa-dri (apt-get install -y xvfb xauth libgl1-mesa-dri).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$(realpath -m "${1:-$top/docs/pictures}")
build=${MISCHIEF_BUILD_DIR:-$top/build}
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing: apt-get install -y xvfb xauth libgl1-mesa-dri" >&2; exit 1; }
MISCHIEF_NINJA_TARGETS=mischief "$top/scripts/setup.sh"
mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
game() { xvfb-run -a -s "-screen 0 1280x720x24" "$build/src/app/mischief" --data-dir "$data" "$@"; }

game --window-frames 25 --screenshot "$out/splash.png"
game --scene _main_menu --window-frames 10 --screenshot "$out/menu.png"
(cd "$out" && game --scenario "$top/scripts/screenshots/play_mission.json" --watch)
ls -l "$out"/splash.png "$out"/menu.png "$out"/play.png
