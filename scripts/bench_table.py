#!/usr/bin/env python3
"""Prints one Markdown table from the JSON output of the benchmark programs.

    scripts/bench_table.py RESULTS.json...

Pairing convention. A benchmark whose function is named BM_X_Peer<Kind> (Kind may be empty) is
a peer of the benchmark BM_X with the same arguments: in run names, "BM_X_PeerCopy/40" is the
peer of "BM_X/40", "BM_X_PeerCurl/iterations:10/manual_time" that of
"BM_X/iterations:10/manual_time". A subject may have several peers (one row each); a subject
without a peer gets a row of its own figure. A peer with fewer arguments than the subject, the
ones it has being the subject's first ones, is a peer of every such subject: it is measured once
and set beside each ("BM_X_PeerOther/incidents:200" beside "BM_X/incidents:200/jobs:1" and
"BM_X/incidents:200/jobs:8"). Pairs may come from different files (the window's benchmarks run
in a process each, so that their peak memory is their own).

Figures are the median of all repetitions of a run, in milliseconds, with their coefficient of
variation (±); repetitions of one run from several files are pooled. ratio is subject / peer.
Counters are the medians of their repetitions too.

Counters the programs set and this script reads:
  goal_ratio  on the subject: the largest ratio aimed at; the row shows whether it is met
  goal_ratio_<Kind>  on the subject: the same for its peer BM_X_Peer<Kind> only (before goal_ratio)
  goal_peak_MiB  on the subject: the largest peak_MiB aimed at; the row shows whether it is met
  page_bytes  bytes of the page written or copied: the row shows milliseconds per MiB
  peak_MiB    the process's high-water resident size
  tree_MiB    the proportional set size of the process and its children (the web engine)
              when a page has loaded, or at its largest during a run
  per_job_MiB  tree_MiB divided by the pages rendered at once

Standard library only.
"""
import json
import re
import statistics
import sys

PEER = re.compile(r"^(?P<base>.+)_Peer(?P<kind>[A-Za-z0-9]*)$")
TO_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
# Name segments that only say how the benchmark was run.
NOISE = re.compile(r"^(iterations:\d+|repeats:\d+|manual_time|real_time|min_time:[\d.]+)$")


def load(paths):
    """run name -> {"ms", "cv", "counters", "order"}, from every file given.

    Each repetition of a run is one value; repetitions of the same run from several files (one
    program run several times, as the window's benchmarks are) are pooled. The figure is their
    median. A file holding aggregates only gives its "median" and "cv" instead.
    """
    reps = {}
    aggregates = {}
    runs = {}
    for number, path in enumerate(paths):
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
        for b in data.get("benchmarks", []):
            name = b.get("run_name", b["name"])
            kind = b.get("run_type", "iteration")
            if kind == "aggregate" and b.get("aggregate_name") not in ("median", "cv"):
                continue  # mean, stddev, and the complexity fits (BigO, RMS)
            entry = runs.setdefault(name, {})
            if b.get("error_occurred"):
                entry["error"] = b.get("error_message", "error")
                continue
            # Interleaved repetitions come in random order: rows follow the programs' own.
            entry.setdefault("order", (number, b.get("family_index", 0),
                                       b.get("per_family_instance_index", 0)))
            scale = TO_MS.get(b.get("time_unit", "ns"), 1e-6)
            if kind == "aggregate":
                aggregates.setdefault(name, {})[b["aggregate_name"]] = b
            else:
                reps.setdefault(name, []).append((b["real_time"] * scale, counters(b)))
    for name, entry in runs.items():
        if name in reps:
            values = sorted(reps[name], key=lambda v: v[0])
            times = [v[0] for v in values]
            entry["ms"] = statistics.median(times)
            if len(times) > 1 and entry["ms"] > 0:
                entry["cv"] = statistics.stdev(times) / statistics.mean(times)
            keys = set().union(*(v[1] for v in values))
            entry["counters"] = {
                k: statistics.median([v[1][k] for v in values if k in v[1]]) for k in keys}
        elif "median" in aggregates.get(name, {}):
            b = aggregates[name]["median"]
            entry["ms"] = b["real_time"] * TO_MS.get(b.get("time_unit", "ns"), 1e-6)
            entry["counters"] = counters(b)
            if "cv" in aggregates[name]:
                entry["cv"] = aggregates[name]["cv"]["real_time"]
    return runs


STANDARD = {
    "name", "run_name", "run_type", "family_index", "per_family_instance_index",
    "repetitions", "repetition_index", "threads", "iterations", "real_time", "cpu_time",
    "time_unit", "aggregate_name", "aggregate_unit", "bytes_per_second", "items_per_second",
    "label", "error_occurred", "error_message", "big_o", "rms",
}


def counters(b):
    return {k: v for k, v in b.items() if k not in STANDARD and isinstance(v, (int, float))}


def split(name):
    head, _, rest = name.partition("/")
    return head, rest


def arguments(name):
    """The name's function and its argument segments, without those that say how it ran."""
    head, rest = split(name)
    return head, [p for p in rest.split("/") if p and not NOISE.match(p)]


def display(name):
    head, rest = split(name)
    parts = [p for p in rest.split("/") if p and not NOISE.match(p)]
    return "/".join([head] + parts)


def fmt_ms(ms):
    if ms >= 100:
        return f"{ms:.0f} ms"
    if ms >= 10:
        return f"{ms:.1f} ms"
    if ms >= 1:
        return f"{ms:.2f} ms"
    return f"{ms:.3f} ms"


def figure(run):
    if "error" in run and "ms" not in run:
        return "error: " + run["error"]
    text = fmt_ms(run["ms"])
    if "cv" in run:
        text += f" ±{run['cv'] * 100:.0f}%"
    return text


def per_mib(run):
    c = run.get("counters", {})
    if c.get("page_bytes"):
        return run["ms"] / (c["page_bytes"] / 1048576.0)
    return None


def memory(subject, peer):
    def part(run, key):
        v = (run or {}).get("counters", {}).get(key)
        return None if v is None else f"{v:.0f}"

    cells = []
    for key, label in (("peak_MiB", "peak"), ("tree_MiB", "tree"),
                       ("per_job_MiB", "per page in flight")):
        s, p = part(subject, key), part(peer, key)
        if s is None and p is None:
            continue
        cells.append(f"{label} {s or '–'} / {p or '–'}")
    return (", ".join(cells) + " MiB") if cells else ""


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    runs = load(argv[1:])
    peers = {}
    subjects = []
    for name in sorted(runs, key=lambda n: runs[n].get("order", (0, 0, 0))):
        head, rest = split(name)
        m = PEER.match(head)
        if m:
            key = m.group("base") + ("/" + rest if rest else "")
            peers.setdefault(key, []).append((m.group("kind") or "peer", name))
        else:
            subjects.append(name)

    print("| benchmark | figure | peer | peer figure | ratio | goal | ms/MiB (bench / peer) "
          "| memory (bench / peer) |")
    print("| --- | --- | --- | --- | --- | --- | --- | --- |")
    missed = 0
    used = {}
    for name in subjects:
        run = runs[name]
        rows = list(peers.pop(name, []))
        # Peers measured once for every subject whose leading arguments they have.
        head, args = arguments(name)
        for key, shared in list(peers.items()) + list(used.items()):
            khead, kargs = arguments(key)
            if khead == head and len(kargs) < len(args) and args[:len(kargs)] == kargs:
                rows += shared
                used[key] = peers.pop(key, shared)
        rows = rows or [(None, None)]
        for kind, peer_name in rows:
            peer = runs.get(peer_name) if peer_name else None
            ratio = goal = ""
            if peer and "ms" in run and peer.get("ms"):
                r = run["ms"] / peer["ms"]
                ratio = f"{r:.2f}×"
                c = run.get("counters", {})
                g = c.get(f"goal_ratio_{kind}", c.get("goal_ratio"))
                if g:
                    met = r <= g
                    missed += 0 if met else 1
                    goal = f"≤ {g:g}× {'met' if met else 'MISSED'}"
            c = run.get("counters", {})
            if "goal_peak_MiB" in c and "peak_MiB" in c:
                met = c["peak_MiB"] <= c["goal_peak_MiB"]
                missed += 0 if met else 1
                goal += (", " if goal else "") + \
                    f"peak ≤ {c['goal_peak_MiB']:.0f} MiB {'met' if met else 'MISSED'}"
            mib = ""
            a, b = per_mib(run) if "ms" in run else None, per_mib(peer) if peer else None
            if a is not None or b is not None:
                mib = f"{a:.2f} / {b:.2f}" if a is not None and b is not None else f"{a or b:.2f}"
            print(f"| {display(name)} | {figure(run)} | {kind or ''} "
                  f"| {figure(peer) if peer else ''} | {ratio} | {goal} | {mib} "
                  f"| {memory(run, peer) if peer else memory(run, None)} |")
    # Peers whose subject did not run (filtered out, or failed before reporting).
    for key, rows in peers.items():
        for kind, peer_name in rows:
            print(f"| {display(key)} (did not run) | | {kind} | {figure(runs[peer_name])} "
                  f"| | | | |")
    if missed:
        print(f"\n{missed} goal(s) missed.")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
