"""The report as one self-contained HTML page: styles inline, pictures as data URIs, no outside
resource. The only part that differs between two reports of the same trace is the time stamp
marked `data-adreport="timestamp"`."""

import base64
import hashlib
import html
import json

from . import figures
from .metrics import FILL_OUTCOMES, paid_value, percentile

STYLE = """
body{font-family:DejaVu Sans,sans-serif;margin:24px;color:#222;max-width:1200px}
h1{font-size:22px}h2{font-size:17px;margin-top:28px;border-bottom:1px solid #ccc}
.tiles{display:grid;grid-template-columns:repeat(auto-fill,minmax(260px,1fr));gap:10px}
.tile{border:1px solid #ccc;border-radius:6px;padding:8px 10px}
.tile .v{font-size:22px;font-weight:bold}.tile .v.s{font-size:13px}.tile .f{font-size:11px;color:#555}
table{border-collapse:collapse;font-size:12px;margin:6px 0}td,th{border:1px solid #ccc;padding:3px 6px;text-align:right}
th{background:#f3f3f3}td.l,th.l{text-align:left}img{max-width:100%}
details{font-size:12px;margin:4px 0}code,pre{font-size:11px}pre{white-space:pre-wrap;margin:0}
.warn{color:#a00}.stamp{color:#666;font-size:12px}
"""


def esc(s):
    return html.escape(str(s), quote=True)


def fmt(v, digits=3):
    if v is None:
        return "n/a"
    if isinstance(v, float):
        if v != 0 and abs(v) < 0.01:
            return f"{v:.6f}"
        return f"{v:.{digits}f}"
    return str(v)


def pct(v):
    return "n/a" if v is None else f"{100 * v:.1f} %"


def img(data, alt):
    if data is None:
        return "<p>(nothing to plot)</p>"
    return f'<img alt="{esc(alt)}" src="data:image/png;base64,{base64.b64encode(data).decode()}">'


class RowLinks:
    """Links from a figure to the trace rows behind it: by request id where the trace has them."""

    def __init__(self, fg):
        self.fg = fg

    def __call__(self, rows, what="rows behind this figure"):
        rows = list(rows)
        ids = sorted({r.request_id for r in rows if r.request_id is not None})
        lines = sorted({r.line for r in rows if r.request_id is None})
        parts = []
        if self.fg.linked:
            parts.append("request ids: " + (", ".join(f'<a href="#req-{i}">#{i}</a>' for i in ids) or "none"))
        else:
            parts.append("request ids: unavailable (this trace's ad records carry no requestId)")
        if lines:
            parts.append("trace lines: " + ", ".join(f'<a href="#line-{n}">{n}</a>' for n in lines))
        return f"<details><summary>{esc(what)} ({len(rows)})</summary>{'<br>'.join(parts)}</details>"


def unpaid_note(fg):
    """Revenue the analytics services saw with no `paid` record in the ad trace, said on the tile."""
    rows = [r for rule, side, r, _ in fg.mismatches if side == "analytics" and rule.startswith("revenue")]
    if not rows:
        return ""
    usd = sum(r.get("p.value") for r in rows if isinstance(r.get("p.value"), (int, float)))
    return (f"; NOT counted: {len(rows)} analytics revenue events ({fmt(usd)} USD) with no ad `paid` record, "
            f"see the reconciliation")


def tiles(fg):
    """(name, value text, formula, rows) of every tile."""
    v = fg.values()
    if fg.from_attempts:
        att = "`attempt` records not skipped; fills: those with outcome " + ", ".join(FILL_OUTCOMES)
        if fg.open_fills:
            att += f"; with the shows of {len(fg.open_fills)} requests still open at the end as filled attempts"
    else:
        att = "`load` records; fills: `loaded` records"
    out = [
        ("Requests", fmt(v["requests"]), "count of `request` records", fg.request_rows),
        ("Fill rate", pct(v["fill_rate"]), f"fills / attempts = {len(fg.fills)} / {len(fg.attempts)}; attempts: {att}",
         fg.attempts),
        ("Show rate", pct(v["show_rate"]),
         f"impressions / fills = {len(fg.shown_fills)} / {len(fg.fills)}; impressions: " +
         ("`open` records with a requestId" if fg.from_attempts else "`open` and banner `loaded` records"),
         fg.shown_fills),
        ("Impressions", fmt(v["impressions"]),
         f"{len(fg.opens)} full-screen (`open`) + {len(fg.banner_impressions)} banner (`loaded`) + "
         f"{len(fg.in_world)} in-world (`ad_sdk` pubscale `impression`)", fg.impressions),
        ("Simulated revenue", f"{fmt(v['revenue_usd'])} USD",
         "sum of `paid` values (value, or valueMicros / 1e6) + in-world revenueUsd" + unpaid_note(fg),
         [r for rows in fg.revenue_rows.values() for r in rows]),
        ("eCPM", f"{fmt(v['ecpm_usd'])} USD",
         f"revenue / impressions x 1000 = {fmt(v['revenue_usd'])} / {v['impressions']} x 1000", fg.impressions),
        ("Impressions per session", fmt(v["impressions_per_session"], 2),
         f"impressions / sessions = {v['impressions']} / {v['sessions']}; a session is one run (the trace's "
         f"start, and every point where the frame count goes back)", fg.impressions),
        ("Rewards / rewarded impressions", f"{v['rewards_granted']} / {v['rewarded_impressions']}",
         "`reward_granted` records / `open` records of rewarded formats or shown for a reward",
         fg.grants + fg.rewarded_impressions),
    ]
    for dim in ("format", "network", "placement"):
        counts = fg.impressions_by[dim]
        out.append((f"Impressions by {dim}", ", ".join(f"{k} {n}" for k, n in sorted(counts.items())) or "none",
                    f"impressions counted by their {dim}" + (
                        " (the request's, else the record's, else the latest show's, else the format)"
                        if dim == "placement" else ""), fg.impressions))
    return out


def latency_table(fg):
    head = ("<tr><th class=l>network</th><th class=l>series</th><th>n</th><th>p50</th><th>p90</th><th>p99</th>"
            "<th>max</th></tr>")
    body = []
    for net, n in fg.latency.items():
        for name, vals, unit in (("each load: `load` to its answer", n["load"], "real s"),
                                 ("until filled: retries and waits included", n["fill"], "real s"),
                                 ("attempts (`latency`)", n["attempt"], "game s")):
            if name.startswith("attempts") and not fg.from_attempts:
                continue
            cells = "".join(f"<td>{fmt(percentile(vals, p))}</td>" for p in (50, 90, 99))
            body.append(f"<tr><td class=l>{esc(net)}</td><td class=l>{esc(name)} ({unit})</td><td>{len(vals)}</td>"
                        f"{cells}<td>{fmt(max(vals) if vals else None)}</td></tr>")
        body.append(f"<tr><td class=l>{esc(net)}</td><td class=l colspan=6>time-outs {n['timeouts']}, failed loads "
                    f"before a fill {n['retries']}, loads never answered {n['unanswered']}, chains never filled "
                    f"{n['unfilled']}</td></tr>")
    return f"<table>{head}{''.join(body)}</table>"


def fault_table(fg):
    rows = []
    for down, up in fg.outages:
        rows.append((down.rt, f"network link down until {fmt(up.rt) + ' s' if up else 'the end'}", down))
    for r in fg.faults:
        rows.append((r.rt, figures.fault_label(r), r))
    if not rows:
        return "<p>No injected faults or outages in this trace (faults set in the settings files at start are " \
               "not traced).</p>"
    body = "".join(f'<tr><td>{fmt(rt)}</td><td class=l>{esc(text)}</td><td><a href="#line-{r.line}">{r.line}</a>'
                   f"</td></tr>" for rt, text, r in sorted(rows, key=lambda x: (x[0], x[2].line)))
    return f"<table><tr><th>real s</th><th class=l>what</th><th>line</th></tr>{body}</table>"


def revenue_table(fg):
    formats = sorted({f for f, _ in fg.revenue_by})
    nets = sorted({n for _, n in fg.revenue_by})
    if not formats:
        return "<p>No paid impressions.</p>"
    head = "<tr><th class=l>format</th>" + "".join(f"<th>{esc(n)}</th>" for n in nets) + "<th>total</th></tr>"
    body = ""
    for f in formats:
        cells = "".join(f"<td>{fmt(fg.revenue_by.get((f, n)))}</td>" for n in nets)
        body += f"<tr><td class=l>{esc(f)}</td>{cells}<td>{fmt(sum(fg.revenue_by.get((f, n), 0) for n in nets))}" \
                f"</td></tr>"
    return f"<table>{head}{body}</table><p>US dollars.</p>"


def integrity_table(fg, links):
    how = "by request id" if fg.linked else "by show window: a grant belongs to the latest request or show " \
                                           "before it (this trace has no request ids)"
    rows = [
        ("granted", len(fg.grants), "`reward_granted` records", fg.grants),
        ("duplicates suppressed", len(fg.suppressed_duplicates), "`reward_ignored` records not after the close",
         fg.suppressed_duplicates),
        ("granted twice", fg.duplicate_rewards, f"grants past the first of one request, {how}",
         [g for _, extra in fg.duplicate_grants for g in extra]),
        ("missing", len(fg.missing), "requests that earned a reward (outcome `rewarded`, or a network `reward` "
         f"record) with no grant, {how}", [r for w in fg.missing for r in fg.windows[w]]),
        ("ignored after the close", len(fg.suppressed_after_close), "`reward_ignored` with reason \"after close\"",
         fg.suppressed_after_close),
        ("granted after the close", len(fg.granted_after_close),
         "grants after their ad's `close` (a later frame, or after it in a rewarded format's window)",
         fg.granted_after_close),
    ]
    body = "".join(f"<tr><td class=l>{esc(a)}</td><td>{n}</td><td class=l>{esc(f)}{links(r)}</td></tr>"
                   for a, n, f, r in rows)
    extra = ""
    if fg.unlinked_grants:
        extra = f"<p class=warn>{len(fg.unlinked_grants)} grants belong to no request.</p>"
    return f"<table><tr><th class=l></th><th>count</th><th class=l>rule</th></tr>{body}</table>{extra}"


def reconciliation(fg):
    head = "<tr><th class=l>rule</th><th>ad trace</th><th>analytics</th><th>matched</th></tr>"
    body = "".join(f"<tr><td class=l>{esc(rule)}</td><td>{a}</td><td>{b}</td><td>{m}</td></tr>"
                   for rule, a, b, m in fg.reconcile_rules)
    out = (f"<p>An analytics record answers an ad record when it comes 0 to 5 frames after it (revenue: with the "
           f"same value). Revenue in the ad trace's `paid` records "
           f"{fmt(sum(paid_value(r) for r in fg.paid))} USD, in firebase `paid_ad_impression` {fmt(fg.analytics_revenue)} USD.</p>"
           f"<table>{head}{body}</table>")
    if not fg.mismatches:
        return out + "<p>No mismatches.</p>"
    rows = "".join(
        f'<tr><td class=l>{esc(rule)}</td><td class=l>{esc(side)}</td><td><a href="#line-{r.line}">{r.line}</a></td>'
        f"<td>{request_link(r)}</td><td class=l>{esc(detail)}</td></tr>"
        for rule, side, r, detail in fg.mismatches)
    return (out + f"<p class=warn>{len(fg.mismatches)} mismatches:</p><table><tr><th class=l>rule</th>"
            f"<th class=l>only in</th><th>line</th><th>request</th><th class=l>what</th></tr>{rows}</table>")


def request_link(r):
    return "" if r.request_id is None else f'<a href="#req-{r.request_id}">#{r.request_id}</a>'


def requests_section(fg):
    if not fg.linked:
        return ("<p>Unavailable: this trace's ad records carry no <code>requestId</code>, so rows are linked by "
                "their line numbers instead.</p>")
    out = []
    for rid, rows in fg.by_request.items():
        req = fg.requests.get(rid)
        title = f"#{rid}"
        if req is not None:
            title += f" {req.get('format', '')} at {req.get('placement', '')} ({req.get('cause', '')})"
        outcome = [r.get("outcome") for r in rows if r.event == "outcome"]
        if outcome:
            title += f": {outcome[-1]}"
        lines = ", ".join(f'<a href="#line-{r.line}">{r.line}</a>' for r in rows)
        out.append(f'<details id="req-{rid}"><summary>{esc(title)}</summary>trace lines {lines}</details>')
    return "".join(out)


def rows_section(fg):
    wanted = {r.line for r in fg.trace.rows if r.kind in ("ad", "network", "sim")}
    wanted |= {r.line for r in fg.in_world}
    wanted |= {r.line for _, _, r, _ in fg.mismatches}
    out = []
    for r in fg.trace.rows:
        if r.line in wanted:
            out.append(f'<pre id="line-{r.line}">{r.line}: {esc(json.dumps(r.rec, sort_keys=True))}</pre>')
    return "".join(out)


def head(title, stamp):
    return (f"<!DOCTYPE html><html lang=en><head><meta charset=utf-8><title>{esc(title)}</title>"
            f"<style>{STYLE}</style></head><body><h1>{esc(title)}</h1>"
            f'<p class=stamp>Made by tools/adreport on <time data-adreport="timestamp">{esc(stamp)}</time></p>')


def trace_facts(fg, digest):
    t = fg.trace
    linked = "yes" if fg.linked else "no (an older trace: request-linked figures are unavailable or estimated)"
    out = (f"<p>Trace <code>{esc(t.name)}</code> (sha256 {digest[:16]}): {len(t.rows)} records, "
           f"{len(fg.ad)} of kind ad, {fmt(fg.end_rt)} real seconds; request ids: {linked}.</p>")
    if t.problems:
        items = "".join(f"<li>line {n}: {esc(m)}</li>" for n, m in t.problems[:50])
        more = f"<li>... and {len(t.problems) - 50} more</li>" if len(t.problems) > 50 else ""
        out += f"<p class=warn>{len(t.problems)} lines could not be read and are left out:</p><ul>{items}{more}</ul>"
    return out


def report_page(fg, digest, stamp):
    links = RowLinks(fg)
    parts = [head("Ad-session report", stamp), trace_facts(fg, digest), "<h2>Tiles</h2><div class=tiles>"]
    for name, value, formula, rows in tiles(fg):
        size = "v s" if len(value) > 24 else "v"
        parts.append(f"<div class=tile><div>{esc(name)}</div><div class=\"{size}\">{esc(value)}</div>"
                     f"<div class=f>{esc(formula)}</div>{links(rows)}</div>")
    parts.append("</div>")
    if fg.causes and fg.linked:
        parts.append("<p>Requests by cause: " + esc(", ".join(f"{k} {n}" for k, n in sorted(fg.causes.items())))
                     + "</p>")
    funnel_rows = fg.request_rows + fg.fills + fg.shows + fg.impressions + fg.grants
    parts += ["<h2>Funnel</h2>", img(figures.funnel([fg], [fg.trace.name]), "funnel"), links(funnel_rows)]
    parts += ["<h2>Latency per network</h2>", latency_table(fg), img(figures.latency(fg), "latency distribution"),
              links([r for n in fg.latency.values() for r in n["rows"]])]
    parts += ["<h2>Timeline per placement</h2>", img(figures.timeline(fg), "timeline"),
              links([r for lane in fg.lanes.values() for _, _, r in lane]), fault_table(fg)]
    parts += ["<h2>Revenue by format \u00d7 network</h2>", revenue_table(fg), img(figures.revenue(fg), "revenue"),
              links([r for rows in fg.revenue_rows.values() for r in rows])]
    parts += ["<h2>Reward integrity</h2>", integrity_table(fg, links)]
    parts += ["<h2>Reconciliation: analytics against the ad trace</h2>", reconciliation(fg)]
    parts += ["<h2>Requests</h2>", requests_section(fg), "<h2>Trace rows</h2>", rows_section(fg), "</body></html>"]
    return "\n".join(parts) + "\n"


def compare_page(fgs, labels, digests, stamp):
    values = [fg.values() for fg in fgs]
    names = list(dict.fromkeys(k for v in values for k in v))
    head_row = "<tr><th class=l>figure</th>" + "".join(f"<th>{esc(lab)}</th>" for lab in labels) + "<th>B - A</th></tr>"
    body = ""
    for k in names:
        a, b = values[0].get(k), values[1].get(k)
        delta = b - a if isinstance(a, (int, float)) and isinstance(b, (int, float)) else None
        body += f"<tr><td class=l>{esc(k)}</td><td>{fmt(a)}</td><td>{fmt(b)}</td><td>{fmt(delta)}</td></tr>"
    parts = [head("Ad-session comparison", stamp)]
    for lab, fg, d in zip(labels, fgs, digests):
        parts.append(f"<h2>{esc(lab)}</h2>" + trace_facts(fg, d))
    parts += ["<h2>Figures side by side</h2>", f"<table>{head_row}{body}</table>",
              "<h2>Funnel</h2>", img(figures.funnel(fgs, labels), "funnel comparison")]
    for lab, fg in zip(labels, fgs):
        parts += [f"<h2>{esc(lab)}: latency per network</h2>", latency_table(fg),
                  f"<h2>{esc(lab)}: timeline per placement</h2>", img(figures.timeline(fg), "timeline"),
                  fault_table(fg)]
    parts.append("</body></html>")
    return "\n".join(parts) + "\n"


def digest_of(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        h.update(f.read())
    return h.hexdigest()
