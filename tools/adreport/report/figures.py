"""The report's plots as PNG bytes, the same bytes for the same figures.

matplotlib writes its version and the date into a picture's metadata unless told not to, and
salts SVG ids at random; both are fixed here, and the Agg renderer draws the same pixels from
the same data and fonts.
"""

import io

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

matplotlib.rcParams.update({
    "svg.hashsalt": "adreport",
    "font.family": "DejaVu Sans",
    "font.size": 9,
    "axes.titlesize": 10,
    "figure.dpi": 100,
})

# No software version, no creation time.
PNG_METADATA = {"Software": None}

COLOURS = {"request": "#7f7f7f", "fill": "#2ca02c", "impression": "#1f77b4", "reward": "#e6a700",
           "failure": "#d62728"}
MARKERS = {"request": "|", "fill": ".", "impression": "^", "reward": "*", "failure": "x"}
NETWORK_COLOURS = ["#1f77b4", "#ff7f0e", "#9467bd", "#8c564b"]


def png(fig):
    buf = io.BytesIO()
    fig.savefig(buf, format="png", metadata=PNG_METADATA)
    plt.close(fig)
    return buf.getvalue()


def funnel_steps(fg):
    return [("requests", len(fg.request_rows)), ("fills", len(fg.fills)), ("shows", len(fg.shows)),
            ("impressions", len(fg.impressions)), ("rewards", len(fg.grants))]


def _funnel(ax, fgs, labels):
    steps = [s for s, _ in funnel_steps(fgs[0])]
    width = 0.8 / len(fgs)
    for i, fg in enumerate(fgs):
        counts = [n for _, n in funnel_steps(fg)]
        ys = [k + i * width for k in range(len(steps))]
        bars = ax.barh(ys, counts, height=width, color=NETWORK_COLOURS[i % 4], label=labels[i])
        for b, n in zip(bars, counts):
            ax.text(b.get_width(), b.get_y() + b.get_height() / 2, f" {n}", va="center", fontsize=8)
    ax.set_yticks([k + width * (len(fgs) - 1) / 2 for k in range(len(steps))], steps)
    ax.invert_yaxis()
    ax.set_title("Funnel: requests \u2192 fills \u2192 shows \u2192 impressions \u2192 rewards")
    ax.set_xlabel("records")
    if len(fgs) > 1:
        ax.legend(fontsize=8)


def funnel(fgs, labels):
    fig, ax = plt.subplots(figsize=(7, 2.8))
    _funnel(ax, fgs, labels)
    fig.tight_layout()
    return png(fig)


def _latency_series(n):
    return [("each load", n["load"]), ("until filled", n["fill"]), ("attempt", n["attempt"])]


def latency(fg):
    nets = list(fg.latency)
    if not nets:
        return None
    fig, axes = plt.subplots(1, len(nets), figsize=(3.6 * len(nets), 2.8), squeeze=False)
    for ax, net in zip(axes[0], nets):
        series = [(name, vals) for name, vals in _latency_series(fg.latency[net]) if vals]
        if series:
            top = max(max(v) for _, v in series)
            bins = [top * k / 20 for k in range(21)] if top > 0 else 10
            for i, (name, vals) in enumerate(series):
                ax.hist(vals, bins=bins, alpha=0.6, label=f"{name} (n={len(vals)})", color=NETWORK_COLOURS[i])
            ax.legend(fontsize=7)
        ax.set_title(f"{net}: latency distribution")
        ax.set_xlabel("seconds")
        ax.set_ylabel("count")
    fig.tight_layout()
    return png(fig)


def _mark_outages_and_faults(ax, fg, label=True):
    for down, up in fg.outages:
        ax.axvspan(down.rt, up.rt if up else fg.end_rt, color="#d62728", alpha=0.12, lw=0)
    for r in fg.faults:
        ax.axvline(r.rt, color="#9467bd", ls="--", lw=0.8)


def fault_label(r):
    sdk = r.get("sdk", "")
    if r.get("change") == "format":
        return (f"{sdk} {r.get('format')}: fill {r.get('fillRate')}, show failures {r.get('showFailureRate')}, "
                f"latency {r.get('loadLatency')} s")
    on = [k for k in ("noFill", "failToShow", "closeEarly", "callbacksOffMainThread") if r.get(k) is True]
    if r.get("reward") not in (None, "once"):
        on.append(f"reward {r.get('reward')}")
    lat = r.get("loadLatency")
    if isinstance(lat, (int, float)) and lat >= 0:
        on.append(f"latency {lat} s")
    return f"{sdk} faults: " + (", ".join(on) if on else "none")


def timeline(fg):
    lanes = list(fg.lanes)
    if not lanes:
        return None
    fig, axes = plt.subplots(len(lanes), 1, figsize=(10, 0.55 * len(lanes) + 1.2), sharex=True, squeeze=False)
    seen = set()
    for ax, lane in zip(axes[:, 0], lanes):
        _mark_outages_and_faults(ax, fg)
        for mark in ("request", "fill", "impression", "reward", "failure"):
            xs = [rt for rt, m, _ in fg.lanes[lane] if m == mark]
            if xs:
                ax.scatter(xs, [0] * len(xs), marker=MARKERS[mark], color=COLOURS[mark], s=28,
                           label=mark if mark not in seen else None, zorder=3)
                seen.add(mark)
        ax.set_yticks([])
        ax.set_ylabel(lane, rotation=0, ha="right", va="center", fontsize=8)
        ax.set_xlim(0, max(fg.end_rt, 1.0))
    axes[0, 0].set_title("Timeline per placement (shaded: network link down; dashed: a simulator fault changed)")
    axes[-1, 0].set_xlabel("real seconds since the run started")
    fig.legend(loc="lower right", ncol=5, fontsize=7, frameon=False)
    fig.tight_layout(rect=(0, 0.04, 1, 1))
    return png(fig)


def _revenue(ax, fg):
    formats = sorted({f for f, _ in fg.revenue_by})
    nets = sorted({n for _, n in fg.revenue_by})
    width = 0.8 / max(1, len(nets))
    for i, net in enumerate(nets):
        vals = [fg.revenue_by.get((f, net), 0.0) for f in formats]
        ax.bar([k + i * width for k in range(len(formats))], vals, width=width, label=net,
               color=NETWORK_COLOURS[i % 4])
    ax.set_xticks([k + width * (len(nets) - 1) / 2 for k in range(len(formats))], formats, rotation=20,
                  fontsize=8)
    ax.set_ylabel("US dollars")
    ax.set_title("Revenue by format \u00d7 network")
    unpaid = [r for rule, side, r, _ in fg.mismatches if side == "analytics" and rule.startswith("revenue")]
    if unpaid:
        usd = sum(r.get("p.value") for r in unpaid if isinstance(r.get("p.value"), (int, float)))
        ax.text(0.5, 0.97, f"not shown: {len(unpaid)} analytics revenue events ({usd:.4f} USD)\n"
                f"with no ad `paid` record (see the reconciliation)", transform=ax.transAxes, ha="center",
                va="top", fontsize=8, color="#a00")
    if nets:
        ax.legend(fontsize=7, loc="center right")


def revenue(fg):
    if not fg.revenue_by:
        return None
    fig, ax = plt.subplots(figsize=(7, 2.8))
    _revenue(ax, fg)
    fig.tight_layout()
    return png(fig)


def integrity_counts(fg):
    return [("granted", len(fg.grants)), ("duplicates suppressed", len(fg.suppressed_duplicates)),
            ("granted twice", fg.duplicate_rewards), ("missing", len(fg.missing)),
            ("ignored after close", len(fg.suppressed_after_close)),
            ("granted after close", len(fg.granted_after_close))]


def _integrity(ax, fgs, labels):
    names = [n for n, _ in integrity_counts(fgs[0])]
    width = 0.8 / len(fgs)
    for i, fg in enumerate(fgs):
        counts = [n for _, n in integrity_counts(fg)]
        bars = ax.barh([k + i * width for k in range(len(names))], counts, height=width,
                       color=NETWORK_COLOURS[i % 4], label=labels[i])
        for b, n in zip(bars, counts):
            ax.text(b.get_width(), b.get_y() + b.get_height() / 2, f" {n}", va="center", fontsize=8)
    ax.set_yticks([k + width * (len(fgs) - 1) / 2 for k in range(len(names))], names)
    ax.invert_yaxis()
    ax.set_title("Reward integrity")
    if len(fgs) > 1:
        ax.legend(fontsize=8, loc="lower right")


def _latency_bars(ax, fgs, labels):
    rows = []
    for i, fg in enumerate(fgs):
        for net, n in fg.latency.items():
            rows.append((f"{net}" + (f" ({'AB'[i]})" if len(fgs) > 1 else ""), n["fill"]))
    from .metrics import percentile
    for j, p in enumerate((50, 90, 99)):
        vals = [percentile(v, p) or 0 for _, v in rows]
        ax.bar([k + j * 0.27 for k in range(len(rows))], vals, width=0.27, label=f"p{p}",
               color=NETWORK_COLOURS[j])
    ax.set_xticks([k + 0.27 for k in range(len(rows))], [r for r, _ in rows], fontsize=8)
    ax.set_ylabel("real seconds")
    ax.set_title("Time to fill per network (retries and waits included)")
    ax.legend(fontsize=7)


def _activity(ax, fg):
    """Impressions and failures per time bin (a minute in a long run), outages and fault changes marked."""
    width = 60.0 if fg.end_rt > 600 else 10.0 if fg.end_rt > 60 else 2.0
    bins = int(fg.end_rt // width) + 1
    imp = [0] * bins
    fail = [0] * bins
    for lane in fg.lanes.values():
        for rt, mark, _ in lane:
            if mark == "impression":
                imp[int(rt // width)] += 1
            elif mark == "failure":
                fail[int(rt // width)] += 1
    edges = [k * width for k in range(bins + 1)]
    _mark_outages_and_faults(ax, fg)
    ax.stairs(imp, edges, color=COLOURS["impression"], label=f"impressions per {width:g} s")
    ax.stairs(fail, edges, color=COLOURS["failure"], label=f"failures per {width:g} s")
    ax.set_xlim(0, max(fg.end_rt, 1.0))
    ax.set_xlabel("real seconds")
    ax.set_title("Activity (shaded: link down; dashed: fault changed)")
    ax.legend(fontsize=7)


def summary(fgs, labels, tiles):
    """The one-picture summary: headline figures, funnel, latency, activity, revenue, rewards."""
    fig, axes = plt.subplots(3, 2, figsize=(12, 10.5))
    ax = axes[0, 0]
    ax.axis("off")
    ax.set_title("Ad session" + (" comparison" if len(fgs) > 1 else ""), loc="left", fontsize=12)
    lines = []
    for name, values in tiles:
        lines.append(f"{name:<28}" + "  ".join(f"{v:>20}" for v in values))
    header = " " * 28 + "  ".join(f"{lab[:20]:>20}" for lab in labels)
    ax.text(0, 1, "\n".join([header] + lines), va="top", family="DejaVu Sans Mono", fontsize=8.5)
    _funnel(axes[0, 1], fgs, labels)
    _latency_bars(axes[1, 0], fgs, labels)
    _activity(axes[1, 1], fgs[-1])
    if len(fgs) > 1:
        axes[1, 1].set_title(f"Activity of {labels[-1]}")
    _revenue(axes[2, 0], fgs[-1])
    if len(fgs) > 1:
        axes[2, 0].set_title(f"Revenue by format \u00d7 network of {labels[-1]}")
    _integrity(axes[2, 1], fgs, labels)
    fig.tight_layout()
    return png(fig)
