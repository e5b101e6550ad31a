#!/usr/bin/python3
"""Compares what two platforms' pictures of the same layout show.

    compare-layouts.py LINUX_DIR WINDOWS_DIR NAME...

Each NAME.layout (written by ondavia-screenshot beside NAME.png) holds one
line per visible named widget: name, class, x,y,w,h and its text. The two
sides must show the same widgets with the same texts, each within a few
pixels of the other's place and size: the platforms' window frames differ,
so the client area the sizing rules leave differs by up to a title bar's
height, and fonts are drawn a little differently.
Texts naming a path are compared by their last part, since the two sides'
folders are spelled differently. Prints one line per difference and exits 1
when there is any.
"""
import os
import re
import sys

TOLERANCE = 20  # pixels, for place and size alike
# Texts and places that follow the mouse pointer: only their presence counts.
POINTER_FOLLOWERS = {"LblChartHint"}


def read(path):
    widgets = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line:
                continue
            name, cls, rect, text = (line.split("\t", 3) + [""])[:4]
            key = (name, cls)
            # Several unnamed-alike widgets share a name: keep them in order.
            widgets.setdefault(key, []).append((tuple(int(v) for v in rect.split(",")), text))
    return widgets


def plain(text):
    if "/" in text or "\\" in text:
        return re.split(r"[/\\]", text.rstrip("/\\"))[-1]
    return text


def compare(linux, windows, name):
    faults = []
    a, b = read(linux), read(windows)
    for key in sorted(set(a) | set(b)):
        if key not in b:
            faults.append(f"{name}: {key[0]} ({key[1]}) shown on Linux only")
            continue
        if key not in a:
            faults.append(f"{name}: {key[0]} ({key[1]}) shown on Windows only")
            continue
        if len(a[key]) != len(b[key]):
            faults.append(f"{name}: {key[0]}: {len(a[key])} on Linux, {len(b[key])} on Windows")
            continue
        if key[0] in POINTER_FOLLOWERS:
            continue
        for (ra, ta), (rb, tb) in zip(a[key], b[key]):
            if plain(ta) != plain(tb):
                faults.append(f"{name}: {key[0]}: text {ta!r} on Linux, {tb!r} on Windows")
            if any(abs(x - y) > TOLERANCE for x, y in zip(ra, rb)):
                faults.append(f"{name}: {key[0]}: at {ra} on Linux, {rb} on Windows")
    return faults


def main():
    if len(sys.argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    linux_dir, windows_dir, names = sys.argv[1], sys.argv[2], sys.argv[3:]
    faults = []
    for name in names:
        pa = os.path.join(linux_dir, name + ".layout")
        pb = os.path.join(windows_dir, name + ".layout")
        for p in (pa, pb):
            if not os.path.exists(p):
                faults.append(f"{name}: {p} missing")
        if os.path.exists(pa) and os.path.exists(pb):
            found = compare(pa, pb, name)
            print(f"{name}: {len(read(pa))} widgets, {'same' if not found else 'differs'}")
            faults += found
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
