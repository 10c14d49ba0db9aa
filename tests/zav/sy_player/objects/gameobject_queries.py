#!/usr/bin/env python3
"""Brute-force answers to the game-object container's segment and radius
queries over a scene file that the C++ test writes.

Usage: gameobject_queries.py scene.txt expected.txt

The rules, taken from the container's description and computed here without
its code:
- a grid of n x n cells from `min` with cell size (max - min) / (n - 1); an
  object listed by Add covers the cells of the square position +- radius
  (clamped; none when it lies wholly outside); cells list objects in the
  order they were added;
- a segment visits the cells of a Bresenham walk between the truncated cells
  of its ends that also visits both side cells of every diagonal step (the
  minor-axis cell first); the major axis is z only when |dz| > |dx|; cells
  outside the grid give nothing; each object counts once, in walk order; the
  extra list follows, unfiltered for repeats; frozen objects never count;
- the closest hit passes over excluded objects, tests a candidate only when
  the squared distance from the start to its position is strictly below the
  best, and keeps that position distance as the best; then the water plane,
  then the ground plane, each by the squared distance to its hit point;
- a segment is blocked by any candidate it touches, or when it crosses the
  water or the ground plane;
- a radius query lists, over the cells of the square centre +- radius, each
  object within the radius (3D, bound included) once, then the extra list.

Every answer whose outcome rests on a comparison closer than float32 can
settle is flagged as ambiguous; the test skips those and counts them.
"""
import sys

import numpy as np

EPS_REL = 1e-4


def trunc(v):
    return int(v)  # toward zero, as a C conversion


def walk(x0, z0, x1, z1):
    cells = [(x0, z0)]
    dx, dz = x1 - x0, z1 - z0
    sx = 1 if dx >= 0 else -1
    sz = 1 if dz >= 0 else -1
    ax, az = abs(dx), abs(dz)
    x, z = x0, z0
    if az > ax:
        err = ax // 2
        for _ in range(az):
            err += ax
            if err >= az:
                cells.append((x + sx, z))
                cells.append((x, z + sz))
                x += sx
                err -= az
            z += sz
            cells.append((x, z))
    else:
        err = az // 2
        for _ in range(ax):
            err += az
            if err >= ax:
                cells.append((x, z + sz))
                cells.append((x + sx, z))
                z += sz
                err -= ax
            x += sx
            cells.append((x, z))
    return cells


def cell_rect(cx, cz, hx, hz, gmin, cs, n):
    dx, dz = cx - gmin, cz - gmin
    x0 = trunc((dx - hx) / cs)
    if x0 >= n:
        return None
    z0 = trunc((dz - hz) / cs)
    if z0 >= n:
        return None
    x1 = trunc((hx + dx) / cs)
    if x1 < 0:
        return None
    z1 = trunc((hz + dz) / cs)
    if z1 < 0:
        return None
    return max(x0, 0), max(z0, 0), min(x1, n - 1), min(z1, n - 1)


def seg_sphere_margin(s, e, c, r):
    """Distance from the segment to the centre, minus the radius."""
    d = e - s
    dd = d.dot(d)
    t = 0.0 if dd == 0 else max(0.0, min(1.0, (c - s).dot(d) / dd))
    p = s + d * t
    return np.sqrt((p - c).dot(p - c)) - r


def sphere_entry(s, e, c, r):
    if (c - s).dot(c - s) < r * r:
        return s
    d = e - s
    dd = d.dot(d)
    t = d.dot(c - s) / dd
    p = s + d * t
    h = r * r - (p - c).dot(p - c)
    return p - d * np.sqrt(max(h, 0.0) / dd)


def plane_cross(s, e, p0, nrm):
    a = nrm.dot(s - p0)
    b = nrm.dot(e - p0)
    scale = np.sqrt(nrm.dot(nrm)) * 1e-3
    ambiguous = abs(a) < scale or abs(b) < scale
    crosses = (a >= 0) != (b >= 0)
    hit = None
    if crosses:
        d = e - s
        u = nrm.dot(p0 - s) / nrm.dot(d)
        hit = s + d * u
    return crosses, hit, ambiguous


def near(a, b):
    return abs(a - b) <= EPS_REL * max(1.0, abs(a), abs(b))


def main(scene_path, out_path):
    objects = []
    extra = []
    segments = []
    radii = []
    with open(scene_path) as f:
        for line in f:
            w = line.split()
            if not w:
                continue
            if w[0] == "grid":
                gmin, gmax, n = float(w[1]), float(w[2]), int(w[3])
            elif w[0] == "water":
                water_p0 = np.array([0.0, float(w[1]), 0.0])
                water_n = np.array([0.0, 1.0, 0.0])
                water_mat = int(w[2])
            elif w[0] == "ground":
                ground_p0 = np.array([float(v) for v in w[1:4]])
                ground_n = np.array([float(v) for v in w[4:7]])
            elif w[0] == "object":
                objects.append(dict(id=int(w[1]), pos=np.array([float(v) for v in w[2:5]]), r=float(w[5]),
                                    frozen=w[6] == "1", excluded=w[7] == "1", grid=w[8] == "1",
                                    mat=int(w[9])))
            elif w[0] == "extra":
                extra.append(int(w[1]))
            elif w[0] == "segment":
                segments.append((np.array([float(v) for v in w[1:4]]), np.array([float(v) for v in w[4:7]]),
                                 int(w[7]), int(w[8])))
            elif w[0] == "radius":
                radii.append((np.array([float(v) for v in w[1:4]]), float(w[4])))
    cs = (gmax - gmin) / (n - 1)
    by_id = {o["id"]: o for o in objects}
    cells = {}
    for o in objects:
        if not o["grid"]:
            continue
        rect = cell_rect(o["pos"][0], o["pos"][2], o["r"], o["r"], gmin, cs, n)
        if rect is None:
            continue
        for x in range(rect[0], rect[2] + 1):
            for z in range(rect[1], rect[3] + 1):
                cells.setdefault((x, z), []).append(o["id"])
    extra_live = [i for i in extra if not by_id[i]["frozen"]]

    out = []
    for s, e, excluded_id, flags in segments:
        del flags
        ambiguous = False
        x0 = trunc((s[0] - gmin) * (1.0 / cs))
        z0 = trunc((s[2] - gmin) * (1.0 / cs))
        x1 = trunc((e[0] - gmin) * (1.0 / cs))
        z1 = trunc((e[2] - gmin) * (1.0 / cs))
        seen = set()
        cands = []
        for c in walk(x0, z0, x1, z1):
            for i in cells.get(c, ()):
                if i not in seen and not by_id[i]["frozen"]:
                    seen.add(i)
                    cands.append(i)
        cands += extra_live
        best = 1e8
        winner = None
        blocked = False
        tie = False
        for i in cands:
            o = by_id[i]
            if o["excluded"] or i == excluded_id:
                continue
            margin = seg_sphere_margin(s, e, o["pos"], o["r"])
            if abs(margin) < 1e-3:
                ambiguous = True
            touches = margin < 0
            blocked = blocked or touches
            d = (s - o["pos"]).dot(s - o["pos"])
            if winner is not None and near(d, best) and not np.array_equal(o["pos"], by_id[winner]["pos"]):
                ambiguous = True
            if winner is not None and d == best and touches:
                tie = True
            if d < best and touches:
                best = d
                winner = i
        result = ("object", winner) if winner is not None else None
        point = sphere_entry(s, e, by_id[winner]["pos"], by_id[winner]["r"]) if winner is not None else None
        for kind, p0, nrm in (("water", water_p0, water_n), ("ground", ground_p0, ground_n)):
            crosses, hit, amb = plane_cross(s, e, p0, nrm)
            ambiguous = ambiguous or amb
            blocked = blocked or crosses
            if crosses:
                d = (hit - s).dot(hit - s)
                if near(d, best):
                    ambiguous = True
                if d < best:
                    best = d
                    result = (kind, None)
                    point = hit
        if result is None:
            code = "none"
            material = 0
        elif result[0] == "object":
            code = str(result[1])
            material = by_id[result[1]]["mat"]
        elif result[0] == "water":
            code = "water"
            material = water_mat
        else:
            code = "ground"
            material = 0
        p = point if point is not None else np.zeros(3)
        tie = tie and result is not None and result[0] == "object"
        out.append("segment %d %s %d %d %.6f %.6f %.6f %d" % (ambiguous, code, material, blocked, p[0], p[1], p[2],
                                                              tie))

    for c, r in radii:
        ambiguous = False
        rect = cell_rect(c[0], c[2], r, r, gmin, cs, n)
        ids = []
        seen = set()
        if rect is not None:
            for x in range(rect[0], rect[2] + 1):
                for z in range(rect[1], rect[3] + 1):
                    for i in cells.get((x, z), ()):
                        o = by_id[i]
                        if o["frozen"] or i in seen:
                            continue
                        d = (o["pos"] - c).dot(o["pos"] - c)
                        if near(d, r * r):
                            ambiguous = True
                        if d <= r * r:
                            seen.add(i)
                            ids.append(i)
        ids += extra_live
        out.append("radius %d %d %s" % (ambiguous, len(ids), " ".join(str(i) for i in ids)))

    with open(out_path, "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
