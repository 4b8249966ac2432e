#!/usr/bin/python3
"""A seeded hour of play with faults on, as a scenario for the game, and its ad-session report.

    tools/adreport/seeded_hour.py [--game build/src/app/mischief] [--out DIR] [--minutes 60]

writes DIR/seeded_hour.json (the scenario), runs it headless with a trace (DIR/seeded_hour.jsonl)
and makes the report of that trace (DIR/seeded_hour.html, DIR/seeded_hour.png). The same seed
gives the same scenario, so the same trace and the same report.

The player goes round and round: from the main menu into the house, accepts the mission, asks
for a hint (a rewarded video), plays on through an ad break or two, pauses and goes home, and
now and then leaves the game and comes back (app-open ads). Every few minutes the simulated
networks change: no fill on the first network, rewards delivered twice or after the
close, failing shows, a thin rewarded fill on the mediation network, the link to the internet
down and then flapping; each change is in the trace as kind "sim" or "network".
"""

import argparse
import json
import os
import random
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(HERE))

# At the start of which round each change happens (a round takes about 140 real seconds).
FAULTS = {
    3: [{"sim": {"admob": {"noFill": True}}}],
    6: [{"sim": {"admob": {"noFill": False}}}],
    8: [{"sim": {"max": {"reward": "twice"}, "admob": {"reward": "twice"}}}],
    11: [{"sim": {"max": {"reward": "afterClose"}, "admob": {"reward": "once", "failToShow": True}}}],
    13: [{"sim": {"max": {"reward": "once"}, "admob": {"failToShow": False}}}],
    15: [{"network": "down"}],
    16: [{"network": {"flapUpSeconds": 20, "flapDownSeconds": 10}}],
    18: [{"network": "up"}, {"sim": {"max": {"rewarded": {"fillRate": 0.3, "loadLatency": 6.0}}}}],
    21: [{"sim": {"max": {"rewarded": {"fillRate": 0.8, "loadLatency": 2.0}}}}],
}


def round_steps(k, rng):
    steps = list(FAULTS.get(k, []))
    steps += [{"click": "PlayButton"}, {"click": "SelectVehicleButton"}, {"click": "Mode0Button"},
              {"click": "Level1Button"}, {"waitReal": 24.0}, {"click": "AcceptButton"}, {"frames": 1},
              {"move": [round(rng.uniform(-1, 1), 2), 1]}]
    if rng.random() < 0.8:
        steps += [{"click": "HintButton"}]
    # Ads and panels freeze game time meanwhile; real-time waits run through them.
    steps += [{"waitReal": round(60.0 + rng.uniform(0, 20), 1)}, {"move": [0, 0]}]
    if rng.random() < 0.3:
        steps += [{"app": "background"}, {"waitReal": round(rng.uniform(2, 8), 1)}, {"app": "foreground"}]
    steps += [{"waitReal": 20.0}, {"click": "PauseButton"}, {"click": "PauseHomeButton"}, {"waitReal": 6.0}]
    return steps


def scenario(seed, minutes):
    rng = random.Random(seed)
    steps = [{"waitReal": 4.0}]
    rounds = max(1, round(minutes * 60 / 140))
    for k in range(rounds):
        steps += round_steps(k, rng)
    return {"name": f"a seeded hour of play (seed {seed}) with faults on", "scene": "_splash", "steps": steps}


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--game", default=os.path.join(TOP, "build", "src", "app", "mischief"))
    p.add_argument("--out", default=".")
    p.add_argument("--minutes", type=float, default=60)
    p.add_argument("--seed", type=int, default=20270102)
    args = p.parse_args()
    if not os.access(args.game, os.X_OK):
        print(f"seeded_hour: no game at {args.game}: build it first (./play --version)", file=sys.stderr)
        return 2
    os.makedirs(args.out, exist_ok=True)
    base = os.path.join(args.out, "seeded_hour")
    with open(base + ".json", "w") as f:
        json.dump(scenario(args.seed, args.minutes), f, indent=1)
    data = base + ".data"
    os.makedirs(data, exist_ok=True)
    run = subprocess.run([args.game, "--scenario", base + ".json", "--trace", base + ".jsonl", "--data-dir", data],
                         capture_output=True, text=True)
    # Steps that find nothing to click (a panel that did not come) fail the scenario but not the hour.
    print(run.stdout.strip().splitlines()[-1] if run.stdout.strip() else f"the game exited {run.returncode}")
    return subprocess.call([sys.executable, os.path.join(HERE, "adreport.py"), base + ".jsonl",
                            "--html", base + ".html", "--png", base + ".png"])


if __name__ == "__main__":
    sys.exit(main())
