#!/usr/bin/env python3
"""The expected game calls of the three-squad formation move, worked out
from the layout rules alone: three squads of two tanks (radius 3), squad n
at x = 100 and 110, z = 100 + 15 (n - 1); a line move to (500, 0, 500)
facing (500, 0, 600) with spacing 1, no position resolving, speed 5,
argument 7. Prints the calls in the recording game's text form."""
import math
import struct


def f(v):
    """Rounded to single precision, as the client computes."""
    return struct.unpack("f", struct.pack("f", v))[0]


def g(v):
    return "%g" % f(v)


def add(a, b):
    return tuple(f(x + y) for x, y in zip(a, b))


def sub(a, b):
    return tuple(f(x - y) for x, y in zip(a, b))


def mul(a, k):
    return tuple(f(x * k) for x in a)


squads = [[(1, 100.0, 100.0), (2, 110.0, 100.0)],
          [(3, 100.0, 115.0), (4, 110.0, 115.0)],
          [(5, 100.0, 130.0), (6, 110.0, 130.0)]]
radius = 3.0
target = (500.0, 0.0, 500.0)
d = (0.0, 0.0, 100.0)
d = mul(d, f(1.0 / f(math.sqrt(sum(x * x for x in d)))))
heading = math.atan2(d[0], d[2])


def side(dv):
    a = f(1.57)
    c, n = f(math.cos(a)), f(math.sin(a))
    s = (f(dv[0] * c + dv[2] * n), dv[1], f(dv[2] * c - dv[0] * n))
    return mul(s, -1.0) if s[0] < 0 else s


def line(t, dv, radii):
    w = f(sum(f(2.0) * r for r in radii))
    s = side(dv)
    out, acc = [], f(0.0)
    for r in radii:
        acc = f(acc + r)
        out.append(sub(add(t, mul(s, f(w / 2.0))), mul(s, acc)))
        acc = f(acc + r)
    return out


def mean(values):
    return f(sum(values) / len(values))


# Squad footprint of a vehicle squad: (radius + 1) x initial member count.
squad_pos = line(target, d, [f((radius + 1.0) * 2)] * 3)
# Each squad in turn takes the free position nearest its centre.
pool = list(squad_pos)
assigned = []
for sq in squads:
    cx = mean([u[1] for u in sq])
    cz = mean([u[2] for u in sq])
    best = min(range(len(pool)), key=lambda i: (pool[i][0] - cx) ** 2 + (pool[i][2] - cz) ** 2)
    assigned.append(pool[best])
    pool[best] = pool[-1]
    pool.pop()

calls_ids, calls_points, calls_headings, dests = [], [], [], []
for sq, centre in zip(squads, assigned):
    slots = line(centre, d, [f(radius + 1.0)] * len(sq))
    mx = mean([p[0] for p in slots])
    mz = mean([p[2] for p in slots])
    cx = mean([u[1] for u in sq])
    cz = mean([u[2] for u in sq])
    taken = [False] * len(slots)
    mine = []
    # Each member takes the free slot nearest its own place in the squad.
    for uid, ux, uz in sq:
        best = min((i for i in range(len(slots)) if not taken[i]),
                   key=lambda i: ((slots[i][0] - mx) - (ux - cx)) ** 2 + ((slots[i][2] - mz) - (uz - cz)) ** 2)
        taken[best] = True
        mine.append((uid, slots[best]))
    for uid, p in mine:
        calls_ids.append(uid)
        calls_points.append(g(p[0]) + " " + g(p[2]))
        calls_headings.append(g(heading))
    dests.append("SetSquadDestination 3 %d %s %s" % (sq[0][0], g(mine[-1][1][0]), g(mine[-1][1][2])))

for line_text in dests:
    print(line_text)
# Vehicles (path type 1) route on vehicle ground: the group's path type is 1.
print("MoveGroup 3 [%s] [%s] [%s] 5 7 0 1 1" % (",".join(str(i) for i in calls_ids), ";".join(calls_points),
                                              ",".join(calls_headings)))
