#!/usr/bin/env python3
"""The ad framework's shape: no include cycle among its components, no file over the line limit,
no include of a layer above it.

A component is a class's header and its sources, with the files that extend its name by whole words
(Foo.h, Foo.cpp, FooPart.cpp and FooState.h are all Foo), so Foo.cpp including Bar.h while Bar.cpp includes Foo.h is a cycle, as the classes depend
on each other. Run from anywhere: scripts/check-ad-layers.py [source root]; exit status 1 names
every fault.
"""
import os
import re
import sys

MAX_LINES = 700
FOLDER = "ads"
# The folders of src/ the ad framework may include: the layers below it and itself (design.md).
ALLOWED = {"platform", "sdk", "services", "game_flow", "analytics", "ads"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def files_of(src):
    root = os.path.join(src, FOLDER)
    for folder, _, names in os.walk(root):
        for name in sorted(names):
            if name.endswith((".h", ".cpp")):
                path = os.path.join(folder, name)
                yield os.path.relpath(path, src), path


def component_of(rel, headers):
    """The component a file is part of: the header it extends by whole words (AdmobManagerState.h
    and AdmobManagerBanners.cpp are parts of AdmobManager), else its own name."""
    stem = os.path.splitext(rel)[0]
    folder, base = os.path.split(stem)
    best = None
    for h in headers:
        hf, hb = os.path.split(h)
        if hf != folder or not base.startswith(hb):
            continue
        if len(base) > len(hb) and not base[len(hb)].isupper():
            continue
        if best is None or len(hb) < len(os.path.split(best)[1]):
            best = h
    return best or stem


def find_cycles(graph):
    """Every strongly connected group of more than one component (Tarjan)."""
    index, low, stack, on_stack, groups = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in sorted(graph.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    for v in sorted(graph):
        if v not in index:
            visit(v)
    return groups


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
    faults = []
    files = list(files_of(src))
    if not files:
        print(f"check-ad-layers: no sources under {os.path.join(src, FOLDER)}")
        return 1
    headers = {os.path.splitext(rel)[0] for rel, _ in files if rel.endswith(".h")}
    graph = {}
    for rel, path in files:
        with open(path, encoding="utf-8") as f:
            text = f.read()
        lines = text.count("\n") + (0 if text.endswith("\n") or not text else 1)
        if lines > MAX_LINES:
            faults.append(f"{rel}: {lines} lines, over the limit of {MAX_LINES}")
        me = component_of(rel, headers)
        graph.setdefault(me, set())
        for inc in INCLUDE.findall(text):
            layer = inc.split("/", 1)[0]
            if "/" in inc and layer not in ALLOWED:
                faults.append(f"{rel}: includes {inc}, a layer above the ad framework")
            stem = os.path.splitext(inc)[0]
            if stem in headers:
                other = component_of(inc, headers)
                if other != me:
                    graph[me].add(other)
    for group in find_cycles(graph):
        faults.append("include cycle among: " + ", ".join(group))
    for fault in faults:
        print("check-ad-layers: " + fault)
    if faults:
        return 1
    print(f"check-ad-layers: {len(files)} files, {len(graph)} components: no cycle, none over {MAX_LINES} lines, "
          "no higher layer")
    return 0


if __name__ == "__main__":
    sys.exit(main())
