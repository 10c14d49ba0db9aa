#!/usr/bin/env python3
"""The shooter's aiming bones and muzzle, modelled with numpy from the rules
of the weapon's visual side: rotations are rows (right, up, forward), a row
vector times the matrix turns it, and turning a matrix about an axis puts
the axis rotation in front (R_axis @ M). Prints the expected rows that
syp_shooter_visuals_test.cpp compares with."""
import numpy as np


def about_y(h):
    c, s = np.cos(h), np.sin(h)
    return np.array([[c, 0, -s], [0, 1, 0], [s, 0, c]])


def about_x(p):
    c, s = np.cos(p), np.sin(p)
    return np.array([[1, 0, 0], [0, c, s], [0, -s, c]])


def hpb(h, p, b):
    sh, ch, sp, cp, sb, cb = np.sin(h), np.cos(h), np.sin(p), np.cos(p), np.sin(b), np.cos(b)
    return np.array([[sp * sh * sb + cb * ch, cp * sb, sp * ch * sb - cb * sh],
                     [sp * cb * sh - ch * sb, cp * cb, sp * cb * ch + sh * sb],
                     [cp * sh, -sp, cp * ch]])


def show(name, m):
    rows = ", ".join("{%.7ff, %.7ff, %.7ff}" % tuple(r) for r in m)
    print("%s: {%s}" % (name, rows))


# Plain aiming: base rotation B, turret heading 0.6, barrel pitch -0.5
# (looking up: a ballistic weapon's barrel never dips below the body's
# pitch), pitch offset 0.25 rad.
base = hpb(0.3, 0.1, 0.2)
h, p, offset = 0.6, -0.5, 0.25
turned = about_y(h) @ base
show("heading child", turned)
show("pitch child, no target", about_x(p) @ turned)
# On a target the barrel keeps the turned heading and bank, pitch -0.55.
pt = -0.55
show("pitch child, on target", hpb(np.arctan2(turned[2, 0], turned[2, 2]), pt, np.arctan2(turned[0, 1], turned[1, 1])))
show("one child", about_x(p + offset) @ turned)

# Smooth aiming: heading bones a, b; pitch bones b, c; unit heading 1.0,
# turret heading 0.6, pitch 0.4 (no limit: a ballistic weapon's is 0 and
# the frame asks -0.4, looking up).
rest = {"a": hpb(0.0, 0.0, 0.1), "b": hpb(0.2, 0.0, 0.0), "c": hpb(0.0, 0.3, 0.0)}
H, t, pp = 1.0, 0.6, -0.4
records = [("a", 0.0, 0.5), ("b", 0.5, 1.0), ("c", 1.0, 0.0)]
for bone, ps, hs in records:
    m = rest[bone]
    if ps != 0:
        m = about_x(pp * ps) @ m
    if hs != 0:
        m = about_y(H + t * hs) @ m
    show("smooth " + bone, m)

# The muzzle for aim heading 1.0 + 0.6 and pitch -0.4, and its forward row
# as a direction: heading 0 along +z growing toward +x, pitch down positive.
a = 1.6
muzzle = about_x(pp) @ about_y(a)
show("muzzle", muzzle)
print("forward", np.array([np.sin(a) * np.cos(pp), -np.sin(pp), np.cos(a) * np.cos(pp)]))


# A model of the project's own (syp_shooter_modelbones_test.cpp): bones
# hull (root), turret (on the hull) and barrel (on the turret); local
# matrices 4 by 4 with the place in row 3, a bone's matrix in the model is
# local @ parent's. The standing-fire ("STFR") pose of each bone:
def local(h, p, b, x, y, z):
    m = np.eye(4)
    m[:3, :3] = hpb(h, p, b)
    m[3, :3] = (x, y, z)
    return m


hull = local(0.3, 0.05, 0.0, 0.0, 1.0, 0.0)
turret = local(0.2, 0.1, 0.15, 0.5, 1.2, -0.3) @ hull
barrel_local = local(0.0, -0.2, 0.0, 0.0, 0.0, 2.0)
# The model stands at (5, 1, 7) turned by hpb(0.4, 0.1, -0.05).
model = local(0.4, 0.1, -0.05, 5.0, 1.0, 7.0)


def show_place(name, v):
    print("%s: {%.7ff, %.7ff, %.7ff}" % ((name,) + tuple(v)))


# Smooth aiming over the turret alone (heading and pitch share 1): unit
# heading 1.0, turret 0.6, pitch -0.4. The turret keeps the place of its
# pose in the model; the barrel follows the aimed turret.
aimed = np.eye(4)
aimed[:3, :3] = about_y(1.0 + 0.6 * 1.0) @ (about_x(-0.4 * 1.0) @ turret[:3, :3])
aimed[3, :3] = (np.append(turret[3, :3], 1.0) @ model)[:3]
show("model turret", aimed[:3, :3])
show_place("model turret place", aimed[3, :3])
show_place("model barrel place", (barrel_local @ aimed)[3, :3])
# Plain aiming on the same model: turret heading 0.6, barrel pitch -0.5, the
# model's rotation as the base.
plain = about_y(0.6) @ model[:3, :3]
show("model heading child", plain)
show("model pitch child", about_x(-0.5) @ plain)
