"""Independent models for the water tests: the bowl terrain, a reader of the
water mesh file (layout, counts, indices, number form), the depth texture
and the normal-and-height swizzle in numpy, and a reader of the tweak dump.

Usage:
  water_check.py bowl OUT.raw            513 x 513 16-bit samples of a bowl
  water_check.py dry OUT.raw             everything 40 units high
  water_check.py mesh FILE               prints "N T M L" after checking
  water_check.py depth HEIGHTS LEVEL HIGHEND IMAGE   compares the depth bytes
  water_check.py swizzle IN OUT          compares the corrected pixels
  water_check.py tweaks FILE             compares the dump with the defaults
  water_check.py registers INPUTS BLOCK  compares the 48-register block and
                                         the 16 user constants
  water_check.py coverage HEIGHTS LEVEL PIXELS SIZE CX CZ UNITS
                                         compares the drawn water with the
                                         ground below the level
"""
import math
import sys

import numpy as np


def bowl(path):
    # Ground 4 units high at the centre rising to 4 + 14 (d / 500)^2: under
    # the level 10 within about 327 units of the centre, dry beyond.
    rows, cols = np.mgrid[0:513, 0:513]
    d = np.hypot(rows * 3.0 - 768.0, cols * 3.0 - 768.0)
    height = 4.0 + 14.0 * (d / 500.0) ** 2
    samples = np.clip(np.round(height * 512.0), 0, 65535).astype("<u2")
    samples.tofile(path)


def dry(path):
    np.full((513, 513), 40 * 512, dtype="<u2").tofile(path)


def number_form(value):
    text = "%.3f" % (value + 0.0001)
    if "." in text:
        while len(text) > 1 and text[-1] == "0" and text[-2] == "0":
            text = text[:-1]
        if text.endswith(".0"):
            text = text[:-2]
    return text


def fail(message):
    print(message)
    sys.exit(1)


def mesh(path):
    data = open(path, "rb").read()
    if not data.endswith(b"\r\n"):
        fail("the file does not end in CR LF")
    lines = data.decode("ascii").split("\r\n")[:-1]
    if any("\n" in line or "\r" in line for line in lines):
        fail("a line end is not CR LF")
    pos = 0

    def expect(text):
        nonlocal pos
        if lines[pos] != text:
            fail("line %d is %r, not %r" % (pos + 1, lines[pos], text))
        pos += 1

    def counted(name):
        nonlocal pos
        head = lines[pos]
        prefix = '\t<%s count="' % name
        if not head.startswith(prefix) or not head.endswith('">'):
            fail("line %d is %r, not a %s head" % (pos + 1, head, name))
        pos += 1
        return int(head[len(prefix):-2])

    def numbers(count, width, floats):
        nonlocal pos
        rows = []
        for _ in range(count):
            line = lines[pos]
            if not line.startswith("\t\t"):
                fail("line %d does not begin with two tabs" % (pos + 1))
            parts = line[2:].split(" ")
            if len(parts) != width:
                fail("line %d has %d numbers, not %d" % (pos + 1, len(parts), width))
            if floats:
                for part in parts:
                    if number_form(float(part)) != part:
                        fail("line %d: %r is not in the number form (%r)" % (pos + 1, part, number_form(float(part))))
                rows.append([float(p) for p in parts])
            else:
                rows.append([int(p) for p in parts])
            pos += 1
        return rows

    expect("<watermesh")
    expect('\tversion="1"')
    expect(">")
    n = counted("verts")
    verts = numbers(n, 3, True)
    expect("\t</verts>")
    expect("\t<colors>")
    colors = numbers(n, 4, False)
    expect("\t</colors>")
    t = counted("tris")
    tris = numbers(t, 3, False)
    expect("\t</tris>")
    m = counted("lowverts")
    numbers(m, 3, True)
    expect("\t</lowverts>")
    low = counted("lowtris")
    lowtris = numbers(low, 3, False)
    expect("\t</lowtris>")
    expect("</watermesh>")
    if pos != len(lines):
        fail("%d lines after the root" % (len(lines) - pos))
    if any(not 0 <= c <= 255 for row in colors for c in row):
        fail("a colour is outside 0..255")
    if any(not 0 <= i < n for row in tris for i in row):
        fail("a detailed index is outside the %d vertices" % n)
    if any(not 0 <= i < m for row in lowtris for i in row):
        fail("a low index is outside the %d vertices" % m)
    if n > 65536 or m > 65536:
        fail("more vertices than 16-bit indices reach")
    print("%d %d %d %d" % (n, t, m, low))


def depth_model(heights, level, highend):
    # Exact arithmetic (float64 holds every step exactly): the texture is the
    # formula's value, whatever rounding mode the caller's thread runs in.
    h = heights.reshape(513, 513)[:512, :512].astype(np.float64)
    d = np.float64(np.float32(level)) - h / 512.0
    v = np.trunc(d * 130.0 + 520.0).astype(np.int64)
    r, c = np.mgrid[0:512, 0:512]
    ring = np.minimum(np.minimum(r, c), np.minimum(511 - r, 511 - c))
    v = np.where(ring == 1, v + 800, v)
    v = np.where(ring == 2, v + 400, v)
    v = np.where(ring == 3, v + 200, v)
    v = np.where(ring == 0, 1100, v)
    v = np.maximum(v, 0)
    out = np.zeros((512, 512, 4), dtype=np.int64)
    for b in range(4):
        part = np.minimum(v, 255)
        out[:, :, b] = part
        v = v - part
    if not highend:
        # (d - 0.1) * 150 in its exact form (0.1 itself has no exact binary value).
        low = np.trunc(d * 150.0 - 15.0).astype(np.int64)
        out[:, :, 3] = np.clip(low, 0, 255)
    return out.astype(np.uint8)


def depth(heights_path, level, highend, image_path):
    heights = np.fromfile(heights_path, dtype="<u2")
    got = np.fromfile(image_path, dtype=np.uint8).reshape(512, 512, 4)
    want = depth_model(heights, float(level), highend == "1")
    diff = np.argwhere(got != want)
    if len(diff):
        r, c, b = diff[0]
        fail("%d bytes differ; first at row %d column %d byte %d: %d, not %d"
             % (len(diff), r, c, b, got[r, c, b], want[r, c, b]))
    print("ok")


def swizzle(in_path, out_path):
    src = np.fromfile(in_path, dtype=np.uint8).reshape(-1, 4)
    got = np.fromfile(out_path, dtype=np.uint8).reshape(-1, 4)
    rev = src[:, ::-1].copy()
    want = rev.copy()
    want[:, 0] = 255 - rev[:, 1]
    want[:, 1] = rev[:, 0]
    if not np.array_equal(got, want):
        fail("%d pixels differ" % int(np.any(got != want, axis=1).sum()))
    print("ok")


# The built-in settings as the water data's members, in dump order.
DEFAULTS = [
    ("mySpecExponent", 313), ("mySunReflectionScale", 3.8), ("myRippleSoftener", 0.38),
    ("myRippleReflectionScale", 0.08), ("myMeanReflectionDist", 100),
    ("myReflectedColorScale.myR", 1), ("myReflectedColorScale.myG", 1), ("myReflectedColorScale.myB", 1),
    ("myRippleScaler1", 0.3373), ("myRippleScaler2", 0.6663), ("myRippleScaler3", 1), ("myRippleScaler4", 1),
    ("myWaterAngle1", 200), ("myRelDir2", 1.3728), ("myRelDir3", -0.047), ("myRelDir4", 4.2169),
    ("myWaterScale1", 0.0494), ("myWaterScale2", 0.0236), ("myWaterScale3", 0.0304), ("myWaterScale4", 0.0415),
    ("myWaterSpeed1", 0.1708), ("myWaterSpeed2", 0.0781), ("myWaterSpeed3", 0.4452), ("myWaterSpeed4", 0.3134),
    ("myRefractShallowColor.myR", 0.26), ("myRefractShallowColor.myG", 0.33),
    ("myRefractShallowColor.myB", 0.31), ("myRefractShallowColor.myA", 0.4),
    ("myRefractDeepColor.myR", 0.24), ("myRefractDeepColor.myG", 0.29),
    ("myRefractDeepColor.myB", 0.25), ("myRefractDeepColor.myA", 0.3),
    ("myFresnelBase", 1), ("myFresnelExponent", 1), ("myFresnelScale", 1),
    ("myAlphaExponent", 10), ("myAlphaBase", 0), ("myReflectionStrength", 0.5), ("myWaveReflection", 0.5),
    ("myReflectedColorScaleAlpha", 1), ("myFoamDepthOffset", 0.1419), ("myFoamAlphaScale", 0.8044),
    ("myFoamScaleU1", 0.06), ("myFoamScaleV1", 0.06), ("myFoamScaleU2", 0.075), ("myFoamScaleV2", 0.075),
    ("myFoamSpeedU1", 0.17), ("myFoamSpeedV1", -0.47), ("myFoamSpeedU2", -0.08), ("myFoamSpeedV2", 0.2),
    ("myWaveFoamScale1", 8), ("myWaveFoamScale2", 6), ("myWaveFoamScale3", 0), ("myWaveFoamScale4", 0),
    ("myWaveFoamScrollingMaskRelDir1", 0), ("myWaveFoamScrollingMaskScale1", 0.009),
    ("myWaveFoamScrollingMaskSpeed1", -3.6), ("myWaveFoamScrollingMaskRelDir2", 0.4),
    ("myWaveFoamScrollingMaskScale2", 0.007), ("myWaveFoamScrollingMaskSpeed2", -5),
    ("myCrestSpeedScale", 5), ("myLowEndValuesOverride", 1),
    ("myLowWaterScale1", 0.0494), ("myLowWaterScale2", 0.0236), ("myLowWaterSpeed1", 0.1708),
    ("myLowWaterSpeed2", 0.0781), ("myLowWaterAngle1", 200), ("myLowRelDir2", 1.3728),
    ("myLowRefractShallowColor.myR", 0.26), ("myLowRefractShallowColor.myG", 0.33),
    ("myLowRefractShallowColor.myB", 0.31), ("myLowRefractShallowColor.myA", 0.4),
    ("myLowRefractDeepColor.myR", 0.24), ("myLowRefractDeepColor.myG", 0.29),
    ("myLowRefractDeepColor.myB", 0.25), ("myLowRefractDeepColor.myA", 0.3),
    ("myLowReflectedColorScale.myR", 1), ("myLowReflectedColorScale.myG", 1), ("myLowReflectedColorScale.myB", 1),
    ("myLowFresnelBase", 1), ("myLowFresnelExponent", 1), ("myLowFresnelScale", 1),
    ("myLowAlphaExponent", 10), ("myLowAlphaBase", 0), ("myLowReflectionStrength", 0.5),
    ("myLowReflectedColorScaleAlpha", 1),
    ("myWaterSurface_NormalAndHeight", "effects/water/Water_Normal_And_Height.tga"),
    ("myWaterSurface_Foam", "effects/water/Water_Foam.tga"),
    ("myCrestMask", "<empty>"), ("myCrest_Foam1", "effects/water/water_foam_1.tga"),
    ("myCrest_Foam2", "effects/water/water_foam_2.tga"),
    ("myAroundVessel_Foam", "effects/water/water_around_foam.tga"),
    ("myAroundVessel_Side", "effects/water/water_around_side.tga"),
    ("myAroundVessel_BoatShape", "effects/water/water_around_boat_shape.tga"),
    ("myTrail_Foam", "effects/water/water_trail_foam.tga"), ("myTrail_Noise", "effects/water/water_trail_noise.tga"),
]


def tweaks(path):
    text = open(path, "rb").read().decode("ascii")
    lines = text.split("\n")
    if lines[0] != "\tmyWaterData" or lines[1] != "\t{" or lines[-3] != "\t}" or lines[-2] != "" or lines[-1] != "":
        fail("the block is not framed as a myWaterData record")
    found = []
    group = None
    for line in lines[2:-3]:
        if line == "":
            continue
        stripped = line.strip("\t")
        depth_tabs = len(line) - len(stripped)
        if stripped == "{" or stripped == "}":
            if stripped == "}":
                group = None
            continue
        parts = stripped.split(" ")
        if len(parts) == 1:
            group = parts[0]
            continue
        name = ("%s.%s" % (group, parts[0])) if group and depth_tabs == 3 else parts[0]
        value = parts[1]
        if "/" in value or value == "<empty>":
            found.append((name, value))
        else:
            if value != "%.4f" % float(value):
                fail("%s is written %r, not with four decimals" % (name, value))
            found.append((name, float(value)))
    if len(found) != len(DEFAULTS):
        fail("%d values, not %d" % (len(found), len(DEFAULTS)))
    for (name, value), (want_name, want) in zip(found, DEFAULTS):
        if name != want_name:
            fail("%s where %s belongs" % (name, want_name))
        if isinstance(want, str):
            if value != want:
                fail("%s is %r, not %r" % (name, value, want))
        elif not math.isclose(value, want, abs_tol=0.00005):
            fail("%s is %r, not %r" % (name, value, want))
    print("ok")


def registers(inputs_path, block_path):
    # The inputs: "name v0 v1 ..." lines; the settings are the built-in ones.
    inputs = {}
    for line in open(inputs_path).read().split("\n"):
        if line:
            parts = line.split(" ")
            inputs[parts[0]] = [float(p) for p in parts[1:]]
    got = np.fromfile(block_path, dtype="<f4").reshape(64, 4)
    settings = dict((name, value) for name, value in DEFAULTS if not isinstance(value, str))
    settings.update({"myWaveHeight1": 0.12, "myWaveHeight2": 0.171, "myWaveLength1": 5.7, "myWaveLength2": 10.4,
                     "myTravelSpeed1": 3.2, "myTravelSpeed2": 5.2})
    S = settings.__getitem__
    t = inputs["time"][0]
    level = inputs["level"][0]
    cam = np.array(inputs["camera"])
    deg = 0.0174533
    r = np.zeros((48, 4))
    w2c = np.array(inputs["worldtocamera"]).reshape(4, 4)
    proj = np.array(inputs["projection"]).reshape(4, 4)
    r[0:4] = w2c.T
    r[4:8] = proj.T
    fs, fe, floor, fexp = inputs["fog"]
    d = fe - fs if fe - fs > 1 else 1.0
    r[8] = [-1 / d, fe / d, 1, 2]
    light = np.array(inputs["light"])
    r[9] = [-light[0], -light[1], -light[2], 1]
    r[10] = [cam[0], cam[1], cam[2], 0]
    r[11] = [level, 0.0962279, cam[1] - level, 1]
    fwd = inputs["forward"]
    r[12] = [fwd[0], fwd[1], fwd[2], 0]
    if inputs["grid"][0]:
        r[13] = [cam[0], level, cam[2], 0]
    r[14] = [0, 0.5, 0.25, S("myWaveReflection")]
    floor = min(max(floor, 0.0), 1.0)
    r[15] = [floor, 1 - floor, fexp, 0]
    r[17] = [10.3 * S("myWaveHeight1"), 10.3 * S("myWaveHeight2"), 0, 0]
    r[18] = [2, 2, 2, 2]
    r[19] = [3, 3, 3, 3]
    for k, wind in ((1, np.array([1, 0, 2]) / math.sqrt(5)), (2, np.array([2, 0, 1]) / math.sqrt(5))):
        length = S("myWaveLength%d" % k)
        r[19 + k] = [wind[0] / length, wind[1] / length, wind[2] / length, t * S("myTravelSpeed%d" % k) / length]
    for k, reg in ((1, 22), (2, 23), (3, 30), (4, 31)):
        sc = S("myWaterScale%d" % k)
        r[reg] = [sc, sc, 0, t * S("myWaterSpeed%d" % k) * sc]
    r[24] = [1 / 1533, 1 / 1533, 0, 0]
    for k, reg in ((1, 25), (2, 26)):
        su, sv = S("myFoamScaleU%d" % k), S("myFoamScaleV%d" % k)
        r[reg] = [su, sv, t * S("myFoamSpeedU%d" % k) * su, t * S("myFoamSpeedV%d" % k) * sv]

    def F(a):
        return [math.cos(a * deg), 0, -math.sin(a * deg), 0]

    def R(a):
        return [-math.sin(a * deg), 0, -math.cos(a * deg), 0]

    a1 = S("myWaterAngle1")
    r[28], r[29] = F(a1), R(a1)
    for k, reg in ((2, 32), (3, 34), (4, 36)):
        r[reg], r[reg + 1] = F(a1 + S("myRelDir%d" % k)), R(a1 + S("myRelDir%d" % k))
    for k, reg in ((1, 38), (2, 41)):
        rel = S("myWaveFoamScrollingMaskRelDir%d" % k)
        sc = S("myWaveFoamScrollingMaskScale%d" % k)
        r[reg], r[reg + 1] = F(a1 + rel), R(a1 + rel)
        r[reg + 2] = [sc, sc, 0, t * S("myWaveFoamScrollingMaskSpeed%d" % k) * sc]
    front = inputs["front"]
    r[44] = [0.5 - front[0] / 512, 0.5 + front[2] / 512, 1 / 512, -1 / 512]
    shadow = inputs["cloudshadow"]
    if shadow[0]:
        for k in range(3):
            r[45 + k] = shadow[1 + 3 * k:4 + 3 * k] + [1]
    bad = np.argwhere(~np.isclose(got[:48], r, rtol=2e-5, atol=2e-5))
    if len(bad):
        i, j = bad[0]
        fail("%d register values differ; first c%d[%d]: %r, not %r" % (len(bad), i, j, got[i, j], r[i, j]))

    # The user constants, with the colour scale C.
    C = inputs["colorscale"]
    u = np.zeros((16, 4))
    th = [a1, a1 + S("myRelDir2"), a1 + S("myRelDir3"), a1 + S("myRelDir4")]
    c = [math.cos(a * deg) for a in th]
    s_ = [math.sin(a * deg) for a in th]
    u[0] = [-c[0], 0, -s_[0], S("myAlphaExponent") * 0.5 - S("myAlphaBase")]
    u[1] = [s_[0], 0, -c[0], S("myAlphaExponent")]
    u[2] = [S("myRefractShallowColor.myR") * C[0], S("myRefractShallowColor.myG") * C[1],
            S("myRefractShallowColor.myB") * C[2], S("myRefractShallowColor.myA")]
    u[3] = [S("myRefractDeepColor.myR") * C[0], S("myRefractDeepColor.myG") * C[1],
            S("myRefractDeepColor.myB") * C[2], S("myRefractDeepColor.myA")]
    u[4] = [-c[3], 0, -s_[3], 0]
    u[5] = [-c[1], 0, -s_[1], S("myReflectionStrength")]
    lc = inputs["lightcolor"]
    u[6] = [lc[0], lc[1], lc[2], 1]
    u[7] = [S("myFresnelBase"), S("myFresnelExponent"), S("myFresnelScale"), S("myMeanReflectionDist")]
    u[8] = [S("myReflectedColorScale.myR") * C[0], S("myReflectedColorScale.myG") * C[1],
            S("myReflectedColorScale.myB") * C[2], S("myReflectedColorScaleAlpha")]
    scalers = [S("myRippleScaler%d" % k) for k in range(1, 5)]
    total = max(sum(scalers), 0.0001)
    u[9] = [x * 4 / total for x in scalers]
    u[11] = [s_[1], 0, -c[1], S("mySpecExponent")]
    u[12] = [-c[2], 0, -s_[2], S("mySunReflectionScale")]
    u[13] = [s_[2], 0, -c[2], S("myRippleSoftener")]
    u[14] = [s_[3], 0, -c[3], S("myRippleReflectionScale")]
    if shadow[0]:
        sc = inputs["shadow"]
        f2 = sc[3] * sc[3]
        u[15] = [(1 - sc[0] / 255) * f2, (1 - sc[1] / 255) * f2, (1 - sc[2] / 255) * f2, sc[4]]
    bad = np.argwhere(~np.isclose(got[48:], u, rtol=2e-5, atol=2e-5))
    if len(bad):
        i, j = bad[0]
        fail("%d user constants differ; first %d[%d]: %r, not %r" % (len(bad), i, j, got[48 + i, j], u[i, j]))
    print("ok")


def coverage(heights_path, level, pixels_path, size, cx, cz, units):
    # The frame from straight above (orthographic): column c sees
    # x = cx + (c + 0.5 - size / 2) * units, row r (from the top) sees
    # z = cz - (r + 0.5 - size / 2) * units. Water must cover every pixel
    # whose ground (bilinear between the 3-unit samples) lies below the
    # level and no other, except within 2 pixels of where that changes.
    level, size, cx, cz, units = float(level), int(size), float(cx), float(cz), float(units)
    h = np.fromfile(heights_path, dtype="<u2").reshape(513, 513).astype(np.float64) / 512.0
    got = np.fromfile(pixels_path, dtype="<u4").reshape(size, size)
    rgb = np.stack([(got >> s_) & 0xFF for s_ in (0, 8, 16)], axis=-1)
    covered = rgb.max(axis=-1) > 0
    r, c = np.mgrid[0:size, 0:size]
    x = cx + (c + 0.5 - size / 2.0) * units
    z = cz - (r + 0.5 - size / 2.0) * units
    gx = np.clip(x / 3.0, 0, 511.999)
    gz = np.clip(z / 3.0, 0, 511.999)
    i, j = np.floor(gz).astype(int), np.floor(gx).astype(int)
    fz, fx = gz - i, gx - j
    ground = (h[i, j] * (1 - fx) * (1 - fz) + h[i, j + 1] * fx * (1 - fz) + h[i + 1, j] * (1 - fx) * fz
              + h[i + 1, j + 1] * fx * fz)
    want = ground < level
    near = np.zeros_like(want)
    for dr in range(-2, 3):
        for dc in range(-2, 3):
            shifted = np.roll(np.roll(want, dr, axis=0), dc, axis=1)
            near |= shifted != want
    bad = np.argwhere((covered != want) & ~near)
    if len(bad):
        rr, cc = bad[0]
        fail("%d pixels more than 2 pixels from the shore are wrong (wet %d, covered %d); first at row %d column %d:"
             " %s, ground %.3f, pixel %08x"
             % (len(bad), int(want.sum()), int(covered.sum()), rr, cc, "covered" if covered[rr, cc] else "dry",
                ground[rr, cc], got[rr, cc]))
    print("wet %d covered %d" % (int(want.sum()), int(covered.sum())))


if __name__ == "__main__":
    command = sys.argv[1] if len(sys.argv) > 1 else ""
    if command == "bowl" and len(sys.argv) == 3:
        bowl(sys.argv[2])
    elif command == "dry" and len(sys.argv) == 3:
        dry(sys.argv[2])
    elif command == "mesh" and len(sys.argv) == 3:
        mesh(sys.argv[2])
    elif command == "depth" and len(sys.argv) == 6:
        depth(sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5])
    elif command == "swizzle" and len(sys.argv) == 4:
        swizzle(sys.argv[2], sys.argv[3])
    elif command == "registers" and len(sys.argv) == 4:
        registers(sys.argv[2], sys.argv[3])
    elif command == "coverage" and len(sys.argv) == 9:
        coverage(*sys.argv[2:9])
    elif command == "tweaks" and len(sys.argv) == 3:
        tweaks(sys.argv[2])
    else:
        print(__doc__)
        sys.exit(2)
