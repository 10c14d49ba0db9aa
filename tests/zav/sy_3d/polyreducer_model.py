#!/usr/bin/python3
"""An independent model of the terrain's progressive-mesh reducer, in 32-bit
float steps (numpy.float32), on an n x n quad hill grid.

Prints the grid (vertices, triangles with unit normals), the permutation and
collapse map of the reducer with edge-length scale 10, and for each vertex
budget the reduced triangle list with its misses in an 18-entry FIFO vertex
cache. Usage: polyreducer_model.py [quads per side]

Two more meshes take the same output: "fan N", a hub vertex on a low cone
with N triangles around it (a vertex of many faces and neighbours), and
"book N", two spine vertices shared by N pages whose tips are joined in a
ring above and below (an edge between N faces, no border at the spine)."""
import math
import sys

import numpy as np

F = np.float32
SCALE = F(10.0)


class Vertex:
    def __init__(self, pos, vid):
        self.pos = pos
        self.id = vid
        self.nb = []
        self.faces = []
        self.cost = F(0.0)
        self.target = None
        self.longest = F(0.0)


class Triangle:
    def __init__(self, corners, normal, tid):
        self.v = list(corners)
        self.n = list(normal)
        self.id = tid


def remove_one(lst, item):
    i = lst.index(item)
    del lst[i]
    assert item not in lst


def cross_normal(p0, p1, p2):
    a = [p1[i] - p0[i] for i in range(3)]
    b = [p2[i] - p0[i] for i in range(3)]
    n = [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]
    length = np.sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2])
    if length == F(0.0):
        return None
    return [n[i] / length for i in range(3)]


class Reducer:
    def __init__(self):
        self.vertices = []
        self.triangles = []

    def add_triangle(self, i0, i1, i2, normal, tid):
        t = Triangle([self.vertices[i0], self.vertices[i1], self.vertices[i2]], normal, tid)
        self.triangles.append(t)
        for i in range(3):
            t.v[i].faces.append(t)
            for j in range(3):
                if j != i and t.v[j] not in t.v[i].nb:
                    t.v[i].nb.append(t.v[j])

    @staticmethod
    def remove_if_non_neighbor(u, n):
        if n not in u.nb:
            return
        if any(n in f.v for f in u.faces):
            return
        remove_one(u.nb, n)

    @staticmethod
    def is_border(u):
        return any(sum(1 for f in u.faces if n in f.v) == 1 for n in u.nb)

    @staticmethod
    def keeps_orientation(t, u, v):
        a, b, c = [v if x is u else x for x in t.v]
        if a is b or b is c or a is c:
            return True
        a, b, c = a.pos, b.pos, c.pos
        w = (c[0] - a[0]) * (b[2] - a[2]) - (b[0] - a[0]) * (c[2] - a[2])
        return w > F(-0.5)

    def edge_cost(self, u, v):
        d = [u.pos[i] - v.pos[i] for i in range(3)]
        length = np.sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2])
        if length > u.longest:
            u.longest = length
        sides = [f for f in u.faces if v in f.v]
        if not sides:
            return F(1.0)
        curvature = F(0.0)
        for f in u.faces:
            mincurv = F(1.0)
            for s in sides:
                dot = f.n[0] * s.n[0] + f.n[1] * s.n[1] + f.n[2] * s.n[2]
                value = (F(1.0) - dot) / F(2.0)
                if value < mincurv:
                    mincurv = value
            if mincurv > curvature:
                curvature = mincurv
        if len(sides) == 1 or self.is_border(u):
            curvature = F(1.0)
        flips = sum(1 for f in u.faces if not self.keeps_orientation(f, u, v))
        return F(0.5) * length / SCALE + curvature * length + F(flips)

    def cost_at_vertex(self, v):
        v.target = None
        if not v.nb:
            v.cost = F(-0.01)
            return
        v.cost = F(1000000.0)
        v.longest = F(0.0)
        for n in v.nb:
            c = self.edge_cost(v, n)
            if c < v.cost:
                v.cost = c
                v.target = n

    def minimum_cost_edge(self):
        cand = self.vertices[0]
        for w in self.vertices:
            if w.cost < cand.cost and w.longest < SCALE:
                cand = w
        if not self.is_border(cand):
            return cand
        cand = self.vertices[0]
        for w in self.vertices:
            if w.cost < cand.cost:
                cand = w
        return cand

    def delete_triangle(self, t):
        remove_one(self.triangles, t)
        for i in range(3):
            remove_one(t.v[i].faces, t)
        for i in range(3):
            a, b = t.v[i], t.v[(i + 1) % 3]
            self.remove_if_non_neighbor(a, b)
            self.remove_if_non_neighbor(b, a)

    def delete_vertex(self, u):
        assert not u.faces
        while u.nb:
            n = u.nb[0]
            remove_one(n.nb, u)
            remove_one(u.nb, n)
        remove_one(self.vertices, u)

    def replace_vertex(self, t, old, new):
        if old not in t.v or new in t.v:
            return
        t.v[t.v.index(old)] = new
        remove_one(old.faces, t)
        new.faces.append(t)
        for k in t.v:
            self.remove_if_non_neighbor(old, k)
            self.remove_if_non_neighbor(k, old)
        for i in range(3):
            for j in range(3):
                if i != j and t.v[j] not in t.v[i].nb:
                    t.v[i].nb.append(t.v[j])
        n = cross_normal(t.v[0].pos, t.v[1].pos, t.v[2].pos)
        if n is not None:
            t.n = n

    def collapse(self, u, v):
        if v is None:
            self.delete_vertex(u)
            return
        touched = list(u.nb)
        for i in range(len(u.faces) - 1, -1, -1):
            if v in u.faces[i].v:
                self.delete_triangle(u.faces[i])
        for i in range(len(u.faces) - 1, -1, -1):
            self.replace_vertex(u.faces[i], u, v)
        self.delete_vertex(u)
        for n in touched:
            self.cost_at_vertex(n)

    def collapse_order(self):
        for v in self.vertices:
            self.cost_at_vertex(v)
        count = len(self.vertices)
        perm = [0] * count
        cmap = [0] * count
        while self.vertices:
            r = len(self.vertices)
            u = self.minimum_cost_edge()
            perm[u.id] = r - 1
            cmap[r - 1] = u.target.id if u.target is not None else -1
            self.collapse(u, u.target)
        cmap = [0 if c == -1 else perm[c] for c in cmap]
        return perm, cmap


def map_vertex(a, kept, cmap):
    if kept <= 0:
        return 0
    while a >= kept:
        a = cmap[a]
    return a


def fifo_misses(indices, size=18):
    cache = []
    misses = 0
    for i in indices:
        if i in cache:
            continue
        cache.append(i)
        if len(cache) > size:
            cache.pop(0)
        misses += 1
    return misses


def fan(n):
    positions = [[F(0.0), F(5.0), F(0.0)]]
    for k in range(n):
        a = 2.0 * math.pi * k / n
        positions.append([F(10.0 * math.cos(a)), F(0.5 * math.sin(3.0 * a)), F(10.0 * math.sin(a))])
    tris = [(0, 1 + (k + 1) % n, 1 + k) for k in range(n)]
    return positions, tris


def book(n):
    positions = [[F(0.0), F(0.0), F(0.0)], [F(0.0), F(0.0), F(1.0)]]
    for k in range(n):
        a = 2.0 * math.pi * k / n
        positions.append([F(4.0 * math.cos(a)), F(4.0 * math.sin(a) + 0.3 * k), F(0.5 + 0.2 * math.sin(2.0 * a))])
    tris = []
    for k in range(n):
        p, q = 2 + k, 2 + (k + 1) % n
        tris.append((0, 1, p))
        tris.append((0, p, q))
        tris.append((1, q, p))
    return positions, tris


def grid(n):
    side = n + 1
    positions = []
    for row in range(side):
        for col in range(side):
            x, z = 3.0 * col, 3.0 * row
            h = 9.0 * math.exp(-((x - 10.0) ** 2 + (z - 14.0) ** 2) / 90.0) + 0.15 * x + 0.05 * x * z / 3.0
            sample = int(round(h * 512.0))
            positions.append([F(3 * col), F(sample) / F(512.0), F(3 * row)])
    tris = []
    for row in range(n):
        for col in range(n):
            v = row * side + col
            tris.append((v, v + n + 2, v + 1))
            tris.append((v, v + n + 1, v + n + 2))
    return positions, tris


def main():
    if len(sys.argv) > 2 and sys.argv[1] in ("fan", "book"):
        positions, tris = (fan if sys.argv[1] == "fan" else book)(int(sys.argv[2]))
    else:
        positions, tris = grid(int(sys.argv[1]) if len(sys.argv) > 1 else 8)

    red = Reducer()
    for i, p in enumerate(positions):
        red.vertices.append(Vertex(p, i))
    normals = []
    for tid, (a, b, c) in enumerate(tris):
        normal = cross_normal(positions[a], positions[b], positions[c])
        normals.append(normal)
        red.add_triangle(a, b, c, normal, tid)
    perm, cmap = red.collapse_order()
    assert not red.vertices and not red.triangles

    print("V", len(positions))
    for p in positions:
        print("v %.9g %.9g %.9g" % (p[0], p[1], p[2]))
    print("T", len(tris))
    for (a, b, c), nm in zip(tris, normals):
        print("t %d %d %d %.9g %.9g %.9g" % (a, b, c, nm[0], nm[1], nm[2]))
    print("P " + " ".join(str(p) for p in perm))
    print("C " + " ".join(str(c) for c in cmap))
    renumbered = [(perm[a], perm[b], perm[c]) for a, b, c in tris]
    for kept in (3, 10, 20, 30, 40, 60, len(positions)):
        out = []
        for a, b, c in renumbered:
            m = (map_vertex(a, kept, cmap), map_vertex(b, kept, cmap), map_vertex(c, kept, cmap))
            if m[0] == m[1] or m[1] == m[2] or m[0] == m[2]:
                continue
            out.extend(m)
        print("L %d %d %s" % (kept, fifo_misses(out), " ".join(str(i) for i in out)))


if __name__ == "__main__":
    main()
