#!/usr/bin/env bash
# Records a session in the windowed game, driven by scripted keyboard and mouse input
# (xinput.py playing play_session.json: walking, looking, jumping, clicks on the play screen's
# buttons, a game key, the window losing the focus and getting it back), replays the recording
# headless, and checks that the replay held (every frame's state hash as recorded) and that both
# traces are the same record for record (compare-traces.py).
#   xvfb-run -a -s "-screen 0 1280x720x24" scripts/record/record-replay-check.sh [GAME]
# GAME defaults to build/src/app/mischief. Needs python3 and libxtst6 besides the game's own.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
game=${1:-${MISCHIEF_BUILD_DIR:-$top/build}/src/app/mischief}
[[ -n "${DISPLAY:-}" ]] || { echo "record-replay-check: no display; run it under xvfb-run" >&2; exit 2; }
work=$(mktemp -d)
keep() { echo "record-replay-check: $1 (files in $work)" >&2; exit 1; }

"$game" --scene GamePlay --window-frames 720 --record "$work/session.json" --trace "$work/recorded.jsonl" \
  --data-dir "$work/recorded-data" >"$work/recorded.log" 2>&1 &
pid=$!
if ! python3 "$top/scripts/record/xinput.py" "$top/scripts/record/play_session.json"; then
  kill "$pid" 2>/dev/null || true
  keep "the scripted input failed"
fi
wait "$pid" || keep "the recorded run failed: $(tail -n 3 "$work/recorded.log")"
test -s "$work/session.json" || keep "no recording written"
for kind in move look jump click key app screen frames; do
  grep -q "\"$kind\":" "$work/session.json" || keep "the recording holds no '$kind' step"
done
"$game" --headless --scenario "$work/session.json" --trace "$work/replayed.jsonl" --data-dir "$work/replayed-data" \
  >"$work/replayed.log" 2>&1 || keep "the replay failed: $(grep -m 3 'Scenario: ' "$work/replayed.log")"
python3 "$top/scripts/record/compare-traces.py" "$work/recorded.jsonl" "$work/replayed.jsonl" || keep "the traces differ"
echo "record-replay-check: $(grep -c . "$work/session.json") lines of recording replayed with the same trace"
rm -rf "$work"
