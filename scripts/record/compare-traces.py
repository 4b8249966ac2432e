#!/usr/bin/env python3
"""Compares the trace of a recorded session with the trace of its replay, record by record.

  scripts/record/compare-traces.py RECORDED.jsonl REPLAYED.jsonl

The game's own records must be identical, field by field, but for what the wall clock says:
"rt" (the engine's real time) and durations a log line measures ("... in 10.1 ms"). Left out
on both sides: the log lines of the window itself ("Desktop: ...") and of the recorder
("Record: ..."), and the replay's own lines ("Scenario: ...") and "step" records, which only
one side writes.
Prints the first record that differs and exits 1; exits 0 when they match.
"""
import json
import re
import sys

SIDE_LINES = ("Desktop: ", "Record: ", "Scenario: ")
WALL_CLOCK = re.compile(r"\b[0-9]+(\.[0-9]+)? ms\b")


def records(path):
    out = []
    with open(path) as f:
        for number, line in enumerate(f, 1):
            r = json.loads(line)
            if r.get("kind") == "step":
                continue
            if r.get("kind") == "log" and str(r.get("message", "")).startswith(SIDE_LINES):
                continue
            r.pop("rt", None)
            if r.get("kind") == "log":
                r["message"] = WALL_CLOCK.sub("<ms>", str(r.get("message", "")))
            out.append((number, r))
    return out


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    a, b = records(sys.argv[1]), records(sys.argv[2])
    for (na, ra), (nb, rb) in zip(a, b):
        if ra != rb:
            print(f"traces differ: {sys.argv[1]} line {na}:\n  {json.dumps(ra, sort_keys=True)}\n"
                  f"{sys.argv[2]} line {nb}:\n  {json.dumps(rb, sort_keys=True)}")
            return 1
    if len(a) != len(b):
        longer, rest = (sys.argv[1], a[len(b):]) if len(a) > len(b) else (sys.argv[2], b[len(a):])
        print(f"traces differ: {longer} goes on with {len(rest)} more records, from line {rest[0][0]}:\n"
              f"  {json.dumps(rest[0][1], sort_keys=True)}")
        return 1
    print(f"traces match: {len(a)} records")
    return 0


if __name__ == "__main__":
    sys.exit(main())
