"""Independent models of the cloud layers for the sky tests.

generate SETTINGS PARTICLES: the particles a layer's own generator places
  (seed, grouped or lattice distribution, groups' cluster positions) from the
  settings line, compared with the particles the layer wrote (shape u
  excepted: it comes from the C library generator).
shade CASE VERTICES: the vertices one layer's CPU shading gives for the
  camera, sun, shading values, particles and cloud lights of the case file,
  compared with the vertices the layer wrote; the layer's sun occlusion too.
tweaks FILE: reads "sun_tweaks.txt" back as Velm-like text and prints the
  values as name=value lines.

Each compare prints what differs and exits 1, or prints "ok"."""

import math
import sys

import numpy as np


def lcg(aState):
    return (aState * 214013 + 2531011) & 0xFFFFFFFF


def uniform(s):
    return ((s >> 16) & 0x7FFF) / 32768.0


def sign(s):
    return -1.0 if s & 0x10000 else 1.0


def integer(s):
    return (s >> 16) & 0x7FFF


def generate(aSettings, aSun):
    S = aSettings
    state = S["seed"] & 0xFFFFFFFF
    n = S["count"]
    F = S["far"]
    out = []

    def draw():
        nonlocal state
        state = lcg(state)
        return state

    g = -1
    X = Y = Z = 0.0
    start = 0
    lo = hi = 0.0
    proj = lambda x, y, z: aSun[0] * x + aSun[1] * y + aSun[2] * z
    for i in range(n):
        g -= 1
        if S["lattice"]:
            s = draw()
            Y = uniform(s) * S["yspread"] + S["ybase"]
            Z = (1 - 2 * i / n) * F
            X = (1 - 2 * i / math.sqrt(n)) * F
        elif g < 1:
            s1, s2, s3, s4 = draw(), draw(), draw(), draw()
            g = integer(s1) % max(S["groupspread"] + 1, 1) + S["groupbase"]
            Y = uniform(s2) * S["yspread"] + S["ybase"]
            Z = (1 - 2 * uniform(s3)) * F
            X = (1 - 2 * uniform(s4)) * F
            start = i
            lo = hi = proj(X, Y, Z)
        else:
            r = lambda s: uniform(s) * S["spacingspread"] + S["spacingbase"]
            s = [draw() for _ in range(6)]
            X += r(s[1]) * sign(s[0]) * S["sizex"]
            Z += r(s[3]) * sign(s[2]) * S["sizex"]
            Y += r(s[5]) * S["sizez"] * sign(s[4])
            Y = min(max(Y, S["ybase"]), S["ybase"] + S["yspread"])
            p = proj(X, Y, Z)
            lo, hi = min(lo, p), max(hi, p)
        noiseangle = uniform(draw()) * 6.283
        s1, s2 = draw(), draw()
        k = uniform(draw()) * S["sizespread"]
        shapeangle = uniform(draw()) * 6.283
        out.append([X, Y, Z, uniform(s2), uniform(s1), S["sizex"] * (1 + k), S["sizez"] * (1 + k), noiseangle,
                    0.0, shapeangle])
        if not S["lattice"] and (g == 1 or i == n - 1) and i > start and hi - lo > 0.01:
            for j in range(start, i + 1):
                q = out[j]
                q[8] = (proj(q[0], q[1], q[2]) - lo) / max(hi - lo, 1e-5)
    return out


def read_numbers(aPath):
    rows = []
    with open(aPath) as f:
        for line in f:
            line = line.strip()
            if line:
                rows.append(line.split())
    return rows


def compare(aName, aOurs, aTheirs, aTolerance):
    a = np.asarray(aOurs, dtype=np.float64)
    b = np.asarray(aTheirs, dtype=np.float64)
    if a.shape != b.shape:
        print("%s: shapes differ: model %s, layer %s" % (aName, a.shape, b.shape))
        return False
    bad = np.argwhere(np.abs(a - b) > aTolerance * np.maximum(1.0, np.abs(a)))
    if len(bad):
        r, c = bad[0]
        print("%s: row %d column %d: model %r, layer %r (%d differ)" % (aName, r, c, a[r, c], b[r, c], len(bad)))
        return False
    return True


def cmd_generate(aSettingsLine, aParticles):
    keys = ["seed", "count", "lattice", "groupbase", "groupspread", "spacingbase", "spacingspread", "far", "ybase",
            "yspread", "sizex", "sizez", "sizespread", "sunx", "suny", "sunz"]
    values = aSettingsLine.split(",")
    S = {}
    for k, v in zip(keys, values):
        S[k] = float(v) if "." in v else int(v)
    S["lattice"] = bool(S["lattice"])
    model = generate(S, (S["sunx"], S["suny"], S["sunz"]))
    layer = [[float(v) for v in r] for r in read_numbers(aParticles)]
    if not compare("particles", model, layer, 2e-4):
        return 1
    print("ok")
    return 0


def shade(aCase):
    """aCase: dict of camera, sun, shading, settings, particles, lights."""
    c = np.array(aCase["camera"][0:3])
    R, U, f = (np.array(aCase["camera"][k:k + 3]) for k in (3, 6, 9))
    sun = np.array(aCase["sun"])
    light, dark = np.array(aCase["shading"][0:3]), np.array(aCase["shading"][3:6])
    bottom, cluster, sidescale, occexp, opacity = aCase["shading"][6:11]
    F, fadestart, occscale, overview, cap = aCase["settings"]
    S = fadestart * F
    occ = 0.0
    verts = []
    for P in aCase["particles"]:
        x, y, z, nu, nv, su, sv, w, t, alpha0, dist, nangle, clusterpos, sangle = P
        p = np.array([x, y, z])
        d = p - c
        ahead = d.dot(f)
        if ahead <= 0 or dist >= F:
            continue
        fade = 1 - (dist - S) / max(F - S, 1e-4) if dist > S else 1.0
        near = min((ahead - 0.2 * w) / max(0.5 * w, 1e-4), 1.0)
        alpha = min(near * alpha0 * fade * opacity, 1.0)
        if overview:
            alpha = min(alpha, cap)
        if not alpha > 0.001:
            continue
        L = math.sqrt(d.dot(d))
        v = d / L if L > 0 else d
        hx, hz = d[0], d[2]
        if hx * hx + hz * hz > 1e-5:
            hl = math.hypot(hx, hz)
            hx, hz = hx / hl, hz / hl
        else:
            hx = hz = 0.0
        a = math.cos(sangle) * hx + math.sin(sangle) * hz
        b = math.cos(sangle) * hz - math.sin(sangle) * hx
        shape = np.array([max(a, 0), max(b, 0), max(-a, 0), max(-b, 0)])
        shape = shape / (shape.sum() + 1e-7)
        corners = [p - R * w + U * 2 * t, p + R * w + U * 2 * t, p - R * w, p + R * w]
        lights = [0.0] * 4
        for (lx, ly, lz, radius, burn, intensity) in aCase["lights"]:
            for k, weight in enumerate((1, 1, 0.25, 0.25)):
                c0 = corners[0]
                dd = math.sqrt((c0[0] - lx) ** 2 + (c0[2] - lz) ** 2 + (weight * (c0[1] - ly)) ** 2)
                if dd < radius:
                    lights[k] += (1 - dd / radius) * intensity * 255
                    alpha -= (1 - dd / radius) * burn * alpha
        A = int(alpha * 256)
        A = 255 if A >= 256 else A
        if A < 2:
            continue
        if occ < 1 and v.dot(sun) < -0.75:
            n = -f
            direction = -sun
            den = n.dot(direction)
            if den != 0:
                tt = n.dot(d) / den
                q = c + direction * tt
                qx = (q - p).dot(R) / max(w, 1e-4)
                qy = (q - p).dot(U) / max(t, 1e-4) - 1
                e = 1 - qx * qx - qy * qy
                if e > 0:
                    occ = occ + e ** occexp * occscale * alpha * 0.15 * (1 - occ)
        s = v.dot(sun) * 0.4999 + 0.5
        base = (light + (dark - light) * s) * (1 - clusterpos * (1 - cluster))
        side = (sun[2] * hx - sun[0] * hz) * sidescale
        scale = [1 - side, 1 + side, bottom * (1 - side), bottom * (1 + side)]
        noiseu = nu + (math.atan2(hz, hx) + nangle) * 0.15915494
        noisev = nv + v[1] * 0.8
        for k in range(4):
            ch = [min(max(int(base[j] * scale[k] + lights[k]), 0), 255) for j in range(3)]
            verts.append([corners[k][0], corners[k][1], corners[k][2], A, ch[0], ch[1], ch[2],
                          su + (0.25 if k & 1 else 0), sv + (1 if k & 2 else 0), noiseu, noisev, k] + list(shape))
    return verts, occ


def cmd_shade(aCasePath, aVertices):
    rows = read_numbers(aCasePath)
    case = {"lights": [], "particles": []}
    for r in rows:
        values = [float(v) for v in r[1:]]
        if r[0] == "particle":
            case["particles"].append(values)
        elif r[0] == "light":
            case["lights"].append(values)
        else:
            case[r[0]] = values
    model, occ = shade(case)
    layer = read_numbers(aVertices)
    layerocc = float(layer[0][1])
    layerverts = [[float(v) for v in r] for r in layer[1:]]
    # Colour channels and the alpha byte are truncated from floats: one may
    # land on the other side of an integer in single precision.
    ok = len(model) == len(layerverts)
    if not ok:
        print("vertices: model %d, layer %d" % (len(model), len(layerverts)))
    else:
        m, l = np.asarray(model), np.asarray(layerverts)
        bytes_ = [3, 4, 5, 6]
        rest = [k for k in range(m.shape[1]) if k not in bytes_] if len(m) else []
        ok = compare("vertex floats", m[:, rest], l[:, rest], 2e-3) if len(m) else True
        if ok and len(m) and np.abs(m[:, bytes_] - l[:, bytes_]).max() > 1:
            r = np.argwhere(np.abs(m[:, bytes_] - l[:, bytes_]) > 1)[0]
            print("vertex bytes: row %d byte %d: model %r, layer %r" % (r[0], r[1], m[r[0], bytes_[r[1]]],
                                                                        l[r[0], bytes_[r[1]]]))
            ok = False
    if abs(occ - layerocc) > 1e-3 * max(1.0, occ):
        print("occlusion: model %r, layer %r" % (occ, layerocc))
        ok = False
    if ok:
        print("ok %d %r" % (len(model) // 4, occ))
    return 0 if ok else 1


def cmd_tweaks(aPath):
    with open(aPath) as f:
        text = f.read()
    stack = []
    pending = None
    for raw in text.split("\n"):
        line = raw.strip()
        if not line:
            continue
        if line == "{":
            stack.append(pending)
            pending = None
            continue
        if line == "}":
            stack.pop()
            continue
        words = line.split()
        if len(words) == 1:
            pending = words[0]
        elif words[0] == "SunFlareSetup":
            pending = "SunFlareSetup_" + words[1]
        else:
            print("%s=%s" % (".".join(stack + [words[0]]), " ".join(words[1:])))
    if stack:
        print("unbalanced braces")
        return 1
    return 0


def main():
    cmd = sys.argv[1]
    if cmd == "generate":
        return cmd_generate(sys.argv[2], sys.argv[3])
    if cmd == "shade":
        return cmd_shade(sys.argv[2], sys.argv[3])
    if cmd == "tweaks":
        return cmd_tweaks(sys.argv[2])
    print("usage: sky_check.py generate|shade|tweaks ...")
    return 2


if __name__ == "__main__":
    sys.exit(main())
