# An independent model of the surround height map, in numpy float32:
#   band <surround.raw> <map.raw> <length> <result.raw>
#     the map pasted mirrored into the centre, then the transition band;
#     prints "ok" when the result file equals the model, else the mismatches.
#   heights <heightmap.raw> <points.txt> <out.txt>
#     the interpolated surround height (x 512 scale) of each "x z px pz" line.
import sys
import numpy as np

SIDE = 1539
TILE = 513
F = np.float32


def load(path, side):
    return np.fromfile(path, dtype="<u2").reshape(side, side)


def band(surround, heights, length):
    out = surround.astype(np.int64).copy()
    out[TILE:2 * TILE, TILE:2 * TILE] = heights[:, ::-1]
    c = int(F(length) * F(TILE))
    if c <= 0:
        return out
    d = c + TILE
    n = TILE + 2 * c
    i, j = np.meshgrid(np.arange(n), np.arange(n), indexing="ij")
    o = out[TILE - c:TILE - c + n, TILE - c:TILE - c + n].astype(F)
    S = heights.astype(F)
    t = np.full((n, n), np.nan, dtype=F)
    m = np.zeros((n, n), dtype=F)
    ramp = (lambda s: s.astype(F) / F(c - 1)) if c > 1 else (lambda s: np.ones(s.shape, F))
    rin = (i >= c) & (i < d)
    cin = (j >= c) & (j < d)
    jj = np.clip(512 - (j - c), 0, 512)
    ii = np.clip(i - c, 0, 512)
    sel = cin & (i < c)
    m[sel] = S[0, jj[sel]]; t[sel] = ramp(i[sel])
    sel = cin & (i >= d)
    m[sel] = S[512, jj[sel]]; t[sel] = F(1) - (i[sel] - d).astype(F) / F(c)
    sel = rin & (j < c)
    m[sel] = S[ii[sel], 512]; t[sel] = ramp(j[sel])
    sel = rin & (j >= d)
    m[sel] = S[ii[sel], 0]; t[sel] = F(1) - (j[sel] - d).astype(F) / F(c)
    corner = ~rin & ~cin
    a = np.where(i < c, c - 1 - i, i - d)
    b = np.where(j < c, c - 1 - j, j - d)
    g = np.sqrt((a * a + b * b).astype(F)).astype(np.int64)
    sel = corner & (g < c)
    m[sel] = S[np.where(i < c, 0, 512)[sel], np.where(j < c, 512, 0)[sel]]
    t[sel] = (F(1) - g[sel].astype(F) / F(c - 1)) if c > 1 else F(1)
    sel = ~np.isnan(t)
    v = (F(1) - t[sel]) * o[sel] + t[sel] * m[sel]
    o2 = out[TILE - c:TILE - c + n, TILE - c:TILE - c + n]
    o2[sel] = np.clip(np.trunc(v), 0, 65535).astype(np.int64)
    return out


def heights(hm, points):
    H = hm.astype(F)
    res = []
    for x, z, px, pz in points:
        x, z, px, pz = F(x), F(z), F(int(px)), F(int(pz))
        ix = int(x - px); iz = int(z - pz)
        fx = abs(x - px - F(ix)); fz = abs(z - pz - F(iz))
        third = F(0.33333334)
        c = int(F(TILE) * (F(1) - px / F(1536)) + (F(1536) - F(ix)) * third)
        r = int(F(TILE) * (F(1) + pz / F(1536)) + F(iz) * third)
        r1 = min(r + 1, SIDE - 1); c1 = min(c + 1, SIDE - 1)
        if fx > fz:
            h = H[r, c] + (H[r1, c] - H[r, c]) * fz + (H[r1, c1] - H[r1, c]) * fx
        else:
            h = H[r, c] + (H[r, c1] - H[r, c]) * fx + (H[r1, c1] - H[r, c1]) * fz
        res.append(float(F(h)))
    return res


if sys.argv[1] == "band":
    want = band(load(sys.argv[2], SIDE), load(sys.argv[3], TILE), float(sys.argv[4]))
    got = load(sys.argv[5], SIDE).astype(np.int64)
    bad = np.argwhere(want != got)
    print("ok" if len(bad) == 0 else "%d differ, first at %s: %d != %d" % (
        len(bad), tuple(bad[0]), got[tuple(bad[0])], want[tuple(bad[0])]))
elif sys.argv[1] == "heights":
    pts = [tuple(map(float, l.split())) for l in open(sys.argv[3]) if l.strip()]
    with open(sys.argv[4], "w") as f:
        for h in heights(load(sys.argv[2], SIDE), pts):
            f.write("%.9g\n" % h)
