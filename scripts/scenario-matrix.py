#!/usr/bin/env python3
"""Runs one scenario for every seed and fault profile, in parallel headless processes, and prints
a table of outcomes (one row per seed, one column per profile).

A fault profile is a JSON file laid over the simulation settings (config/simulation.json): its
objects merge key by key into the settings' objects, anything else replaces the value; the
profiles in tests/e2e/faults/ are examples. Each run gets a config folder of its own with the
profile applied, a fresh data folder and a trace; a failed run's trace and state dumps stay in
the output folder (see --out).

  scripts/scenario-matrix.py SCENARIO [--seeds 1-5] [--faults FILE ...] [--jobs 3] [--out DIR]

Exits 0 when every run passed, 1 when one failed, 2 on bad arguments.
"""
import argparse
import concurrent.futures
import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time

TOP = pathlib.Path(__file__).resolve().parent.parent


def seeds(text):
    out = []
    for part in text.split(","):
        lo, _, hi = part.partition("-")
        if not lo.isdigit() or (hi and not hi.isdigit()):
            raise argparse.ArgumentTypeError(f"seeds are numbers or ranges like 1-5,9, not '{text}'")
        out.extend(range(int(lo), int(hi or lo) + 1))
    return out


def merge(base, patch):
    if not isinstance(base, dict) or not isinstance(patch, dict):
        return patch
    merged = dict(base)
    for key, value in patch.items():
        merged[key] = merge(base.get(key), value)
    return merged


def run_one(game, scenario, config, seed, profile, out, timeout):
    name = f"seed{seed}-{profile['name']}"
    work = out / name
    if work.exists():
        shutil.rmtree(work)
    work.mkdir(parents=True)
    cfg = work / "config"
    shutil.copytree(config, cfg)
    sim = json.loads((cfg / "simulation.json").read_text())
    (cfg / "simulation.json").write_text(json.dumps(merge(sim, profile["patch"]), indent=1))
    trace = work / "trace.jsonl"
    cmd = [str(game), "--headless", "--scenario", str(scenario), "--seed", str(seed), "--config", str(cfg),
           "--data-dir", str(work / "data"), "--trace", str(trace)]
    start = time.monotonic()
    try:
        done = subprocess.run(cmd, capture_output=True, text=True, timeout=timeout)
        code, text = done.returncode, done.stdout + done.stderr
    except subprocess.TimeoutExpired:
        code, text = None, f"no end within {timeout} s"
    seconds = time.monotonic() - start
    notes = [line for line in text.splitlines() if "Scenario: step" in line]
    if code == 0:
        outcome = "pass"
        shutil.rmtree(work)
    elif code is None:
        outcome = "TIMEOUT"
    else:
        outcome = f"FAIL({code})"
    first = notes[0].split("Scenario: ", 1)[1] if notes else (text.strip().splitlines() or [""])[-1]
    return {"seed": seed, "profile": profile["name"], "outcome": outcome, "seconds": seconds,
            "note": "" if code == 0 else first, "dir": str(work)}


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("scenario", type=pathlib.Path)
    ap.add_argument("--seeds", type=seeds, default=seeds("1-5"), help="numbers and ranges, e.g. 1-5,9 (default 1-5)")
    ap.add_argument("--faults", type=pathlib.Path, nargs="*", default=None,
                    help="fault profiles (default: no faults, and every file in tests/e2e/faults/)")
    ap.add_argument("--jobs", type=int, default=3, help="runs at the same time (default 3)")
    ap.add_argument("--out", type=pathlib.Path, default=None, help="where failed runs are kept (default: a new temporary folder)")
    ap.add_argument("--config", type=pathlib.Path, default=TOP / "config")
    ap.add_argument("--game", type=pathlib.Path,
                    default=pathlib.Path(os.environ.get("MISCHIEF_BUILD_DIR", TOP / "build")) / "src/app/mischief")
    ap.add_argument("--timeout", type=float, default=600, help="seconds one run may take (default 600)")
    a = ap.parse_args()
    if not a.scenario.is_file():
        ap.error(f"no scenario file {a.scenario}")
    if not os.access(a.game, os.X_OK):
        ap.error(f"no game executable at {a.game} (build it, or give --game)")
    profiles = [{"name": "none", "patch": {}}]
    files = a.faults if a.faults is not None else sorted((TOP / "tests/e2e/faults").glob("*.json"))
    for f in files:
        try:
            patch = json.loads(f.read_text())
        except (OSError, ValueError) as e:
            ap.error(f"fault profile {f}: {e}")
        if not isinstance(patch, dict):
            ap.error(f"fault profile {f}: expected an object laid over simulation.json")
        profiles.append({"name": f.stem, "patch": patch})
    out = a.out or pathlib.Path(tempfile.mkdtemp(prefix="scenario-matrix-"))
    out.mkdir(parents=True, exist_ok=True)
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, a.jobs)) as pool:
        jobs = [pool.submit(run_one, a.game, a.scenario.resolve(), a.config, s, p, out, a.timeout)
                for s in a.seeds for p in profiles]
        results = [j.result() for j in jobs]
    by = {(r["seed"], r["profile"]): r for r in results}
    names = [p["name"] for p in profiles]
    print(f"scenario {a.scenario}")
    print("| seed | " + " | ".join(names) + " |")
    print("|---" * (len(names) + 1) + "|")
    for s in a.seeds:
        cells = [f"{by[(s, n)]['outcome']} {by[(s, n)]['seconds']:.1f} s" for n in names]
        print(f"| {s} | " + " | ".join(cells) + " |")
    failed = [r for r in results if r["outcome"] != "pass"]
    for r in failed:
        print(f"seed {r['seed']}, {r['profile']}: {r['note']} (kept in {r['dir']})")
    print(f"{len(results) - len(failed)} passed, {len(failed)} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
