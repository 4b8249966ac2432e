#!/usr/bin/env bash
# The report on a real game trace: a seeded scenario in which the network delivers a reward
# twice. The game suppresses the second one, so --fail-on duplicate_rewards>0 holds (status 0)
# and the report sees the suppressed duplicate; a hand-written trace that grants one request
# twice makes the same threshold fail with status 1.
#   real_trace_check.sh GAME PYTHON SOURCE_DIR WORK_DIR
set -euo pipefail
game=$1 python=$2 src=$3 work=$4
tool="$src/tools/adreport/adreport.py"
rm -rf "$work" && mkdir -p "$work/data"
cd "$work"

"$game" --scenario "$src/tests/e2e/scenarios/rewarded_hint_reward_twice.json" --trace game.jsonl \
  --data-dir "$work/data" >scenario.log 2>&1 || { cat scenario.log; echo "the scenario failed" >&2; exit 1; }
"$python" "$tool" game.jsonl --html game.html --png game.png \
  --fail-on 'duplicate_rewards>0' --fail-on 'duplicates_suppressed<1' --fail-on 'rewards_granted!=1'

set +e
"$python" "$tool" "$src/tools/adreport/tests/fixtures/duplicate_reward.jsonl" --html dup.html --png dup.png \
  --fail-on 'duplicate_rewards>0' 2>dup.err
status=$?
set -e
cat dup.err
if [ "$status" -ne 1 ]; then
  echo "a reward granted twice: expected status 1 from --fail-on duplicate_rewards>0, got $status" >&2
  exit 1
fi
grep -q "FAILED duplicate_rewards>0" dup.err
echo "real trace: thresholds hold; duplicated reward: status 1"
