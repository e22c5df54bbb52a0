#!/usr/bin/env python3
"""Centre-line control points for a track file from a list of straights and arcs.

    scripts/track-sketch.py SKETCH.json > points.json

A sketch is {"width": 12, "y": 0, "closed": true, "segments": [...], "close": [i, j]}:
  ["S", length, rise]              a straight of `length` metres climbing `rise` metres
  ["R", degrees, radius, rise]     a bend to the right (heading grows), "L" to the left
  ["W", width]                     the tarmac width from here on
On a closed line the straights listed in `close` (one running along z, one along x) are
lengthened or shortened so the line returns to its first point. Points come every 30 m on
straights and every 6 m or so round bends, as docs/tracks.md asks.
"""
import json
import math
import sys


def trace(sketch, stretch):
    x = z = 0.0
    y = sketch.get("y", 0.0)
    heading = sketch.get("heading", 0.0)
    width = sketch["width"]
    pts = [(x, y, z, width)]
    run = 0.0
    for i, seg in enumerate(sketch["segments"]):
        kind = seg[0]
        if stretch is not None and sketch.get("verbose"):
            sys.stderr.write(f"segment {i} {seg} starts at {run:.0f} m\n")
        if kind == "W":
            width = seg[1]
            continue
        if kind == "S":
            length = seg[1] + stretch.get(i, 0.0)
            rise = seg[2] if len(seg) > 2 else 0.0
            n = max(1, math.ceil(length / 30.0))
            dx, dz = math.sin(math.radians(heading)), math.cos(math.radians(heading))
            for k in range(1, n + 1):
                f = k / n
                pts.append((x + dx * length * f, y + rise * f, z + dz * length * f, width))
            x, y, z = x + dx * length, y + rise, z + dz * length
            run += length
        else:
            degrees, radius = seg[1], seg[2]
            rise = seg[3] if len(seg) > 3 else 0.0
            sign = 1.0 if kind == "R" else -1.0
            arc = math.radians(degrees) * radius
            n = max(2, math.ceil(arc / 6.0))
            h0 = math.radians(heading)
            # Centre of the turn, to the side the bend goes.
            cx, cz = x + sign * radius * math.cos(h0), z - sign * radius * math.sin(h0)
            for k in range(1, n + 1):
                h = h0 + sign * math.radians(degrees) * k / n
                px, pz = cx - sign * radius * math.cos(h), cz + sign * radius * math.sin(h)
                pts.append((px, y + rise * k / n, pz, width))
            heading += sign * degrees
            h = math.radians(heading)
            x, z = cx - sign * radius * math.cos(h), cz + sign * radius * math.sin(h)
            y += rise
            run += arc
    return pts, heading


def main():
    sketch = json.load(open(sys.argv[1]))
    stretch = {}
    if sketch.get("closed"):
        iz, ix = sketch["close"]
        for _ in range(4):
            pts, _ = trace(sketch, stretch)
            ex, ez = pts[-1][0] - pts[0][0], pts[-1][2] - pts[0][2]
            hz = sketch["segments"][iz]
            hx = sketch["segments"][ix]
            # Each closing straight's heading decides which way a longer one moves the end.
            hz_dir = round(math.cos(math.radians(heading_at(sketch, iz))))
            hx_dir = round(math.sin(math.radians(heading_at(sketch, ix))))
            stretch[iz] = stretch.get(iz, 0.0) - ez / hz_dir
            stretch[ix] = stretch.get(ix, 0.0) - ex / hx_dir
            del hz, hx
        pts, _ = trace(sketch, stretch)
        # The loop comes back to its first height too: spread what it climbed over its length.
        climb = pts[-1][1] - pts[0][1]
        along = [0.0]
        for a, b in zip(pts, pts[1:]):
            along.append(along[-1] + math.dist((a[0], a[2]), (b[0], b[2])))
        pts = [(p[0], p[1] - climb * d / along[-1], p[2], p[3]) for p, d in zip(pts, along)]
        pts = pts[:-1]  # the loop closes on its own
        for i, s in stretch.items():
            sys.stderr.write(f"segment {i}: {sketch['segments'][i][1] + s:.1f} m\n")
    else:
        pts, _ = trace(sketch, stretch)
    along = 0.0
    for a, b in zip(pts, pts[1:]):
        along += math.dist((a[0], a[2]), (b[0], b[2]))
    sys.stderr.write(f"{len(pts)} points, {along:.0f} m\n")
    out = [{"x": round(p[0], 1), "y": round(p[1], 2), "z": round(p[2], 1), "width": p[3]} for p in pts]
    print("[\n" + ",\n".join("    " + json.dumps(p) for p in out) + "\n  ]")


def heading_at(sketch, index):
    heading = sketch.get("heading", 0.0)
    for seg in sketch["segments"][:index]:
        if seg[0] == "R":
            heading += seg[1]
        elif seg[0] == "L":
            heading -= seg[1]
    return heading


if __name__ == "__main__":
    main()
