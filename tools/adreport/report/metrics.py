"""Every figure of the report, computed from a trace's rows.

Counting rules (the page prints each one beside its number):

- requests: `ad` records with event `request`.
- attempts and fills: with `attempt` records (one per ad source a request tried), attempts are
  those not skipped and fills those whose outcome says the source had an ad; without them, the
  networks' loads: attempts are `load` records, fills `loaded` records.
- show rate: impressions of what was filled / fills: `open` records of requests over filled
  attempts, or
  with loads, `open` and banner `loaded` records over `loaded` records.
- shows: `show` records; impressions: `open` records (a full-screen ad on screen) and `loaded`
  records of banner formats (a banner goes on screen as it loads); in-world impressions are the
  content service's records (kind `ad_sdk`, sdk `pubscale`, event `impression`).
- revenue: `paid` records (`value` in US dollars, or `valueMicros`), with the in-world
  impressions' `revenueUsd`.
- a session is one run of the game: the trace starts one, and so does every point where the
  frame count goes back (traces written one after another into the same file).
- latency, per network: each load from `load` to its `loaded` or `load_failed` (real seconds:
  the simulated networks answer on real time), and each fill from the first load of its chain
  to the `loaded` that ends it, the failed loads, the waits between retries and the time-outs
  included; with `attempt` records also each attempt's own `latency` (game seconds). The source
  that serves a request writes its attempt when the request ends: for a request still open at
  the end of the trace, its `show` counts as that filled attempt.
  Percentiles are nearest-rank: the p-th of n sorted values is the ceil(p/100 x n)-th.
- rewards are tied to their request by `requestId`; in a trace without request ids a grant
  belongs to the latest request or show before it (the "show window"), which the page says.
"""

import math
from collections import Counter, defaultdict, OrderedDict

# Attempt outcomes meaning the source had an ad to show.
FILL_OUTCOMES = ("filled", "ready", "loaded", "shown", "rewarded", "closed", "failed_to_show")
BANNER_FORMATS = ("banner", "bigBanner")
REWARDED_FORMATS = ("rewarded", "rewardedInterstitial")
NETWORK_ORDER = ("admob", "max", "pubscale")
# Frames within which an analytics event still answers the ad record it reports.
ANALYTICS_FRAME_WINDOW = 5


def percentile(values, p):
    """Nearest-rank percentile; None for no values."""
    if not values:
        return None
    s = sorted(values)
    k = max(1, math.ceil(p / 100.0 * len(s)))
    return s[k - 1]


def ratio(num, den):
    return None if not den else num / den


def _network_key(n):
    return (NETWORK_ORDER.index(n) if n in NETWORK_ORDER else len(NETWORK_ORDER), n)


def paid_value(row):
    v = row.get("value")
    if isinstance(v, (int, float)) and not isinstance(v, bool):
        return float(v)
    m = row.get("valueMicros")
    if isinstance(m, (int, float)) and not isinstance(m, bool):
        return float(m) / 1e6
    return 0.0


class Figures:
    """The numbers of one trace. Every list of rows behind a figure is kept for the page's links."""

    def __init__(self, trace):
        self.trace = trace
        self.linked = trace.linked
        self.ad = [r for r in trace.rows if r.kind == "ad"]
        self.in_world = [
            r for r in trace.rows if r.kind == "ad_sdk" and r.get("sdk") == "pubscale" and r.event == "impression"
        ]
        self.requests = OrderedDict()  # request id -> its request row (linked traces)
        self.by_request = defaultdict(list)  # request id -> every ad row that carries it
        for r in self.ad:
            rid = r.request_id
            if rid is None:
                continue
            self.by_request[rid].append(r)
            if r.event == "request" and rid not in self.requests:
                self.requests[rid] = r
        self._placements()
        self._counts()
        self._latency()
        self._rewards()
        self._reconcile()
        self._timeline()

    # Where an ad row belongs: its request's placement, else its own, else the placement of the
    # latest show of the same network and format, else its format.
    def _placements(self):
        self.placement_of = {}
        last_show = {}
        for r in self.ad:
            key = (r.get("network", ""), r.get("format", ""))
            p = ""
            rid = r.request_id
            if rid is not None and rid in self.requests:
                p = self.requests[rid].get("placement", "") or ""
            if not p:
                p = r.get("placement", "") or ""
            if not p and r.event in ("open", "close", "paid", "reward", "show_failed", "reward_ignored"):
                p = last_show.get(key, "")
            if r.event == "show":
                last_show[key] = r.get("placement", "") or ""
            self.placement_of[r.line] = p or r.get("format", "") or "(none)"

    def _counts(self):
        ad = self.ad
        self.request_rows = [r for r in ad if r.event == "request"]
        self.attempt_rows = [r for r in ad if r.event == "attempt"]
        self.from_attempts = bool(self.attempt_rows)
        if self.from_attempts:
            self.attempts = [r for r in self.attempt_rows if not r.get("skipped")]
            self.skipped = [r for r in self.attempt_rows if r.get("skipped")]
            self.fills = [r for r in self.attempts if r.get("outcome") in FILL_OUTCOMES]
            # The source that serves a request writes its attempt when the request ends; for a
            # request still open when the trace ends, its show stands for that attempt.
            self.open_fills = []
            for rid, rows in self.by_request.items():
                if any(r.event == "outcome" for r in rows):
                    continue
                show = next((r for r in rows if r.event == "show"), None)
                if show is not None and not any(r.event == "attempt" and r.get("outcome") in FILL_OUTCOMES
                                                for r in rows):
                    self.open_fills.append(show)
            self.attempts = sorted(self.attempts + self.open_fills, key=lambda r: r.line)
            self.fills = sorted(self.fills + self.open_fills, key=lambda r: r.line)
        else:
            self.attempts = [r for r in ad if r.event == "load"]
            self.skipped = []
            self.open_fills = []
            self.fills = [r for r in ad if r.event == "loaded"]
        self.shows = [r for r in ad if r.event == "show"]
        self.opens = [r for r in ad if r.event == "open"]
        self.banner_impressions = [r for r in ad if r.event == "loaded" and r.get("format") in BANNER_FORMATS]
        self.network_impressions = sorted(self.opens + self.banner_impressions, key=lambda r: r.line)
        self.impressions = self.network_impressions + self.in_world
        # The impressions a fill can lead to: a request's source gives full-screen ads only, a
        # network's load banners too; with attempts, only the impressions of requests count.
        self.shown_fills = [r for r in self.opens if r.request_id is not None] if self.from_attempts \
            else self.network_impressions
        self.paid = [r for r in ad if r.event == "paid"]
        self.grants = [r for r in ad if r.event == "reward_granted"]

        self.causes = Counter(r.get("cause", "") or "(none)" for r in self.request_rows)
        self.impressions_by = {
            "format": Counter(),
            "network": Counter(),
            "placement": Counter(),
        }
        for r in self.network_impressions:
            self.impressions_by["format"][r.get("format", "") or "(none)"] += 1
            self.impressions_by["network"][r.get("network", "") or "(none)"] += 1
            self.impressions_by["placement"][self.placement_of[r.line]] += 1
        for r in self.in_world:
            self.impressions_by["format"]["inWorld"] += 1
            self.impressions_by["network"]["pubscale"] += 1
            self.impressions_by["placement"][r.get("placement", "") or "(none)"] += 1

        self.revenue_by = defaultdict(float)  # (format, network) -> US dollars
        self.revenue_rows = defaultdict(list)
        for r in self.paid:
            key = (r.get("format", "") or "(none)", r.get("network", "") or "(none)")
            self.revenue_by[key] += paid_value(r)
            self.revenue_rows[key].append(r)
        for r in self.in_world:
            v = r.get("revenueUsd")
            self.revenue_by[("inWorld", "pubscale")] += float(v) if isinstance(v, (int, float)) else 0.0
            self.revenue_rows[("inWorld", "pubscale")].append(r)
        self.revenue = sum(self.revenue_by.values())

        sessions = 0
        last = None
        for r in self.trace.rows:
            if last is None or r.frame < last:
                sessions += 1
            last = r.frame
        self.sessions = sessions

        self.fills_by_network = Counter(r.get("network", "") for r in self.fills)
        self.attempts_by_network = Counter(r.get("network", "") for r in self.attempts)

    def _latency(self):
        """Per network: single loads, fills with their retries and waits, and attempts."""
        nets = defaultdict(lambda: {"load": [], "fill": [], "attempt": [], "timeouts": 0, "unanswered": 0,
                                    "unfilled": 0, "retries": 0, "rows": []})
        open_load = {}  # (network, format, unit) -> load row
        chain = {}  # (network, format, unit) -> (first load row, failures)
        for r in self.ad:
            if r.event not in ("load", "loaded", "load_failed"):
                continue
            key = (r.get("network", ""), r.get("format", ""), r.get("unit", ""))
            n = nets[key[0]]
            n["rows"].append(r)
            if r.event == "load":
                if key in open_load:
                    n["unanswered"] += 1  # a new load before the old one answered
                open_load[key] = r
                chain.setdefault(key, [r, 0])
                continue
            start = open_load.pop(key, None)
            if start is not None:
                n["load"].append(r.rt - start.rt)
            if r.event == "load_failed" and "time" in str(r.get("error", "")).lower():
                n["timeouts"] += 1
            c = chain.get(key)
            if c is None:
                continue
            if r.event == "load_failed":
                c[1] += 1
            else:
                n["fill"].append(r.rt - c[0].rt)
                n["retries"] += c[1]
                del chain[key]
        for key in open_load:
            nets[key[0]]["unanswered"] += 1
        for key in chain:
            nets[key[0]]["unfilled"] += 1
        for r in self.attempts:
            n = nets[r.get("network", "")]
            lat = r.get("latency")
            if isinstance(lat, (int, float)) and not isinstance(lat, bool):
                n["attempt"].append(float(lat))
            if r.get("outcome") == "timed_out":
                n["timeouts"] += 1
            n["rows"].append(r)
        self.latency = OrderedDict((k, nets[k]) for k in sorted(nets, key=_network_key) if k)

    def _rewards(self):
        """Grants per request (by id, or by show window in a trace without ids)."""
        ignored = [r for r in self.ad if r.event == "reward_ignored"]
        self.suppressed_after_close = [r for r in ignored if r.get("reason") == "after close"]
        self.suppressed_duplicates = [r for r in ignored if r.get("reason") != "after close"]
        self.rewarded_impressions = [
            r for r in self.opens if r.get("format") in REWARDED_FORMATS or self.placement_of[r.line] == "rewarded"
        ]

        # One "window" per request (or per show without a request): its rows, grants and close.
        windows = OrderedDict()
        if self.linked:
            for rid, rows in self.by_request.items():
                windows[rid] = rows
            self.unlinked_grants = [r for r in self.grants if r.request_id is None]
        else:
            current = None
            count = 0
            for r in self.ad:
                starts = r.event == "request" or (
                    r.event == "show" and (current is None or any(x.event == "show" for x in windows[current])))
                if starts:
                    count += 1
                    current = count
                    windows[current] = []
                if current is not None:
                    windows[current].append(r)
        self.windows = windows
        self.window_of_line = {r.line: wid for wid, rows in windows.items() for r in rows}
        if not self.linked:
            self.unlinked_grants = [r for r in self.grants if r.line not in self.window_of_line]
        self.duplicate_grants = []  # (window id, the grants after the first)
        self.missing = []  # window ids
        self.granted_after_close = []  # grant rows
        for wid, rows in windows.items():
            grants = [r for r in rows if r.event == "reward_granted"]
            if len(grants) > 1:
                self.duplicate_grants.append((wid, grants[1:]))
            closes = [r for r in rows if r.event == "close"]
            if closes:
                closed_at = closes[0].frame
                rewarded_format = any(r.get("format") in REWARDED_FORMATS for r in rows if r.event == "show")
                # A rewarded format pays before its close; an interstitial shown for a reward pays
                # on its close, in the same frame.
                for g in grants:
                    if g.frame > closed_at or (rewarded_format and g.line > closes[0].line):
                        self.granted_after_close.append(g)
            outcome = [r.get("outcome") for r in rows if r.event == "outcome"]
            # Earned: the request ended rewarded, or the network delivered the reward (even when
            # the game then ignored it, after the close: the player watched and got nothing).
            earned = "rewarded" in outcome or any(r.event == "reward" for r in rows)
            if earned and not grants:
                self.missing.append(wid)
        self.duplicate_rewards = sum(len(extra) for _, extra in self.duplicate_grants)

    def _reconcile(self):
        """The analytics services' records against the ad trace: revenue and rewards."""
        analytics = [r for r in self.trace.rows if r.kind == "analytics"]
        self.mismatches = []  # (rule, side, row, detail)
        self.reconcile_rules = []

        def match(ad_rows, an_rows, same, rule, ad_text, an_text):
            used = set()
            matched = 0
            for a in ad_rows:
                hit = None
                for i, b in enumerate(an_rows):
                    if i in used or not (0 <= b.frame - a.frame <= ANALYTICS_FRAME_WINDOW) or not same(a, b):
                        continue
                    hit = i
                    break
                if hit is None:
                    self.mismatches.append((rule, "ad trace", a, ad_text(a)))
                else:
                    used.add(hit)
                    matched += 1
            for i, b in enumerate(an_rows):
                if i not in used:
                    self.mismatches.append((rule, "analytics", b, an_text(b)))
            self.reconcile_rules.append((rule, len(ad_rows), len(an_rows), matched))

        revenue_events = [r for r in analytics if r.get("service") == "firebase" and r.get("name") == "paid_ad_impression"]

        def same_value(a, b):
            v, w = paid_value(a), b.get("p.value")
            return isinstance(w, (int, float)) and abs(v - w) <= 1e-6 + 1e-4 * abs(v)

        match(self.paid, revenue_events, same_value, "revenue: ad `paid` = firebase `paid_ad_impression`",
              lambda a: f"{a.get('network')} {a.get('format')} paid {paid_value(a):.6f} USD, no analytics revenue event",
              lambda b: f"{b.get('p.ad_platform')} {b.get('p.ad_format')} {b.get('p.value', 0):.6f} USD, "
                        f"no ad `paid` record")
        self.analytics_revenue = sum(
            float(r.get("p.value")) for r in revenue_events if isinstance(r.get("p.value"), (int, float)))
        for service, call in (("firebase", "log_event"), ("gameanalytics", "design")):
            completed = [r for r in analytics if r.get("service") == service and r.get("call") == call
                         and r.get("name") == "ad_reward_completed"]
            match(self.grants, completed, lambda a, b: True,
                  f"rewards: ad `reward_granted` = {service} `ad_reward_completed`",
                  lambda a, s=service: f"reward granted, no {s} ad_reward_completed",
                  lambda b, s=service: f"{s} ad_reward_completed with no reward granted")

    def _timeline(self):
        """Lanes of the timeline: per placement, the ad rows that mark something."""
        fills = {r.line for r in self.fills}
        impressions = {r.line for r in self.network_impressions}
        lanes = defaultdict(list)  # placement -> [(rt, mark, row)]
        for r in self.ad:
            marks = []
            if r.event == "request":
                marks.append("request")
            if r.line in fills or (r.event == "loaded" and r.get("format") in BANNER_FORMATS):
                marks.append("fill")
            if r.line in impressions:
                marks.append("impression")
            if r.event == "reward_granted":
                marks.append("reward")
            if r.event in ("load_failed", "show_failed") or (
                    r.event == "attempt" and not r.get("skipped") and r.get("outcome") not in FILL_OUTCOMES) or (
                    r.event == "outcome" and r.get("outcome") in ("no_fill", "timed_out", "offline", "failed_to_show")):
                marks.append("failure")
            if not marks:
                continue
            if r.event == "reward_granted" and not self.linked:
                lane = next((self.placement_of[x.line] for x in reversed(self._window_of(r)) if x.event == "show"),
                            None) or "rewarded"
            else:
                lane = self.placement_of[r.line]
            lanes[lane] += [(r.rt, mark, r) for mark in marks]
        for r in self.in_world:
            lanes[r.get("placement", "") or "inWorld"].append((r.rt, "impression", r))
        self.lanes = OrderedDict(sorted(lanes.items()))
        self.outages = []  # (down rt, up rt or None)
        down = None
        for r in self.trace.rows:
            if r.kind != "network":
                continue
            if r.get("link") == "down" and down is None:
                down = r
            elif r.get("link") == "up" and down is not None:
                self.outages.append((down, r))
                down = None
        if down is not None:
            self.outages.append((down, None))
        self.faults = [r for r in self.trace.rows if r.kind == "sim"]
        self.end_rt = max((r.rt for r in self.trace.rows), default=0.0)

    def _window_of(self, row):
        wid = self.window_of_line.get(row.line)
        return self.windows[wid] if wid is not None else []

    # The figures that thresholds and the comparison read, by name.
    def values(self):
        v = OrderedDict()
        v["requests"] = len(self.request_rows)
        v["attempts"] = len(self.attempts)
        v["fills"] = len(self.fills)
        v["fill_rate"] = ratio(len(self.fills), len(self.attempts))
        v["shows"] = len(self.shows)
        v["impressions"] = len(self.impressions)
        v["show_rate"] = ratio(len(self.shown_fills), len(self.fills))
        v["revenue_usd"] = self.revenue
        v["ecpm_usd"] = None if not self.impressions else self.revenue / len(self.impressions) * 1000
        v["sessions"] = self.sessions
        v["impressions_per_session"] = ratio(len(self.impressions), self.sessions)
        v["rewards_granted"] = len(self.grants)
        v["rewarded_impressions"] = len(self.rewarded_impressions)
        v["rewards_per_rewarded_impression"] = ratio(len(self.grants), len(self.rewarded_impressions))
        v["duplicate_rewards"] = self.duplicate_rewards
        v["duplicates_suppressed"] = len(self.suppressed_duplicates)
        v["missing_rewards"] = len(self.missing)
        v["rewards_ignored_after_close"] = len(self.suppressed_after_close)
        v["rewards_granted_after_close"] = len(self.granted_after_close)
        v["reconciliation_mismatches"] = len(self.mismatches)
        v["trace_problems"] = len(self.trace.problems)
        for net, n in self.latency.items():
            v[f"fill_rate.{net}"] = ratio(self.fills_by_network[net], self.attempts_by_network[net])
            for series in ("load", "fill", "attempt"):
                for p in (50, 90, 99):
                    v[f"latency_{series}_p{p}.{net}"] = percentile(n[series], p)
            v[f"timeouts.{net}"] = n["timeouts"]
        return v


def compute(trace):
    return Figures(trace)
