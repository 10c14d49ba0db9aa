"""An independent model of a sub-group's spread around a target unit.

Each input line (file of the first argument) is
  tx tz px pz dx dz pathtype mx1 mz1 mx2 mz2 ...
(target unit position, the given target position, the direction, the members'
mover path type and the members' positions, all at height 0). Each output
line lists the members in the order they are sent, as "index:x,z" with the
place each is sent to.

Places: the server's line formation, a line across the direction through the
given target position, neighbours the spacing apart (4 for path type 0, 20
for 3, 10 otherwise), entry i at (i - (n - 1) / 2) * spacing along (-dz, dx)
of the normalised direction. Assignment: n times, the free place nearest the
target unit (first on ties) is taken, and the nearest member not yet sent
(first on ties) is sent there; squared distances, initial best 9999999.
The cases avoid near-ties, so double precision gives the float answers.
"""
import math
import sys


def f32(value):
    return float(value)


def spacing(path_type):
    return f32(4.0) if path_type == 0 else f32(20.0) if path_type == 3 else f32(10.0)


def places(n, px, pz, dx, dz, space):
    length = math.sqrt(dx * dx + dz * dz)
    ax, az = (f32(-dz) / length, f32(dx) / length) if length > 0 else (f32(1), f32(0))
    out = []
    for i in range(n):
        off = (f32(i) - f32(n - 1) * f32(0.5)) * space
        out.append((f32(px) + off * ax, f32(pz) + off * az))
    return out


def nearest(points, taken, to):
    best, best_d = -1, f32(9999999.0)
    for i, (x, z) in enumerate(points):
        if taken[i]:
            continue
        d = (x - to[0]) * (x - to[0]) + (z - to[1]) * (z - to[1])
        if d < best_d:
            best, best_d = i, d
    return best


def spread(values):
    tx, tz, px, pz, dx, dz, path_type = values[:7]
    members = [(f32(values[i]), f32(values[i + 1])) for i in range(7, len(values), 2)]
    spots = places(len(members), px, pz, dx, dz, spacing(int(path_type)))
    taken, sent, order = [False] * len(spots), [False] * len(members), []
    for _ in members:
        p = nearest(spots, taken, (f32(tx), f32(tz)))
        taken[p] = True
        m = nearest(members, sent, spots[p])
        sent[m] = True
        order.append("%d:%.6g,%.6g" % (m, spots[p][0], spots[p][1]))
    return " ".join(order)


if __name__ == "__main__":
    with open(sys.argv[1]) as lines:
        for line in lines:
            if line.strip():
                print(spread([float(v) for v in line.split()]))
