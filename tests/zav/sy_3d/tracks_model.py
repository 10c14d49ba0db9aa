#!/usr/bin/env python3
"""Independent model of a unit track's per-frame update.

Usage: tracks_model.py PATH RING

PATH: "track capacity sideoffset groundy" then one "x y z" line per frame
(the object's position). The rule: points every 1.5 units, the newest one
provisional at the object, side = (d.z, 0, -d.x), turn value S = side . the
previous side; S < 0 (or S < 0.5 after a turn below 0.6) breaks the track,
S < 0.9 smooths the inner edges of the last points, and the next straight
step smooths once more with strength 1.2. RING, written by the program under
test: "ring count newest pending offset" then per slot "i lx lz rx rz break".
Compares every valid slot within 1e-3 and exits 0 when they agree.
"""
import math
import sys


def sub(a, b):
    return [a[0] - b[0], a[1] - b[1], a[2] - b[2]]


def add(a, b):
    return [a[0] + b[0], a[1] + b[1], a[2] + b[2]]


def mul(a, k):
    return [a[0] * k, a[1] * k, a[2] * k]


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def norm(a):
    n = math.sqrt(dot(a, a))
    return mul(a, 1.0 / n) if n > 0 else a


class Track:
    def __init__(self, cap, side, ground):
        self.cap, self.side, self.ground = cap, side, ground
        self.anchor = [0.0, 0.0, 0.0]
        self.prev_side = [0.0, 0.0, 1.0]
        self.count = self.newest = 0
        self.pending = self.brk = self.corner = False
        self.last_turn = 1.0
        self.offset = 0.0
        self.crud = [0.0, 0.0, 0.0]
        self.pts = [{"L": [0, 0, 0], "R": [0, 0, 0], "dir": [0, 0, 0], "brk": False} for _ in range(cap)]

    def prev(self, i):
        if i > 0:
            return i - 1
        return self.cap - 1 if self.count >= self.cap else 0

    def write(self, i, base, h, d):
        left, right = add(base, h), sub(base, h)
        left[1] = right[1] = self.ground
        self.pts[i] = {"L": left, "R": right, "dir": d, "brk": self.brk}

    def smooth(self, a, b):
        key = "L" if a < 0 else "R"
        cur = self.newest
        for i in range(min(5, self.count - 1)):
            if cur == 0 and self.count < self.cap:
                break
            older = self.cap - 1 if cur == 0 else cur - 1
            q, c = self.pts[older], self.pts[cur]
            if q["brk"]:
                break
            v = dot(q["dir"], sub(c[key], q[key]))
            if i == 0:
                if not v < 0:
                    break
                c[key] = add(c[key], mul(c["dir"], b))
                v = dot(q["dir"], sub(c[key], q[key]))
            if not v < 0:
                break
            q[key] = list(c[key])
            cur = older

    def update(self, p):
        m = math.sqrt(dot(sub(p, self.anchor), sub(p, self.anchor)))
        hd = math.hypot(self.crud[0] - p[0], self.crud[2] - p[2])
        if m >= 1.5:
            self.crud = list(p)
            d = mul(sub(p, self.anchor), 1.0 / m)
            s = norm([d[2], 0.0, -d[0]])
            S = dot(s, self.prev_side)
            self.prev_side = s
            h = mul(s, self.side)
            n = int(m * 0.6666667)
            e = mul(d, 1.5)
            if self.pending:
                self.anchor = add(self.anchor, e)
                self.write(self.newest, self.anchor, h, mul(e, 0.6666667))
                self.pending = False
            for k in range(n):
                if k == n - 1:
                    self.pending = True
                    base = p
                else:
                    self.anchor = add(self.anchor, e)
                    base = self.anchor
                self.brk = False
                if S < 0 or (S < 0.5 and self.last_turn < 0.6):
                    if self.count > 1:
                        self.brk = True
                        self.pts[self.newest]["brk"] = True
                        self.pts[self.prev(self.newest)]["brk"] = True
                elif S < 0.9:
                    if self.count > 1:
                        self.smooth(dot(self.pts[self.prev(self.newest)]["dir"], h), 1.4 - S)
                        self.corner = True
                elif self.corner and self.count > 2:
                    self.smooth(dot(self.pts[self.prev(self.prev(self.newest))]["dir"], h), 1.2)
                    self.corner = False
                self.newest = (self.newest + 1) % self.cap
                self.last_turn = S
                self.count += 1
                if self.count > self.cap:
                    self.count = self.cap
                    self.offset += 0.25
                    while self.offset > 1.0:
                        self.offset -= 1.0
                self.write(self.newest, base, h, mul(e, 0.6666667))
        elif m > 0.01 and hd * hd > 0.01:
            self.crud = list(p)
            d = mul(sub(p, self.anchor), 1.0 / m)
            if self.count > 0:
                self.pending = True
            else:
                self.newest = (self.newest + 1) % self.cap
                self.count = 1
            s = norm([d[2], 0.0, -d[0]])
            self.write(self.newest, p, mul(s, self.side), d)


def main():
    lines = [l.split() for l in open(sys.argv[1]) if l.strip()]
    cap, side, ground = int(lines[0][1]), float(lines[0][2]), float(lines[0][3])
    t = Track(cap, side, ground)
    for l in lines[1:]:
        t.update([float(v) for v in l])
    ring = [l.split() for l in open(sys.argv[2]) if l.strip()]
    head = ring[0]
    got = (int(head[1]), int(head[2]), int(head[3]), float(head[4]))
    want = (t.count, t.newest, int(t.pending), t.offset)
    if got[:3] != want[:3] or abs(got[3] - want[3]) > 1e-6:
        print("ring state differs: got", got, "model", want)
        return 1
    for r in ring[1:]:
        i = int(r[0])
        pt = t.pts[i]
        vals = [float(v) for v in r[1:5]]
        model = [pt["L"][0], pt["L"][2], pt["R"][0], pt["R"][2]]
        if any(abs(a - b) > 1e-3 for a, b in zip(vals, model)) or (int(r[5]) != 0) != pt["brk"]:
            print("slot %d differs: got %s %s model %s %s" % (i, vals, r[5], model, pt["brk"]))
            return 1
    print("ring equals the model: %d points" % t.count)
    return 0


if __name__ == "__main__":
    sys.exit(main())
