#!/usr/bin/python3
"""An independent model of the mesh LOD generator: the progressive-mesh edge
collapse (Melax's, with the generator's cost rules), the permutation and
collapse map, and the levels, written from the written rules alone. Every
float operation is a single-precision one (numpy float32), in the order the
rules give, and the cheapest vertex is found by a plain scan of the list.

Input (argument 1): lines "v <x> <y> <z>" (hexadecimal floats), "t <a> <b> <c>",
"f <fraction>" (up to five, hexadecimal floats).
Output: "perm ...", "map ...", then per level "level <first vertex>
<vertex count> <first index> <index count>", "verts <input ids>",
"indices <indices>".
"""
import sys

import numpy as np

F = np.float32


def cross(p0, p1, p2):
    a = [p1[i] - p0[i] for i in range(3)]
    b = [p2[i] - p0[i] for i in range(3)]
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


class Vertex:
    def __init__(self, position, vid):
        self.position = position
        self.id = vid
        self.neighbours = []
        self.faces = []
        self.cost = F(0)
        self.target = None


class Triangle:
    def __init__(self, verts):
        self.v = list(verts)
        c = cross(*[x.position for x in self.v])
        length = np.sqrt(dot(c, c) + F(1e-30))
        self.normal = [c[i] / length for i in range(3)]

    def has(self, vertex):
        return vertex in self.v


def add_unique(lst, item):
    if item not in lst:
        lst.append(item)


def remove(lst, item):
    if item in lst:
        lst.remove(item)  # the first, keeping the order of the others


class Model:
    def __init__(self, positions, triangles):
        self.vertices = [Vertex(p, i) for i, p in enumerate(positions)]
        self.all = list(self.vertices)
        for t in triangles:
            if t[0] == t[1] or t[1] == t[2] or t[0] == t[2]:
                continue
            tri = Triangle([self.all[i] for i in t])
            for i in range(3):
                tri.v[i].faces.append(tri)
                for j in range(3):
                    if i != j:
                        add_unique(tri.v[i].neighbours, tri.v[j])

    def edge_cost(self, u, v):
        sides = [f for f in u.faces if f.has(v)]
        if not u.faces or not sides:
            return F(1.0)
        border = any(sum(1 for f in u.faces if f.has(n)) == 1 for n in u.neighbours)
        if border or len(sides) == 1:
            curvature = F(1.0)
        else:
            values = []
            for f in u.faces:
                least = F(1.0)
                for s in sides:
                    value = (F(1.0) - dot(f.normal, s.normal)) * F(0.5)
                    least = min(least, value)
                values.append(least)
            curvature = max(values)
        d = [v.position[i] - u.position[i] for i in range(3)]
        return curvature * np.sqrt(dot(d, d))

    def compute_cost(self, u):
        u.target = None
        if not u.neighbours:
            u.cost = F(-0.01)
            return
        u.cost = F(1000000.0)
        for v in u.neighbours:
            c = self.edge_cost(u, v)
            if c < u.cost:
                u.cost = c
                u.target = v

    def remove_if_non_neighbour(self, a, b):
        if b not in a.neighbours:
            return
        if any(f.has(b) for f in a.faces):
            return
        a.neighbours.remove(b)

    def delete_triangle(self, t):
        for x in t.v:
            remove(x.faces, t)
        for i in range(3):
            i2 = (i + 1) % 3
            self.remove_if_non_neighbour(t.v[i], t.v[i2])
            self.remove_if_non_neighbour(t.v[i2], t.v[i])

    def replace_vertex(self, t, old, new):
        t.v[t.v.index(old)] = new
        remove(old.faces, t)
        new.faces.append(t)
        for x in list(t.v):
            self.remove_if_non_neighbour(old, x)
            self.remove_if_non_neighbour(x, old)
        for i in range(3):
            for j in range(3):
                if i != j:
                    add_unique(t.v[i].neighbours, t.v[j])
        c = cross(*[x.position for x in t.v])
        length = np.sqrt(dot(c, c))
        if length != F(0):
            t.normal = [c[i] / length for i in range(3)]

    def remove_vertex(self, u):
        while u.neighbours:
            n = u.neighbours[0]
            remove(n.neighbours, u)
            u.neighbours.pop(0)
        self.vertices.remove(u)

    def collapse(self, u, v):
        remembered = list(u.neighbours)
        if v is None:
            for f in reversed(list(u.faces)):
                self.delete_triangle(f)
        else:
            for f in reversed(list(u.faces)):
                if f.has(v):
                    self.delete_triangle(f)
            for f in reversed(list(u.faces)):
                self.replace_vertex(f, u, v)
        self.remove_vertex(u)
        for n in remembered:
            self.compute_cost(n)

    def run(self):
        for v in self.vertices:
            self.compute_cost(v)
        n_all = len(self.all)
        perm = [0] * n_all
        cmap = [0] * n_all
        while self.vertices:
            m = self.vertices[0]
            for v in self.vertices:
                if v.cost < m.cost:
                    m = v
            n = len(self.vertices)
            perm[m.id] = n - 1
            cmap[n - 1] = m.target.id if m.target is not None else -1
            self.collapse(m, m.target)
        cmap = [0 if x == -1 else perm[x] for x in cmap]
        return perm, cmap


def main():
    positions, triangles, fractions = [], [], []
    with open(sys.argv[1]) as f:
        for line in f:
            parts = line.split()
            if not parts:
                continue
            if parts[0] == "v":
                positions.append([F(float.fromhex(x)) for x in parts[1:4]])
            elif parts[0] == "t":
                triangles.append([int(x) for x in parts[1:4]])
            elif parts[0] == "f":
                fractions.append(F(float.fromhex(parts[1])))
    perm, cmap = Model(positions, triangles).run()
    n = len(positions)
    tris = [[perm[i] for i in t] for t in triangles]
    print("perm", *perm)
    print("map", *cmap)
    first_vertex, first_index = 0, 0
    for fraction in fractions:
        budget = max(3, min(n, int(float(fraction) * n)))
        used, order, indices = {}, [], []
        for t in tris:
            mapped = []
            for a in t:
                while a >= budget:
                    a = cmap[a]
                mapped.append(a)
            if mapped[0] == mapped[1] or mapped[1] == mapped[2] or mapped[0] == mapped[2]:
                continue
            for a in mapped:
                if a not in used:
                    used[a] = len(order)
                    order.append(a)
                indices.append(used[a] + first_vertex)
        inverse = {p: i for i, p in enumerate(perm)}
        print("level", first_vertex, len(order), first_index, len(indices))
        print("verts", *[inverse[a] for a in order])
        print("indices", *indices)
        first_vertex += len(order)
        first_index += len(indices)


if __name__ == "__main__":
    main()
