"""Command line: one trace, or two side by side, into an HTML page and a PNG summary, with CI
thresholds.

Exit status: 0 when the report is written and every threshold holds; 1 when a threshold is
broken (each is named on standard error); 2 for a bad command line, a trace that cannot be read,
or a threshold on a figure the trace cannot give.
"""

import argparse
import datetime
import os
import re
import sys

from . import figures, page
from .metrics import compute
from .trace import TraceError, read_trace

THRESHOLD = re.compile(r"^\s*([A-Za-z_][A-Za-z0-9_.]*)\s*(>=|<=|==|!=|>|<)\s*(-?[0-9]+(?:\.[0-9]+)?)\s*$")
OPS = {">": lambda a, b: a > b, ">=": lambda a, b: a >= b, "<": lambda a, b: a < b, "<=": lambda a, b: a <= b,
       "==": lambda a, b: a == b, "!=": lambda a, b: a != b}

# The headline figures of the summary picture.
SUMMARY_TILES = (("requests", "requests", "{}"), ("fill rate", "fill_rate", "pct"), ("show rate", "show_rate", "pct"),
                 ("impressions", "impressions", "{}"), ("revenue (USD)", "revenue_usd", "{:.4f}"),
                 ("eCPM (USD)", "ecpm_usd", "{:.3f}"), ("impressions / session", "impressions_per_session", "{:.1f}"),
                 ("rewards granted", "rewards_granted", "{}"), ("rewarded impressions", "rewarded_impressions", "{}"),
                 ("rewards granted twice", "duplicate_rewards", "{}"), ("missing rewards", "missing_rewards", "{}"),
                 ("duplicates suppressed", "duplicates_suppressed", "{}"),
                 ("analytics mismatches", "reconciliation_mismatches", "{}"))


class Threshold:
    def __init__(self, text):
        m = THRESHOLD.match(text)
        if not m:
            raise ValueError(f"--fail-on '{text}': write it as NAME OP NUMBER, e.g. duplicate_rewards>0 "
                             f"(OP one of > >= < <= == !=)")
        self.text, self.name, self.op, self.limit = text.strip(), m.group(1), m.group(2), float(m.group(3))

    def broken(self, values):
        """True when the figure meets the failing condition; KeyError or None for a figure not there."""
        if self.name not in values:
            raise KeyError(self.name)
        v = values[self.name]
        if v is None:
            return None
        return OPS[self.op](v, self.limit)


def summary_tiles(fgs):
    out = []
    for label, key, form in SUMMARY_TILES:
        vals = []
        for fg in fgs:
            v = fg.values()[key]
            vals.append("n/a" if v is None else (f"{100 * v:.1f} %" if form == "pct" else form.format(v)))
        out.append((label, vals))
    return out


def stamp():
    """The page's one time stamp: SOURCE_DATE_EPOCH when set (reproducible builds), else now."""
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    when = datetime.datetime.fromtimestamp(int(epoch), datetime.timezone.utc) if epoch and epoch.isdigit() \
        else datetime.datetime.now(datetime.timezone.utc)
    return when.strftime("%Y-%m-%dT%H:%M:%SZ")


def parse(argv):
    p = argparse.ArgumentParser(prog="adreport", description="The ad-session report of a run's trace "
                                "(mischief --trace FILE): one self-contained HTML page and a PNG summary.")
    p.add_argument("trace", nargs="?", help="the JSON-lines trace of a run")
    p.add_argument("--compare", nargs=2, metavar=("A", "B"), help="two traces side by side instead of one")
    p.add_argument("--html", default="adreport.html", help="the page to write (default adreport.html)")
    p.add_argument("--png", default="adreport.png", help="the summary picture to write (default adreport.png)")
    p.add_argument("--fail-on", action="append", default=[], metavar="NAME>N",
                   help="exit 1 when the figure meets the condition, e.g. duplicate_rewards>0 (repeatable; with "
                        "--compare, checked on both traces)")
    p.add_argument("--list", action="store_true", help="print every figure's name and value, then the report")
    args = p.parse_args(argv)
    if bool(args.trace) == bool(args.compare):
        p.error("give one trace, or --compare A B")
    try:
        args.thresholds = [Threshold(t) for t in args.fail_on]
    except ValueError as e:
        p.error(str(e))
    return args


def main(argv=None):
    args = parse(sys.argv[1:] if argv is None else argv)
    paths = args.compare or [args.trace]
    try:
        traces = [read_trace(path) for path in paths]
    except TraceError as e:
        print(f"adreport: {e}", file=sys.stderr)
        return 2
    fgs = [compute(t) for t in traces]
    labels = [t.name for t in traces]
    if len(labels) == 2 and labels[0] == labels[1]:
        labels = [f"A: {labels[0]}", f"B: {labels[1]}"]
    digests = [page.digest_of(path) for path in paths]
    for t in traces:
        for n, msg in t.problems:
            print(f"adreport: {t.name}:{n}: {msg} (line left out)", file=sys.stderr)
    when = stamp()
    text = page.report_page(fgs[0], digests[0], when) if len(fgs) == 1 else page.compare_page(fgs, labels, digests,
                                                                                                 when)
    picture = figures.summary(fgs, labels, summary_tiles(fgs))
    try:
        with open(args.html, "w", encoding="utf-8") as f:
            f.write(text)
        with open(args.png, "wb") as f:
            f.write(picture)
    except OSError as e:
        print(f"adreport: cannot write the report: {e}", file=sys.stderr)
        return 2
    if args.list:
        for label, fg in zip(labels, fgs):
            for k, v in fg.values().items():
                print(f"{label}\t{k}\t{'n/a' if v is None else v}")
    print(f"adreport: wrote {args.html} and {args.png}")

    status = 0
    for th in args.thresholds:
        for label, fg in zip(labels, fgs):
            try:
                broken = th.broken(fg.values())
            except KeyError:
                print(f"adreport: --fail-on '{th.text}': no figure named '{th.name}' in {label}; "
                      f"--list prints the names", file=sys.stderr)
                return 2
            if broken is None:
                print(f"adreport: --fail-on '{th.text}': {th.name} is not available in {label}", file=sys.stderr)
                return 2
            if broken:
                print(f"adreport: FAILED {th.text}: {th.name} is {fg.values()[th.name]} in {label}",
                      file=sys.stderr)
                status = 1
    return status
