"""Reading a run's JSON-lines trace (`mischief --trace FILE`).

Every line is one JSON object with `kind`, `t` (game seconds), `rt` (real seconds) and `frame`.
A line that does not read (a run killed mid-write, a stray edit) is kept as a problem with its
line number and left out of every figure; the report shows the problems, it never stops on them.
"""

import json
import os
from dataclasses import dataclass, field


@dataclass
class Row:
    line: int  # 1-based line number in the trace file
    rec: dict

    def get(self, key, default=None):
        return self.rec.get(key, default)

    @property
    def kind(self):
        return self.rec.get("kind", "")

    @property
    def event(self):
        return self.rec.get("event", "")

    @property
    def rt(self):
        return _number(self.rec.get("rt"))

    @property
    def frame(self):
        return int(_number(self.rec.get("frame")))

    @property
    def request_id(self):
        rid = self.rec.get("requestId")
        return rid if isinstance(rid, int) and not isinstance(rid, bool) else None


@dataclass
class Trace:
    name: str  # the file's base name, as the page shows it
    rows: list = field(default_factory=list)
    problems: list = field(default_factory=list)  # (line, message)

    @property
    def linked(self):
        """True when the ad records carry request ids (the request pipeline's traces)."""
        return any(r.request_id is not None for r in self.rows if r.kind == "ad")


class TraceError(Exception):
    """The trace file cannot be read at all (missing, a folder, not text)."""


def _number(v):
    return float(v) if isinstance(v, (int, float)) and not isinstance(v, bool) else 0.0


def read_trace(path):
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError as e:
        raise TraceError(f"cannot read the trace '{path}': {e.strerror}") from None
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError as e:
        raise TraceError(f"the trace '{path}' is not UTF-8 text (byte {e.start})") from None
    trace = Trace(name=os.path.basename(path))
    for n, line in enumerate(text.splitlines(), start=1):
        if not line.strip():
            continue
        try:
            rec = json.loads(line)
        except json.JSONDecodeError as e:
            trace.problems.append((n, f"not JSON: {e.msg} at column {e.colno}"))
            continue
        if not isinstance(rec, dict) or not isinstance(rec.get("kind"), str):
            trace.problems.append((n, "not a trace record (an object with a 'kind')"))
            continue
        trace.rows.append(Row(n, rec))
    return trace
