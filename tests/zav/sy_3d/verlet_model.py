#!/usr/bin/python3
"""Reference model of the wire integrator, written from the behaviour alone.

Usage: verlet_model.py FRAMES FPS
Builds the two scenes of the C++ test (a wire pinned at both ends and one
with a loose end over flat ground at y = 44.5), steps them FRAMES frames of
1/FPS seconds and prints one line per particle: wire index, x, y, z.
All arithmetic is single precision, as in the engine.
"""
import math
import sys

import numpy as np

F = np.float32

SET = dict(iterations=4, gravity=F(-9.82), timestep=F(0.02), mass=F(1.0), stiffness=F(1.0),
           friction=F(0.9), activation=F(0.01), threshold=F(0.000001), passes=4, maxforce=F(200.0),
           invdamp=F(0.99), spring=F(1.0))
GROUND = F(44.5)


def length(v):
    return F(math.sqrt(float(v[0]) * float(v[0]) + float(v[1]) * float(v[1]) + float(v[2]) * float(v[2])))


def len2(v):
    return F(v[0] * v[0] + v[1] * v[1] + v[2] * v[2])


class Wire:
    def __init__(self, points, factors, resolution, default_mass, stiffness, limit):
        self.pos, self.prev, self.mass, self.inv = [], [], [], []
        pts = [np.array(p, dtype=F) for p in points]
        self.add(pts[0], F(factors[0]))
        for s in range(1, len(pts)):
            p, q = pts[s - 1], pts[s]
            seg = length(q - p)
            j = max(int(seg / F(resolution)) - 1, 0)
            sag = np.sqrt(F(j + 2) * F(default_mass)) * (F(1.5) - F(stiffness)) * F(0.025) * seg
            for m in range(1, j + 1):
                t = F(m) / F(j + 1)
                self.add(p + (q - p) * t, F(default_mass))
                u = F(1.0) - F(2.0) * t
                self.prev[-1][1] -= (F(1.0) - u * u) * sag
            self.add(q, F(factors[s]))
        n = len(self.pos)
        mid = (n - 1) // 2
        self.cons = []
        for i in range(1, n):
            rest = max(length(self.pos[i] - self.pos[i - 1]), F(0.001))
            if mid == 0:
                taper = F(1.0)
            elif i - 1 < mid:
                taper = F(1.0) - F(0.2) * F(i - 1) / F(mid)
            else:
                taper = F(1.0) - F(0.2) * F(n - i + 1) / F(mid)
            self.cons.append([i - 1, i, rest / F(stiffness), F(limit) * taper])
        self.pos = [p.copy() for p in self.prev]
        self.free_end = self.inv[0] != 0 or self.inv[-1] != 0
        self.awake, self.rest_count, self.strain = True, 0, 0
        self.force = [np.zeros(3, dtype=F) for _ in self.pos]

    def add(self, p, factor):
        m = SET["mass"] * factor
        self.pos.append(np.array(p, dtype=F))
        self.prev.append(np.array(p, dtype=F))
        self.mass.append(m)
        self.inv.append(F(0.0) if abs(m) < F(0.00001) else F(1.0) / m)

    def step(self, ground):
        g = np.array([0, SET["gravity"], 0], dtype=F)
        for i in range(len(self.pos)):
            self.force[i] = g * self.mass[i]
        dt2 = SET["timestep"] * SET["timestep"]
        for i in range(len(self.pos)):
            new = self.pos[i] + (self.pos[i] - self.prev[i]) * SET["invdamp"] + self.force[i] * dt2
            self.prev[i], self.pos[i] = self.pos[i], new
        if not self.cons:
            return
        if ground and self.free_end:
            self.collide()
        self.relax()
        self.check()

    def collide(self):
        for a, b, _, _ in self.cons:
            h = GROUND + F(0.01)
            for k in (a, b):
                if h > self.pos[k][1]:
                    for c in (0, 2):
                        self.pos[k][c] = self.prev[k][c] + (self.pos[k][c] - self.prev[k][c]) * SET["friction"]
                    self.pos[k][1] = h

    def relax(self):
        for _ in range(SET["iterations"]):
            for a, b, rest, _ in self.cons:
                f = rest * SET["stiffness"]
                d = self.pos[b] - self.pos[a]
                g = f - (f * f - len2(d)) / (F(2.0) * f)
                div = (self.inv[a] + self.inv[b]) * g + F(0.00001)
                corr = d * ((g - f) / div)
                for k, sign in ((a, F(1.0)), (b, F(-1.0))):
                    if self.inv[k] > 0:
                        self.pos[k] = self.pos[k] + (corr * sign) * self.inv[k]
                    else:
                        self.pos[k] = self.prev[k].copy()

    def check(self):
        resting = True
        for i, (a, b, rest, limit) in enumerate(self.cons):
            if resting and i < len(self.pos):
                resting = len2(self.pos[i] - self.prev[i]) <= SET["threshold"]
            d2 = len2(self.pos[a] - self.pos[b])
            strain = rest - (rest * rest - d2) / (F(2.0) * rest)
            r = strain / rest
            if r * r * SET["spring"] * F(0.5) > limit:
                raise SystemExit("the reference scene must not strain")
        if resting:
            self.rest_count += 1
            if self.rest_count >= SET["passes"]:
                self.awake, self.rest_count = False, 0
        else:
            self.rest_count = 0


def main():
    frames, fps = int(sys.argv[1]), float(sys.argv[2])
    wires = [Wire([(0, 50, 0), (10, 50.5, 2), (20, 52, 4)], [0, 1, 0], 1.0, 1.0, 1.0, 4.0),
             Wire([(0, 50, 0), (6, 50, 0)], [0, 2], 0.5, 0.5, 1.02, 4.0)]
    acc = F(0.0)
    dt = min(F(1.0 / fps), F(0.05))
    for _ in range(frames):
        s = dt / SET["timestep"] + acc
        n = int(s)
        acc = s - F(n)
        for w in wires:
            for _ in range(n):
                if w.awake:
                    w.step(ground=True)
    for k, w in enumerate(wires):
        for p in w.pos:
            print(k, repr(float(p[0])), repr(float(p[1])), repr(float(p[2])))


if __name__ == "__main__":
    main()
