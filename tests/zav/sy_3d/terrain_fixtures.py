"""Fixtures and an independent model for the terrain renderer's tests.

    terrain_fixtures.py hill <path>
        A 513 x 513 height map of little-endian 16-bit samples (512 steps a
        world unit): ground at 10 units with a round hill of 60 units at the
        centre (Gaussian, sigma 80 cells).

    terrain_fixtures.py registers <inputs.json> <out.txt>
        The 43 vertex-program registers of a terrain draw from the inputs the
        renderer reads (view matrices, fog, light, camera, play area, fade,
        the terrain's own factors), one register of four floats per line.

    terrain_fixtures.py tiles <folder>
        The hill's megatexture as the editor bakes it: 64 tiles
        "proctex<t>_0.tga" of 64 x 64 texels, grey shaded by the sun from the
        east (N . L of the hill's normals), and "detailmap.tga", a 513 x 513
        detail map of zero weights (the megatexture shows unmixed).

    terrain_fixtures.py cutout <folder> <x> <z> <r>
        The same tiles with an alpha channel: 0 (cut out) for the texels
        whose centre lies within r world units of (x, z), 255 elsewhere;
        texel (u, v) of tile (row, column) stands for the world point
        ((64 column + u + 0.5) x 3, (64 row + v + 0.5) x 3).

    terrain_fixtures.py checkcutout <mask.tga> <x> <z> <r>
        Checks an 8-bit props mask of the terrain's cut-out, mirrored in x
        (pixel (i, j) of an n x n mask samples x = 1536 - (i + 1) x 1536 / n,
        z = j x 1536 / n): 0 inside the disc, 255 outside, but for pixels
        within 1.5 texels of the disc's rim and the mask's outermost frame.

    terrain_fixtures.py checkshot <image>
        Checks a screenshot of the hill drawn over a blue clear colour: the
        ground covers a good part of the picture, is not black, and the sky
        above the far edge keeps the clear colour.
"""
import json
import sys

import numpy as np


def hill(path):
    size = 513
    z, x = np.mgrid[0:size, 0:size].astype(np.float64)
    units = 10.0 + 60.0 * np.exp(-((x - 256.0) ** 2 + (z - 256.0) ** 2) / (2.0 * 80.0 ** 2))
    samples = np.round(units * 512.0).astype("<u2")
    with open(path, "wb") as out:
        out.write(samples.tobytes())


def hill_units():
    size = 513
    z, x = np.mgrid[0:size, 0:size].astype(np.float64)
    return 10.0 + 60.0 * np.exp(-((x - 256.0) ** 2 + (z - 256.0) ** 2) / (2.0 * 80.0 ** 2))


def tiles(folder):
    import os

    from PIL import Image

    h = hill_units()
    dz, dx = np.gradient(h, 3.0)
    normals = np.dstack([-dx, np.ones_like(h), -dz])
    normals /= np.linalg.norm(normals, axis=2)[:, :, None]
    sun = np.array([1.0, 0.6, 0.0])
    sun /= np.linalg.norm(sun)
    shade = 0.2 + 0.8 * np.clip(normals @ sun, 0.0, 1.0)
    Image.fromarray(np.zeros((513, 513, 4), dtype=np.uint8), "RGBA").save(os.path.join(folder, "detailmap.tga"))
    for row in range(8):
        for col in range(8):
            block = shade[row * 64:row * 64 + 64, col * 64:col * 64 + 64]
            grey = np.round(block * 255).astype(np.uint8)
            Image.fromarray(np.dstack([grey, grey, grey]), "RGB").save(
                os.path.join(folder, "proctex%d_0.tga" % (row * 8 + col)))


def cutout(folder, cx, cz, r):
    import os

    from PIL import Image

    tiles(folder)
    for row in range(8):
        for col in range(8):
            path = os.path.join(folder, "proctex%d_0.tga" % (row * 8 + col))
            rgb = np.array(Image.open(path).convert("RGB"))
            v, u = np.mgrid[0:64, 0:64].astype(np.float64)
            x = (64 * col + u + 0.5) * 3.0
            z = (64 * row + v + 0.5) * 3.0
            alpha = np.where((x - cx) ** 2 + (z - cz) ** 2 <= r * r, 0, 255).astype(np.uint8)
            Image.fromarray(np.dstack([rgb, alpha]), "RGBA").save(path)


def checkcutout(path, cx, cz, r):
    from PIL import Image

    got = np.array(Image.open(path).convert("L"))
    n = got.shape[0]
    upp = 1536.0 / n
    j, i = np.mgrid[0:n, 0:n].astype(np.float64)
    d = np.sqrt((1536.0 - (i + 1) * upp - cx) ** 2 + (j * upp - cz) ** 2)
    expected = np.where(d <= r, 0, 255)
    sure = np.abs(d - r) > 4.5
    sure[0, :] = sure[-1, :] = sure[:, 0] = sure[:, -1] = False
    wrong = (got != expected) & sure
    holes = int((got == 0).sum())
    print("cut-out pixels %d (disc %d), wrong %d" % (holes, int((d <= r).sum()), int(wrong.sum())))
    if wrong.any():
        sys.exit("differs at (row, column) %s" % np.argwhere(wrong)[:8].tolist())
    if holes == 0:
        sys.exit("no cut-out pixel")


def registers(inputs_path, out_path):
    with open(inputs_path) as f:
        i = json.load(f)
    r = np.zeros((43, 4), dtype=np.float64)
    # Matrices go up transposed: register k holds column k.
    r[0:4] = np.array(i["worldToCamera"], dtype=np.float64).T
    r[4:8] = np.array(i["projection"], dtype=np.float64).T
    d = max(1.0, i["fogEnd"] - i["fogStart"])
    r[8] = [-1.0 / d, i["fogEnd"] / d, 1.0, 2.0]
    light = -np.array(i["lightDirection"], dtype=np.float64)
    r[9] = [light[0], light[1], light[2], i["getYFactor"] * 8.0]
    r[10] = list(i["camera"]) + [0.0]
    r[11] = [i["near"], 1.0 / i["far"], -1.0, 0.0]
    w, h = i["gridSize"]
    r[12] = [1.0 / (3.0 * (w - 1)), 1.0 / (3.0 * (h - 1)), (1.0 / 12.0) / 2.0, 0.0]
    r[13] = [i["tileFactors"][0], i["tileFactors"][1], i["deploymentTiling"], i["megamapDeploymentTiling"]]
    x0, z0, x1, z1 = i["playfield"]
    r[14] = [3.0 * x0, 3.0 * z0, 1.0 / (3.0 * (x1 - x0)), 1.0 / (3.0 * (z1 - z0))]
    t = min(1.0, max(0.0, i["fade"]))
    r[15] = [t, 1.0 - t, i["fadeExponent"], i["explosionFill"]]
    # One-hot columns: channel k's mapping m sets row m, column k.
    mapping = np.zeros((3, 4))
    for k, m in enumerate(i["detail3Mappings"]):
        mapping[m][k] = 1.0
    r[16:19] = mapping
    r[19] = i["tileFactors"][2:6]
    lod2 = i["lod2Distance"]
    r[20] = [lod2 - 138.24, 0.01, 0.0, 0.0]
    r[21] = [1.2 * lod2 - 138.24, 0.01, 0.0, 0.0]
    for slot in range(10):
        r[23 + 2 * slot] = [0.0, 0.0, 0.0, 1.0]
    with open(out_path, "w") as out:
        for row in r:
            out.write(" ".join(repr(float(v)) for v in row) + "\n")


def checkshot(path):
    from PIL import Image

    rgb = np.asarray(Image.open(path).convert("RGB")).astype(np.int32)
    blue = (rgb[:, :, 0] < 8) & (rgb[:, :, 1] < 8) & (rgb[:, :, 2] > 247)
    ground = ~blue
    share = ground.mean()
    if share < 0.3:
        sys.exit("the ground covers only %.1f%% of the picture" % (100 * share))
    if blue.mean() < 0.01:
        sys.exit("no sky is left above the ground")
    light = rgb[ground].mean()
    if light < 20:
        sys.exit("the ground is black (mean %.1f)" % light)
    # The hill stands in the middle columns; compare its two flanks on the
    # rows between the sky line and the bottom.
    rows = np.where(ground.mean(axis=1) > 0.99)[0]
    if len(rows) == 0:
        sys.exit("no row is all ground")
    band = rgb[rows[0]:rows[0] + max(1, len(rows) // 2)].mean(axis=2)
    width = band.shape[1]
    west = band[:, width // 4:width // 2 - 2].mean()
    east = band[:, width // 2 + 2:3 * width // 4].mean()
    if east < west + 10:
        sys.exit("the east flank (%.1f) is not lit above the west flank (%.1f)" % (east, west))
    print("ground %.1f%%, mean %.1f, east %.1f, west %.1f" % (100 * share, light, east, west))


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "hill":
        hill(sys.argv[2])
    elif len(sys.argv) == 3 and sys.argv[1] == "tiles":
        tiles(sys.argv[2])
    elif len(sys.argv) == 6 and sys.argv[1] in ("cutout", "checkcutout"):
        (cutout if sys.argv[1] == "cutout" else checkcutout)(sys.argv[2], *(float(v) for v in sys.argv[3:6]))
    elif len(sys.argv) == 3 and sys.argv[1] == "checkshot":
        checkshot(sys.argv[2])
    elif len(sys.argv) == 4 and sys.argv[1] == "registers":
        registers(sys.argv[2], sys.argv[3])
    else:
        sys.exit(__doc__)
