#!/usr/bin/env bash
# Takes the README's pictures from the game under a virtual display (Xvfb with Mesa's software
# renderer, so no screen or GPU is needed). Each picture is a watched scenario in
# scripts/screenshots/ (it plays the game at real speed in a window and takes the picture):
# the splash, the main menu with its banner, the garage, the house with the first mission offered,
# the carry mission running with its beacon and objective, a simulated rewarded video (the test-ad
# card) and the mission-failed panel (that one waits out the mission's two minutes).
#
# The game's reachability probe is answered on loopback (a HEAD server of this script's own, the
# probe address pointed at it in a copy of the settings), so the pictures show the game online on
# a machine without internet; every scenario checks that the no-internet panel is down before it
# takes its picture, so a picture of that panel fails the script.
#   scripts/screenshots.sh [OUTPUT_DIR]     (default docs/pictures)
#   MISCHIEF_SHOTS="failed garage" scripts/screenshots.sh   takes only those pictures
# Needs xvfb, xauth and libgl1-mesa-dri (installed here when run as root) and python3.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$(realpath -m "${1:-$top/docs/pictures}")
build=${MISCHIEF_BUILD_DIR:-$top/build}
fail() { echo "screenshots: $*" >&2; exit 1; }
if ! command -v xvfb-run >/dev/null; then
  if [ "$(id -u)" -eq 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends xvfb xauth libgl1-mesa-dri >/dev/null \
      || fail "could not install xvfb xauth libgl1-mesa-dri"
  else
    fail "xvfb-run is missing: sudo apt-get install -y xvfb xauth libgl1-mesa-dri"
  fi
fi
command -v python3 >/dev/null || fail "python3 is missing (it answers the probe on loopback)"
MISCHIEF_NINJA_TARGETS=mischief MISCHIEF_QUIET_BUILD=1 "$top/scripts/setup.sh"
mkdir -p "$out"
work=$(mktemp -d)
server=
cleanup() {
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# The probe's answer: a HEAD server on a free loopback port, which prints its port when it listens.
cat >"$work/probe.py" <<'PY'
import http.server, sys
class Probe(http.server.BaseHTTPRequestHandler):
    def do_HEAD(self):
        self.send_response(200)
        self.send_header("Content-Length", "0")
        self.end_headers()
    def log_message(self, *args):
        pass
server = http.server.HTTPServer(("127.0.0.1", 0), Probe)
print(server.server_address[1], flush=True)
server.serve_forever()
PY
python3 "$work/probe.py" >"$work/port" &
server=$!
for _ in $(seq 50); do [ -s "$work/port" ] && break; sleep 0.1; done
port=$(cat "$work/port")
[ -n "$port" ] || fail "the loopback probe server did not start"

# The shipped settings, with the probe pointed at that server; scenarios send the real probe
# (headless and watched runs answer it from the simulated link otherwise).
cp -r "$top/config" "$work/config"
python3 - "$work/config" "$port" <<'PY'
import json, pathlib, sys
config, port = pathlib.Path(sys.argv[1]), sys.argv[2]
build = json.loads((config / "build_settings.json").read_text())
build["web"]["probe"] = f"http://127.0.0.1:{port}/"
(config / "build_settings.json").write_text(json.dumps(build, indent=2) + "\n")
sim = json.loads((config / "simulation.json").read_text())
sim.setdefault("network", {})["realProbe"] = True
(config / "simulation.json").write_text(json.dumps(sim, indent=2) + "\n")
PY

shots=(splash menu garage play_mission mission ad failed)
if [ -n "${MISCHIEF_SHOTS:-}" ]; then read -r -a shots <<<"$MISCHIEF_SHOTS"; fi
for shot in "${shots[@]}"; do
  data=$(mktemp -d -p "$work")
  echo "picture: $shot"
  if ! (cd "$out" && xvfb-run -a -s "-screen 0 1280x720x24" "$build/src/app/mischief" --config "$work/config" \
        --data-dir "$data" --scenario "$top/scripts/screenshots/$shot.json" --watch); then
    fail "the scenario scripts/screenshots/$shot.json failed (its picture was not taken, or shows the no-internet panel)"
  fi
done
ls -l "$out"/*.png
