"""The ad-session report on small hand-written traces: every tile recomputed by hand from the
fixture's lines, the links from figures to rows, the thresholds, and the same bytes twice.

Fixtures (tests/fixtures/):
- linked.jsonl: the request pipeline's shape (requestId, attempt and outcome records), five
  requests: #1 rewarded at "hint" (MAX no fill, AdMob fills), #2 an ad-break interstitial while
  the link is down, #3 a shop request whose one source times out, #4 a reward delivered twice
  (the second suppressed), #5 a reward delivered after the close (suppressed, so missing); a
  banner, an outage, a fault change; #4's revenue never reached the analytics service.
- today.jsonl: today's shape (no request ids): a load that fails and is retried, a rewarded
  show with a suppressed second reward, an interstitial that fails to show, an app-open load
  loaded twice, then a second run (the frame count goes back) with a banner whose revenue only
  the analytics service has; its last line is cut off.
- duplicate_reward.jsonl: one request granted twice.
- open_at_end.jsonl: a request whose ad is still on screen when the trace ends.
"""

import os
import re
import subprocess
import sys

import pytest

HERE = os.path.dirname(os.path.abspath(__file__))
TOOL = os.path.dirname(HERE)
sys.path.insert(0, TOOL)

from report import cli  # noqa: E402
from report.metrics import compute, percentile  # noqa: E402
from report.trace import read_trace  # noqa: E402


def fixture(name):
    return os.path.join(HERE, "fixtures", name)


def figures_of(name):
    return compute(read_trace(fixture(name)))


# Every tile of the linked fixture, by hand (line numbers of linked.jsonl in the comments).
LINKED = {
    "requests": 5,  # lines 4, 18, 28, 32, 45
    "attempts": 6,  # 5, 6, 19, 30, 33, 46 (29 is skipped)
    "fills": 4,  # 6, 19, 33, 46 ("filled")
    "fill_rate": 4 / 6,
    "shows": 4,  # 7, 20, 34, 47
    "impressions": 5,  # opens 8, 21, 35, 48 and the banner loaded at 3
    "show_rate": 4 / 4,  # opens / fills
    "revenue_usd": 0.012 + 0.005 + 0.012,  # 9, 22, 36
    "ecpm_usd": 0.029 / 5 * 1000,
    "sessions": 1,
    "impressions_per_session": 5.0,
    "rewards_granted": 2,  # 12, 38
    "rewarded_impressions": 3,  # 8, 35, 48
    "rewards_per_rewarded_impression": 2 / 3,
    "duplicate_rewards": 0,
    "duplicates_suppressed": 1,  # 42 "again"
    "missing_rewards": 1,  # request 5: outcome rewarded, nothing granted
    "rewards_ignored_after_close": 1,  # 51
    "rewards_granted_after_close": 0,
    "reconciliation_mismatches": 1,  # 36 paid, no analytics revenue
    "trace_problems": 0,
    "fill_rate.admob": 3 / 4,  # fills 6, 33, 46 of attempts 6, 30, 33, 46
    "fill_rate.max": 1 / 2,  # fill 19 of attempts 5, 19
    "latency_attempt_p50.admob": 1.0,  # sorted 1, 1, 3, 10: the 2nd
    "latency_attempt_p90.admob": 10.0,  # ceil(3.6) = the 4th
    "latency_attempt_p99.admob": 10.0,
    "latency_attempt_p50.max": 0.5,  # sorted 0.5, 2: the 1st
    "latency_attempt_p90.max": 2.0,
    "timeouts.admob": 1,  # 30
    "timeouts.max": 0,
    "latency_load_p50.admob": 1.0,  # the banner's load, 2 -> 3
    "latency_fill_p99.admob": 1.0,
}

TODAY = {
    "requests": 2,  # 8, 19
    "attempts": 6,  # loads 2, 4, 6, 22, 23, 31
    "fills": 4,  # loaded 5, 7, 24, 32
    "fill_rate": 4 / 6,
    "shows": 3,  # 9, 20, 25
    "impressions": 3,  # opens 10, 26 and the banner loaded at 32
    "show_rate": 3 / 4,
    "revenue_usd": 0.012 + 0.002,  # valueMicros at 11, 27
    "ecpm_usd": 0.014 / 3 * 1000,
    "sessions": 2,  # the frame count goes back at 30
    "impressions_per_session": 1.5,
    "rewards_granted": 1,
    "rewarded_impressions": 1,
    "duplicate_rewards": 0,
    "duplicates_suppressed": 1,  # 17
    "missing_rewards": 0,
    "rewards_ignored_after_close": 0,
    "rewards_granted_after_close": 0,
    "reconciliation_mismatches": 1,  # 33: the banner's analytics revenue
    "trace_problems": 1,  # 34 is cut off
    "fill_rate.admob": 3 / 5,
    "fill_rate.max": 1.0,
    # AdMob loads: 1.0 (2 -> 3), 1.5 (4 -> 5), 1.0 (23 -> 24; 22 was never answered), 1.0 (31 -> 32)
    "latency_load_p50.admob": 1.0,
    "latency_load_p90.admob": 1.5,
    # Until filled, retries and waits included: 4.5 (2 -> 5), 2.0 (22 -> 24), 1.0 (31 -> 32)
    "latency_fill_p50.admob": 2.0,
    "latency_fill_p90.admob": 4.5,
    "latency_load_p50.max": 1.5,
    "latency_attempt_p50.admob": None,  # no attempt records in today's shape
}


@pytest.mark.parametrize("name,want", [("linked.jsonl", LINKED), ("today.jsonl", TODAY)])
def test_every_tile_recomputed_by_hand(name, want):
    values = figures_of(name).values()
    for key, expected in want.items():
        if expected is None:
            assert values[key] is None, key
        else:
            assert values[key] == pytest.approx(expected), key


def test_breakdowns_by_hand():
    fg = figures_of("linked.jsonl")
    assert dict(fg.impressions_by["format"]) == {"banner": 1, "interstitial": 1, "rewarded": 3}
    assert dict(fg.impressions_by["network"]) == {"admob": 4, "max": 1}
    # The request's placement wins over the record's (the opens carry none).
    assert dict(fg.impressions_by["placement"]) == {"banner": 1, "hint": 3, "adBreak": 1}
    assert {k: round(v, 6) for k, v in fg.revenue_by.items()} == {("rewarded", "admob"): 0.024,
                                                                   ("interstitial", "max"): 0.005}
    assert dict(fg.causes) == {"tap": 4, "adBreak": 1}
    assert [(d.line, u.line) for d, u in fg.outages] == [(17, 26)]
    assert [r.line for r in fg.faults] == [27]
    # Without request ids the placement of an open is its latest show's.
    today = figures_of("today.jsonl")
    assert dict(today.impressions_by["placement"]) == {"rewarded": 1, "resume": 1, "banner": 1}
    n = today.latency["admob"]
    assert (n["retries"], n["unanswered"], n["unfilled"]) == (1, 1, 0)


def test_timeline_lanes_by_hand():
    lanes = figures_of("linked.jsonl").lanes
    marks = {lane: sorted((m, r.line) for _, m, r in rows) for lane, rows in lanes.items()}
    assert marks["shop"] == [("failure", 30), ("failure", 31), ("request", 28)]
    assert marks["adBreak"] == [("fill", 19), ("impression", 21), ("request", 18)]
    hint = marks["hint"]
    assert [line for m, line in hint if m == "reward"] == [12, 38]
    assert [line for m, line in hint if m == "failure"] == [5]
    assert marks["banner"] == [("fill", 3), ("impression", 3)]


def test_reconciliation_names_each_mismatch():
    linked = figures_of("linked.jsonl")
    assert [(side, r.line) for _, side, r, _ in linked.mismatches] == [("ad trace", 36)]
    assert [(a, b, m) for _, a, b, m in linked.reconcile_rules] == [(3, 2, 2), (2, 2, 2), (2, 2, 2)]
    today = figures_of("today.jsonl")
    assert [(side, r.line) for _, side, r, _ in today.mismatches] == [("analytics", 33)]


def test_rewards_by_request_and_by_show_window():
    dup = figures_of("duplicate_reward.jsonl")
    assert dup.duplicate_rewards == 1
    assert [(wid, [g.line for g in extra]) for wid, extra in dup.duplicate_grants] == [(7, [8])]
    # The same trace without its request ids: the show window finds the same second grant.
    stripped = read_trace(fixture("duplicate_reward.jsonl"))
    for r in stripped.rows:
        r.rec.pop("requestId", None)
    assert compute(stripped).duplicate_rewards == 1


def test_a_request_still_open_at_the_end():
    # The serving source's attempt is written when its request ends: here the trace ends first,
    # so the show stands for it. The network's reward has no grant yet: it counts as missing.
    fg = figures_of("open_at_end.jsonl")
    v = fg.values()
    assert (v["attempts"], v["fills"], v["fill_rate"], v["show_rate"]) == (2, 1, 0.5, 1.0)
    assert [r.line for r in fg.skipped] == [3]
    assert [r.line for r in fg.open_fills] == [4]
    assert (v["fill_rate.admob"], v["fill_rate.max"]) == (1.0, 0.0)
    assert v["missing_rewards"] == 1


def test_percentile_is_nearest_rank():
    assert percentile([], 50) is None
    assert percentile([5.0], 99) == 5.0
    values = list(range(1, 101))
    assert [percentile(values, p) for p in (50, 90, 99)] == [50, 90, 99]
    assert percentile([3, 1, 2], 50) == 2


def run_tool(tmp_path, *args, env=None):
    """The tool as CI runs it: its own process."""
    e = dict(os.environ, MPLCONFIGDIR=str(tmp_path / "mpl"))
    e.update(env or {})
    return subprocess.run([sys.executable, os.path.join(TOOL, "adreport.py"), *args], capture_output=True,
                          text=True, env=e, cwd=tmp_path)


@pytest.mark.parametrize("trace,threshold,status", [
    ("duplicate_reward.jsonl", "duplicate_rewards>0", 1),
    ("linked.jsonl", "duplicate_rewards>0", 0),
    ("today.jsonl", "duplicate_rewards>0", 0),
    ("linked.jsonl", "missing_rewards>=1", 1),
    ("linked.jsonl", "fill_rate<0.5", 0),
    ("linked.jsonl", "latency_attempt_p99.admob>9.5", 1),
    ("linked.jsonl", "reconciliation_mismatches != 0", 1),
    ("linked.jsonl", "no_such_figure>0", 2),  # an unknown name is refused, never passed
    ("today.jsonl", "latency_attempt_p50.admob>1", 2),  # not in today's traces
])
def test_thresholds_set_the_exit_status(tmp_path, trace, threshold, status):
    run = run_tool(tmp_path, fixture(trace), "--fail-on", threshold)
    assert run.returncode == status, run.stderr
    if status == 1:
        assert "FAILED" in run.stderr and threshold.split()[0].split(">")[0].split("<")[0] in run.stderr
    assert (tmp_path / "adreport.html").exists()


@pytest.mark.parametrize("args", [["--fail-on", "duplicate_rewards"], ["--fail-on", "x>>1"], []])
def test_bad_command_lines_are_refused(tmp_path, args):
    run = run_tool(tmp_path, *([fixture("linked.jsonl")] if args else []), *args)
    assert run.returncode == 2
    assert "adreport" in run.stderr


def test_a_missing_trace_is_an_error_and_a_cut_line_a_warning(tmp_path):
    run = run_tool(tmp_path, str(tmp_path / "nope.jsonl"))
    assert run.returncode == 2 and "cannot read the trace" in run.stderr
    run = run_tool(tmp_path, fixture("today.jsonl"))
    assert run.returncode == 0
    assert "today.jsonl:34: not JSON" in run.stderr
    assert "1 lines could not be read" in (tmp_path / "adreport.html").read_text()


STAMP = re.compile(r'(<time data-adreport="timestamp">)[^<]*(</time>)')


@pytest.mark.parametrize("args", [[fixture("linked.jsonl")], ["--compare", fixture("today.jsonl"),
                                                               fixture("linked.jsonl")]])
def test_the_same_trace_gives_the_same_bytes(tmp_path, args):
    pages, pictures = [], []
    for k, epoch in enumerate(("1000000000", "1700000000")):
        out = tmp_path / f"run{k}"
        out.mkdir()
        run = run_tool(out, *args, "--html", "r.html", "--png", "r.png", env={"SOURCE_DATE_EPOCH": epoch})
        assert run.returncode == 0, run.stderr
        pages.append((out / "r.html").read_text())
        pictures.append((out / "r.png").read_bytes())
    assert pages[0] != pages[1], "the time stamp is the one part that differs"
    assert STAMP.sub(r"\1\2", pages[0]) == STAMP.sub(r"\1\2", pages[1])
    assert len(STAMP.findall(pages[0])) == 1
    assert pictures[0] == pictures[1]
    assert b"Matplotlib" not in pictures[0] and b"tEXt" not in pictures[0][:200]


def page_of(tmp_path, name):
    run = run_tool(tmp_path, fixture(name))
    assert run.returncode == 0, run.stderr
    return (tmp_path / "adreport.html").read_text()


def test_the_page_is_self_contained_and_every_link_lands(tmp_path):
    text = page_of(tmp_path, "linked.jsonl")
    assert not re.search(r"(src|href)=\"(?!#|data:)", text), "an outside resource"
    assert "http://" not in text and "https://" not in text
    assert text.count('src="data:image/png;base64,') >= 4
    ids = set(re.findall(r'id="([^"]+)"', text))
    targets = set(re.findall(r'href="#([^"]+)"', text))
    assert targets and targets <= ids, targets - ids
    # Figures reach their rows by request id; the reconciliation's mismatch names its request.
    assert 'href="#req-4"' in text and 'id="req-4"' in text
    for formula in ("fills / attempts = 4 / 6", "impressions / fills = 4 / 4", "revenue / impressions x 1000",
                    "impressions / sessions = 5 / 1"):
        assert formula in text


def test_an_older_trace_reports_with_request_links_marked_unavailable(tmp_path):
    text = page_of(tmp_path, "today.jsonl")
    assert "request ids: unavailable" in text
    assert "by show window" in text
    assert 'href="#req-' not in text
    assert 'href="#line-33"' in text and 'id="line-33"' in text
    assert "NOT counted: 1 analytics revenue events" in text


def test_compare_puts_both_runs_side_by_side(tmp_path):
    run = run_tool(tmp_path, "--compare", fixture("today.jsonl"), fixture("linked.jsonl"), "--fail-on",
                   "missing_rewards>0")
    assert run.returncode == 1  # linked.jsonl misses a reward; today.jsonl does not
    assert "in linked.jsonl" in run.stderr and "in today.jsonl" not in run.stderr
    text = (tmp_path / "adreport.html").read_text()
    assert "<th>today.jsonl</th><th>linked.jsonl</th><th>B - A</th>" in text
    assert "<tr><td class=l>requests</td><td>2</td><td>5</td><td>3</td></tr>" in text


def test_main_runs_in_process(tmp_path):
    # The same entry point the script calls, for a quick check of the output names.
    status = cli.main([fixture("linked.jsonl"), "--html", str(tmp_path / "a.html"), "--png",
                       str(tmp_path / "a.png")])
    assert status == 0
    assert (tmp_path / "a.png").read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"
