"""The starter set's models, made from boxes, prisms and spheres: the sky
dome, two houses with doors, a bridge, rocks, a crate, a fence, a wall and
the three fortifications a perimeter point raises (sandbags, a bunker and a
watchtower).

Each model is written as Wavefront-style text in the game's space (y up,
fronts wound clockwise) and turned into its ".krb" file by zav_objtokrb, the
editor's own KRB writer; the props' collision boxes (their physics model) and
door slots are written beside them from the same sizes, so that what the
navigation and the collision see is what the view shows."""

import math
import os
import subprocess

PROP_SURFACE = "surfaces/props/prop.sur"
SKY_SURFACE = "surfaces/sky.sur"
SURROUND_SURFACE = "surfaces/unlit_tex1_mul_tex2.sur"


class Model:
    def __init__(self):
        self.parts = []  # (bone, surface, textures, [(positions, normal, uvs)])

    def part(self, aBone, someTextures, aSurface=PROP_SURFACE):
        """A new bone; someTextures is one texture name or a list of them, one
        per stage of the surface."""
        locTextures = [someTextures] if isinstance(someTextures, str) else list(someTextures)
        self.parts.append((aBone, aSurface, locTextures, []))

    def face(self, somePoints, someUvs, aNormal=None):
        """A convex polygon; its winding is set from aNormal (or kept)."""
        p = somePoints
        e1 = [p[1][i] - p[0][i] for i in range(3)]
        e2 = [p[2][i] - p[0][i] for i in range(3)]
        n = [e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]]
        if aNormal is not None and sum(n[i] * aNormal[i] for i in range(3)) < 0:
            p, someUvs = p[::-1], someUvs[::-1]
            n = [-c for c in n]
        locLength = math.sqrt(sum(c * c for c in n)) or 1.0
        n = aNormal if aNormal is not None else [c / locLength for c in n]
        self.parts[-1][3].append((p, n, someUvs))

    def box(self, x0, y0, z0, x1, y1, z1, aRepeat=2.0, aSkipBottom=True):
        """An axis-aligned box; textures repeat every aRepeat units."""
        r = aRepeat
        sides = [
            ([(x0, y0, z0), (x1, y0, z0), (x1, y1, z0), (x0, y1, z0)], (0, 0, -1), (x0, x1, y0, y1)),
            ([(x1, y0, z1), (x0, y0, z1), (x0, y1, z1), (x1, y1, z1)], (0, 0, 1), (x1, x0, y0, y1)),
            ([(x0, y0, z1), (x0, y0, z0), (x0, y1, z0), (x0, y1, z1)], (-1, 0, 0), (z1, z0, y0, y1)),
            ([(x1, y0, z0), (x1, y0, z1), (x1, y1, z1), (x1, y1, z0)], (1, 0, 0), (z0, z1, y0, y1)),
            ([(x0, y1, z0), (x1, y1, z0), (x1, y1, z1), (x0, y1, z1)], (0, 1, 0), (x0, x1, z0, z1)),
        ]
        if not aSkipBottom:
            sides.append(([(x0, y0, z1), (x1, y0, z1), (x1, y0, z0), (x0, y0, z0)], (0, -1, 0), (x0, x1, z1, z0)))
        for locPoints, locNormal, (a0, a1, b0, b1) in sides:
            uvs = [(a0 / r, -b0 / r), (a1 / r, -b0 / r), (a1 / r, -b1 / r), (a0 / r, -b1 / r)]
            self.face(locPoints, uvs, locNormal)

    def gable(self, x0, x1, z0, z1, y0, aRise, anOverhang=0.4, aRepeat=2.0):
        """A gable roof over x0..x1 by z0..z1, its ridge along x."""
        r = aRepeat
        zm = (z0 + z1) / 2.0
        y1 = y0 + aRise
        xa, xb, za, zb = x0 - anOverhang, x1 + anOverhang, z0 - anOverhang, z1 + anOverhang
        locSlope = math.hypot(zm - za, aRise)
        for locZ, locSign in ((za, -1), (zb, 1)):
            n = (0, (zm - za) / locSlope, locSign * aRise / locSlope)
            pts = [(xa, y0, locZ), (xb, y0, locZ), (xb, y1, zm), (xa, y1, zm)]
            self.face(pts, [(xa / r, 0), (xb / r, 0), (xb / r, locSlope / r), (xa / r, locSlope / r)], n)
        for locX, locSign in ((x0, -1), (x1, 1)):
            pts = [(locX, y0, z0), (locX, y0, z1), (locX, y1, zm)]
            self.face(pts, [(z0 / r, 0), (z1 / r, 0), (zm / r, -aRise / r)], (locSign, 0, 0))

    def sphere(self, aRadius, aRows, aColumns, anInward=False, aSquash=(1.0, 1.0, 1.0), aJitter=None):
        """A UV sphere (v 0 at the top), outward or seen from inside."""
        def point(i, j):
            t = math.pi * i / aRows
            f = 2 * math.pi * (j % aColumns) / aColumns
            k = aJitter(i, j % aColumns) if aJitter and 0 < i < aRows else 1.0
            return (aRadius * k * aSquash[0] * math.sin(t) * math.cos(f), aRadius * k * aSquash[1] * math.cos(t),
                    aRadius * k * aSquash[2] * math.sin(t) * math.sin(f))
        for i in range(aRows):
            for j in range(aColumns):
                pts = [point(i, j), point(i, j + 1), point(i + 1, j + 1), point(i + 1, j)]
                uvs = [(j / aColumns, i / aRows), ((j + 1) / aColumns, i / aRows),
                       ((j + 1) / aColumns, (i + 1) / aRows), (j / aColumns, (i + 1) / aRows)]
                c = [sum(p[k] for p in pts) / 4 for k in range(3)]
                length = math.sqrt(sum(x * x for x in c)) or 1.0
                n = [(-x if anInward else x) / length for x in c]
                if i == 0:
                    pts, uvs = pts[1:], uvs[1:]
                elif i == aRows - 1:
                    pts, uvs = pts[:3], uvs[:3]
                self.face(pts, uvs, n)

    def obj(self):
        lines = ["# written by the starter set's models.py"]
        v = vt = vn = 0
        for locBone, locSurface, locTextures, locFaces in self.parts:
            lines.append("g %s" % locBone)
            lines.append("usemtl %s %s" % (locSurface, " ".join(locTextures)))
            for pts, n, uvs in locFaces:
                corners = []
                for p, uv in zip(pts, uvs):
                    lines.append("v %.4f %.4f %.4f" % p)
                    lines.append("vt %.4f %.4f" % uv)
                    v += 1
                    vt += 1
                    corners.append("%d/%d/%d" % (v, vt, vn + 1))
                lines.append("vn %.4f %.4f %.4f" % tuple(n))
                vn += 1
                lines.append("f " + " ".join(corners))
        return "\n".join(lines) + "\n"


class Hull:
    """The collision boxes of a prop (centres and half sizes)."""

    def __init__(self):
        self.boxes = []

    def add(self, x0, y0, z0, x1, y1, z1, aCutting=0):
        self.boxes.append(((x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2,
                           (x1 - x0) / 2, (y1 - y0) / 2, (z1 - z0) / 2, aCutting))

    def velm(self, aName):
        out = ["// The collision and pathing boxes of %s (centres and half sizes)." % aName,
               "INCLUDE physics/types.velmtype", "", "BodyList myRigidBodies", "{", "\tBody Body(0)", "\t{",
               "\t\tmyName \"%s\"" % aName, "\t\tmyHasPathing 1", "\t\tmyElements", "\t\t{"]
        for i, (x, y, z, ex, ey, ez, locCutting) in enumerate(self.boxes):
            out += ["\t\t\tElement Element(%d)" % i, "\t\t\t{", "\t\t\t\tmyType 0",
                    "\t\t\t\tmyPos", "\t\t\t\t{", "\t\t\t\t\tmyX %g" % x, "\t\t\t\t\tmyY %g" % y,
                    "\t\t\t\t\tmyZ %g" % z, "\t\t\t\t}", "\t\t\t\tmyExtents", "\t\t\t\t{", "\t\t\t\t\tmyX %g" % ex,
                    "\t\t\t\t\tmyY %g" % ey, "\t\t\t\t\tmyZ %g" % ez, "\t\t\t\t}", "\t\t\t\tmyPathingHullFlag 1",
                    "\t\t\t\tmyIsCutting %d" % locCutting, "\t\t\t}"]
        return "\n".join(out + ["\t\t}", "\t}", "}"]) + "\n"


def slots(aName, someDoors):
    """A slot file with a door null object at each (x, z); CR LF lines."""
    out = ["LoadScene %s" % aName]
    for x, z in someDoors:
        out += ["AddNullObject Door", "Key %g 0 0" % x, "Key 0 0 0", "Key %g 0 0" % z] + ["Key 0 0 0"] * 3
    return ("\r\n".join(out) + "\r\n").encode("ascii")


def house(aWidth, aDepth, aHeight, aRise, someDoors, aWallTexture):
    m = Model()
    h = Hull()
    x0, x1, z0, z1 = -aWidth / 2, aWidth / 2, -aDepth / 2, aDepth / 2
    m.part("walls", aWallTexture)
    m.box(x0, 0, z0, x1, aHeight, z1)
    m.part("roof", "props/textures/rooftiles")
    m.gable(x0, x1, z0, z1, aHeight, aRise)
    m.part("doors", "props/textures/door")
    for dx in someDoors:
        # A door in the front wall (z0), standing just proud of it.
        m.face([(dx - 0.7, 0, z0 - 0.02), (dx + 0.7, 0, z0 - 0.02), (dx + 0.7, 2.2, z0 - 0.02), (dx - 0.7, 2.2, z0 - 0.02)],
               [(0, 1), (1, 1), (1, 0), (0, 0)], (0, 0, -1))
    h.add(x0, 0, z0, x1, aHeight + aRise, z1, 1)
    return m, h, [(dx, z0 - 1.5) for dx in someDoors]


def bridge():
    m = Model()
    h = Hull()
    m.part("deck", "props/textures/timber")
    m.box(-20, 2.4, -4, 20, 3.0, 4, 2.0, False)
    m.part("rails", "props/textures/timber")
    for z in (-4, 3.8):
        m.box(-20, 3.0, z, 20, 4.1, z + 0.2)
    m.part("piers", "props/textures/stone")
    for x in (-12, 0, 12):
        m.box(x - 0.8, -4, -3.5, x + 0.8, 2.4, 3.5)
    h.add(-20, 2.4, -4, 20, 3.0, 4)
    return m, h


def rock(aRadius, aSeed):
    m = Model()
    h = Hull()
    m.part("rock", "props/textures/stone")

    def bumps(i, j):
        return 0.8 + 0.35 * abs(math.sin(aSeed * 12.9898 + i * 78.233 + j * 37.719) * 43758.5453 % 1.0)
    m.sphere(aRadius, 6, 10, False, (1.0, 0.6, 0.85), bumps)
    h.add(-aRadius * 0.8, 0, -aRadius * 0.7, aRadius * 0.8, aRadius * 0.6, aRadius * 0.7)
    return m, h


def crate():
    m = Model()
    h = Hull()
    m.part("crate", "props/textures/crate")
    m.box(-0.75, 0, -0.75, 0.75, 1.5, 0.75, 1.5)
    h.add(-0.75, 0, -0.75, 0.75, 1.5, 0.75)
    return m, h


def fence():
    m = Model()
    h = Hull()
    m.part("fence", "props/textures/timber")
    for x in (-2.0, 0.0, 2.0):
        m.box(x - 0.08, 0, -0.08, x + 0.08, 1.2, 0.08, 1.0)
    for y in (0.45, 0.95):
        m.box(-2.0, y, -0.04, 2.0, y + 0.14, 0.04, 1.0)
    h.add(-2.0, 0, -0.1, 2.0, 1.2, 0.1)
    return m, h


def wall():
    m = Model()
    h = Hull()
    m.part("wall", "props/textures/stone")
    m.box(-3.0, 0, -0.3, 3.0, 1.8, 0.3, 2.0)
    h.add(-3.0, 0, -0.3, 3.0, 1.8, 0.3, 1)
    return m, h


def sandbag_nest():
    """A ring of sandbags, chest high, open at the back (+z): the first
    level of a perimeter point's fortifications."""
    m = Model()
    m.part("sandbags", "props/textures/plaster")
    n, r = 10, 2.6
    for k in range(n):
        a0, a1 = math.pi * (0.2 + 1.6 * k / n), math.pi * (0.2 + 1.6 * (k + 1) / n)
        for locIn, locOut, y0, y1 in ((r - 0.45, r + 0.45, 0.0, 0.6), (r - 0.35, r + 0.35, 0.6, 1.15)):
            p = [(locIn * math.sin(a), locOut * math.sin(a), locIn * math.cos(a), locOut * math.cos(a)) for a in (a0, a1)]
            (ix0, ox0, iz0, oz0), (ix1, ox1, iz1, oz1) = p
            am = (a0 + a1) / 2
            m.face([(ox0, y0, -oz0), (ox1, y0, -oz1), (ox1, y1, -oz1), (ox0, y1, -oz0)],
                   [(0, 1), (1, 1), (1, 0), (0, 0)], (math.sin(am), 0, -math.cos(am)))
            m.face([(ix1, y0, -iz1), (ix0, y0, -iz0), (ix0, y1, -iz0), (ix1, y1, -iz1)],
                   [(0, 1), (1, 1), (1, 0), (0, 0)], (-math.sin(am), 0, math.cos(am)))
            m.face([(ix0, y1, -iz0), (ox0, y1, -oz0), (ox1, y1, -oz1), (ix1, y1, -iz1)],
                   [(0, 0), (0, 1), (1, 1), (1, 0)], (0, 1, 0))
    return m


def bunker():
    """A low concrete bunker with a firing slit in its front (-z) and a flat
    roof: the second level."""
    m = Model()
    m.part("walls", "props/textures/stone")
    m.box(-3.5, 0, -3.0, 3.5, 1.1, 3.0)
    m.box(-3.5, 1.1, 2.2, 3.5, 1.6, 3.0)
    m.box(-3.5, 1.1, -3.0, -2.5, 1.6, 2.2)
    m.box(2.5, 1.1, -3.0, 3.5, 1.6, 2.2)
    m.part("roof", "props/textures/stone")
    m.box(-3.8, 1.6, -3.3, 3.8, 2.2, 3.3, 2.0, False)
    return m


def watchtower():
    """A timber tower on four legs with a railed platform and a roof: the
    third level, seen from afar."""
    m = Model()
    m.part("legs", "props/textures/timber")
    for x in (-1.6, 1.6):
        for z in (-1.6, 1.6):
            m.box(x - 0.15, 0, z - 0.15, x + 0.15, 6.0, z + 0.15, 1.0)
    m.part("platform", "props/textures/timber")
    m.box(-2.0, 6.0, -2.0, 2.0, 6.3, 2.0, 2.0, False)
    for z in (-2.0, 1.85):
        m.box(-2.0, 6.3, z, 2.0, 7.3, z + 0.15, 1.0)
    for x in (-2.0, 1.85):
        m.box(x, 6.3, -1.85, x + 0.15, 7.3, 1.85, 1.0)
    m.part("roof", "props/textures/rooftiles")
    m.gable(-2.0, 2.0, -2.0, 2.0, 8.6, 1.0, 0.3)
    for x in (-1.9, 1.75):
        for z in (-1.9, 1.75):
            m.box(x, 7.3, z, x + 0.15, 8.6, z + 0.15, 1.0)
    return m


def arrow(aTexture="props/textures/marker"):
    """The marker the editor shows over a prop that needs attention: an arrow
    pointing down at it (red for a model outside the allowed folders, yellow
    for a dummy model)."""
    m = Model()
    m.part("arrow", aTexture)
    m.box(-0.15, 1.0, -0.15, 0.15, 2.5, 0.15, 1.0, False)
    for locSign in (-1, 1):
        m.face([(-0.6, 1.0, 0), (0.6, 1.0, 0), (0, 0, 0)], [(0, 0), (1, 0), (0.5, 1)], (0, 0, locSign))
    return m


def stump(aTexture):
    """What is left of a felled tree: a short eight-sided trunk with its cut
    face on top."""
    m = Model()
    m.part("stump", aTexture)
    n, r, h = 8, 0.35, 0.6
    ring = [(r * math.cos(2 * math.pi * k / n), r * math.sin(2 * math.pi * k / n)) for k in range(n)]
    for k in range(n):
        (x0, z0), (x1, z1) = ring[k], ring[(k + 1) % n]
        mid = math.atan2((z0 + z1) / 2, (x0 + x1) / 2)
        m.face([(x0, 0, z0), (x0, h, z0), (x1, h, z1), (x1, 0, z1)],
               [(k / n, 1), (k / n, 0), ((k + 1) / n, 0), ((k + 1) / n, 1)], (math.cos(mid), 0, math.sin(mid)))
    m.face([(x, h, z) for x, z in reversed(ring)], [(0.5 + x, 0.5 + z) for x, z in reversed(ring)], (0, 1, 0))
    return m


def sky(aName):
    m = Model()
    # Far enough that the camera stays inside wherever the environment
    # moves the dome with it.
    m.part("skydome", "sky/sky_" + aName, SKY_SURFACE)
    m.sphere(30000.0, 16, 32, True)
    return m


def surround(aSlot):
    """A flat 1536 x 1536 grid (in the tile's own coordinates) that the
    surround editor shapes from its height map; one file per slot, so that
    each slot's mesh is its own. Its colour texture spans the tile; the
    surface repeats the detail texture over it."""
    m = Model()
    m.part("surround", ["textures/ground/default_tile", "textures/ground/grass_detail"], SURROUND_SURFACE)
    n = 32
    step = 1536.0 / n
    for i in range(n):
        for j in range(n):
            x0, x1, z0, z1 = j * step, (j + 1) * step, i * step, (i + 1) * step
            m.face([(x0, 0, z0), (x0, 0, z1), (x1, 0, z1), (x1, 0, z0)],
                   [(x0 / 1536, z0 / 1536), (x0 / 1536, z1 / 1536), (x1 / 1536, z1 / 1536), (x1 / 1536, z0 / 1536)],
                   (0, 1, 0))
    return m


def make(w, aScratch, anObjToKrb):
    locModels = {"sky/skydome_%s" % n: (sky(n), None, None) for n in ("clearday", "overcastevening")}
    locModels["props/dummy/dummyArrow/arrow"] = (arrow(), None, None)
    locModels["props/dummy/dummyArrow/arrow_yellow"] = (arrow("props/textures/marker_yellow"), None, None)
    locModels["trees/stumps/stump"] = (stump("trees/textures/bark"), None, None)
    locModels["trees/stumps/stump_burned"] = (stump("trees/textures/bark_burned"), None, None)
    for locColumn in (1, 2, 3):
        for locRow in (1, 2, 3):
            if (locColumn, locRow) != (2, 2):
                locName = "surround/surround_%dx%d" % (locColumn, locRow)
                locModels[locName] = (surround(locName), None, None)
    small, small_hull, small_doors = house(6.0, 8.0, 3.2, 2.2, [0.0], "props/textures/plaster")
    large, large_hull, large_doors = house(10.0, 12.0, 5.5, 3.0, [-2.5, 2.5], "props/textures/timber")
    locModels["props/buildings/house_small"] = (small, small_hull, small_doors)
    locModels["props/buildings/house_large"] = (large, large_hull, large_doors)
    for locName, (m, hl) in {"props/bridges/bridge_wood": bridge(), "props/nature/rock_small": rock(1.2, 1),
                             "props/nature/rock_large": rock(3.5, 2), "props/misc/crate": crate(),
                             "props/misc/fence": fence(), "props/misc/wall_stone": wall()}.items():
        locModels[locName] = (m, hl, None)
    # The units a perimeter point's fortifications spawn (agents, no props).
    for locName, m in {"units/fortifications/sandbag_nest": sandbag_nest(), "units/fortifications/bunker": bunker(),
                       "units/fortifications/watchtower": watchtower()}.items():
        locModels[locName] = (m, None, None)
    for locName, (m, hl, locDoors) in locModels.items():
        locObj = os.path.join(aScratch, os.path.basename(locName) + ".obj")
        with open(locObj, "w", encoding="ascii") as f:
            f.write(m.obj())
        locTarget = w.path(locName + ".krb")
        os.makedirs(os.path.dirname(locTarget), exist_ok=True)
        locRun = subprocess.run([anObjToKrb, locObj, locTarget + ".new"], stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, text=True)
        if locRun.returncode != 0:
            raise SystemExit("starter data: %s.krb was not written:\n%s" % (locName, locRun.stdout))
        with open(locTarget + ".new", "rb") as f:
            locBytes = f.read()
        os.remove(locTarget + ".new")
        w.write(locName + ".krb", locBytes)
        locBase = os.path.basename(locName)
        if hl is not None:
            w.write("physics/%s.velm" % locBase, hl.velm(locBase))
        if locDoors is not None:
            w.write("slots/%s.slot" % locBase, slots(locBase, locDoors))
