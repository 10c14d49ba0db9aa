"""The sun's occlusion scene on the OpenGL device: the coin quad and the box
as model files, and the pixel counts numpy finds for the coin seen whole and
half behind the box (pixel centres inside the projected square, as the
rasteriser samples them).

  sun_gl33_check.py models SOURCE OUTDIR
  sun_gl33_check.py counts SIZE COINDIST COINHALF BOXLEFT BOXNEAR BOXHALFY
"""
import os
import sys

import numpy as np


def models(source, outdir):
    k = {}
    exec(open(os.path.join(source, 'framework/krender/model/krb_writer.py')).read(), k)
    f32, u32, cstr = k['f32'], k['u32'], k['cstr']
    fmt = 0x1 | 0x8 | 0x10 | 0x40

    def v(x, y, z):
        return f32(x) + f32(y) + f32(z) + f32(0) + f32(0) + f32(-1) + bytes([255, 255, 255, 255]) + f32(0) + f32(0)

    def write(path, name, verts, tris):
        # Every triangle both ways round: no culling decides what draws.
        idx = []
        for a, b, c in tris:
            idx += [a, b, c, a, c, b]
        rec = k['mesh_record'](17, fmt, verts, idx, [(len(verts), 0, len(idx), 0, 100000.0)])
        out = b'KRB' + bytes([17]) + f32(100.0) + f32(0) + f32(0) + f32(0) + u32(1)
        mesh = u32(1) + cstr(name) + u32(len(rec)) + rec
        bone = k['bone'](17, 'root', -1, [k['state'](17, 'STND', -1, k['constant_spline']())], mesh)
        # The bone's fade distance (squared) far beyond the coin's 900: the
        # writer's 1000 would fade the coin out at the view's LOD scale.
        head = cstr('root') + f32(1e6)
        assert bone.startswith(head)
        out += cstr('root') + f32(1e12) + bone[len(head):]
        out += u32(0) * 5 + u32(4) + u32(0) + u32(0)
        open(path, 'wb').write(out)

    # The coin: the unit square in the x-z plane (the sun turns y to the camera).
    write(os.path.join(outdir, 'coin.krb'), 'SunCoinQuad',
          [v(-1, 0, -1), v(1, 0, -1), v(1, 0, 1), v(-1, 0, 1)], [(0, 1, 2), (0, 2, 3)])
    # The box: x 0 to 40, y -20 to 20, z 0 to 40 around its origin.
    corners = [v(x, y, z) for z in (0, 40) for y in (-20, 20) for x in (0, 40)]
    faces = [(0, 1, 3, 2), (4, 5, 7, 6), (0, 1, 5, 4), (2, 3, 7, 6), (0, 2, 6, 4), (1, 3, 7, 5)]
    tris = []
    for a, b, c, d in faces:
        tris += [(a, b, c), (a, c, d)]
    write(os.path.join(outdir, 'box.krb'), 'SunBox', corners, tris)


def counts(size, coin_dist, coin_half, box_left, box_near, box_half_y):
    # A 90 degree pinhole over a square viewport: a point (x, y, z) lands at
    # size / 2 * (1 + x / z) across and size / 2 * (1 - y / z) down.
    centres = np.arange(size) + 0.5
    ndc = centres / (size / 2.0) - 1.0
    nx, ny = np.meshgrid(ndc, -ndc)
    coin = (np.abs(nx) < coin_half / coin_dist) & (np.abs(ny) < coin_half / coin_dist)
    box = (nx > box_left / box_near) & (np.abs(ny) < box_half_y / box_near)
    print('full %d' % coin.sum())
    print('visible %d' % (coin & ~box).sum())
    print('column %d' % coin.any(axis=0).sum())


if __name__ == '__main__':
    if sys.argv[1] == 'models':
        models(sys.argv[2], sys.argv[3])
    elif sys.argv[1] == 'counts':
        counts(*[float(a) for a in sys.argv[2:8]])
    else:
        sys.exit('unknown command %s' % sys.argv[1])
