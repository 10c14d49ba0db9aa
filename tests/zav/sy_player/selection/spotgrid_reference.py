#!/usr/bin/python3
"""A numpy model of the player's spot grid (the map's cover positions) for
the formation's snap.

It makes a scene (spots and rounds of positions for units), snaps every round
by a plain pass over all spots (no cells), and prints the scene and the
expected answers:
  spot X Z OK                 a spot to add; OK 0 when it lies outside the grid
  round RADIUS                starts a round of snapping
  pos ID X Y Z                unit id and the position given for it
  want X Y Z FLAG             the position afterwards and its snapped flag
  any B                       whether any position of the round was snapped
  held ID X Z                 after the round: the spot the unit holds
  free ID                     after the round: the unit holds none
Distances are worked in float32 like the program's.
"""
import numpy as np

CELL = np.float32(24.0)
SIDE = 64
rng = np.random.default_rng(8911)

spots = []      # (x, z) of the spots accepted
lines = []


def add_spot(x, z):
    x, z = np.float32(x), np.float32(z)
    # Cells are the truncated x / 24 and z / 24: from -24 (open) to 1536.
    ok = -CELL < x < CELL * SIDE and -CELL < z < CELL * SIDE
    lines.append("spot %.9g %.9g %d" % (x, z, ok))
    if ok:
        spots.append((x, z))


# Hand-made spots: one near the origin corner, one near the far corner, one
# exactly 20 from a probe point, one in the first cell's truncated reach
# below 0, one outside the grid.
add_spot(1.0, 1.0)
add_spot(1530.0, 1530.0)
add_spot(700.0, 700.0)
add_spot(-0.5, 10.0)
add_spot(10.0, 1536.0)
# A dense patch where units compete for the spots, and a scattered field.
for x, z in rng.uniform(300.0, 360.0, size=(40, 2)):
    add_spot(x, z)
for x, z in rng.uniform(0.0, 1536.0, size=(400, 2)):
    add_spot(x, z)

sx = np.array([s[0] for s in spots], dtype=np.float32)
sz = np.array([s[1] for s in spots], dtype=np.float32)
holder = np.full(len(spots), -1)
held = {}


def snap_round(radius, units):
    radius = np.float32(radius)
    lines.append("round %.9g" % radius)
    for uid, (x, y, z) in units:
        lines.append("pos %d %.9g %.9g %.9g" % (uid, x, y, z))
    anyflag = 0
    for uid, (x, y, z) in units:
        x, y, z = np.float32(x), np.float32(y), np.float32(z)
        if uid in held:
            holder[held.pop(uid)] = -1
        dx = sx - x
        dz = sz - z
        d = dx * dx + dz * dz
        free = (holder < 0) & (d < radius * radius)
        if not free.any():
            lines.append("want %.9g %.9g %.9g 0" % (x, y, z))
            continue
        k = int(np.flatnonzero(free)[np.argmin(d[free])])
        holder[k] = uid
        held[uid] = k
        anyflag = 1
        lines.append("want %.9g 0 %.9g 1" % (sx[k], sz[k]))
    lines.append("any %d" % anyflag)
    for uid, _ in units:
        if uid in held:
            lines.append("held %d %.9g %.9g" % (uid, sx[held[uid]], sz[held[uid]]))
        else:
            lines.append("free %d" % uid)


# Round 1: the corners from outside the grid, a point exactly 20 from a spot,
# nine units crowding the patch, and scattered units.
r1 = [(3, (-5.0, 2.0, -5.0)), (4, (1540.0, 0.0, 1541.0)), (5, (700.0, 0.0, 720.0))]
for i, (x, z) in enumerate(rng.uniform(320.0, 340.0, size=(9, 2))):
    r1.append((10 + i, (x, 7.5, z)))
for i, (x, z) in enumerate(rng.uniform(0.0, 1536.0, size=(30, 2))):
    r1.append((40 + i, (x, 1.0, z)))
snap_round(20.0, r1)
# Round 2: the crowd moves a little (each lets its spot go first), a wider
# radius; units 3 and 4 move far off and give their spots up.
r2 = [(3, (900.0, 0.0, -300.0)), (4, (-300.0, 0.0, 900.0))]
for i, (x, z) in enumerate(rng.uniform(318.0, 345.0, size=(9, 2))):
    r2.append((10 + i, (x, 0.0, z)))
snap_round(30.0, r2)
# Round 3: a radius of 0 snaps nothing and only frees the spots.
snap_round(0.0, [(10, (330.0, 0.0, 330.0))])

print("\n".join(lines))
