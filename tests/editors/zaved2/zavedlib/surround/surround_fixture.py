"""Surround mesh fixtures written from the model file's layout (with the model
fixture writer's helpers), and a numpy model of the vertical rays that trace
a height map from a mesh.

  surround_fixture.py template <out.krb> <cells> <reduce> [far]
      a flat grid of cells x cells over 0..1536 (the template meshes), its
      one bone textured "surrmeshtexture"; reduce 1 marks its mesh for
      polygon reduction; "far" gives its last point the x of NaN
  surround_fixture.py imported <out.krb>
      the imported fixture: bone 0 "rock" (a high triangle, another texture),
      bone 1 "ground" textured "SurrMeshTexture_hills" with a hilly grid over
      x 1..1201, z 1..1537 (48 units a cell) and one peak above the sample
      range; a second bone so that the height-map bone is not bone 0
  surround_fixture.py trace <out.raw>
      the numpy model: for each sample (row r, column i) of 513 x 513 the
      highest point where the vertical line x = 3i, z = 3r meets an upward
      facing triangle of the ground bone strictly between y 0 and 300,
      trunc(y * 512) limited to 0..65535, 0 without a hit; written as
      513 x 513 little-endian 16-bit values
"""
import os
import struct
import sys

import numpy as np

W = {'__name__': 'krb_writer'}
_SOURCE = os.environ.get('ZAV_TEST_SOURCE_DIR', 'tests')
exec(open(os.path.join(_SOURCE, 'framework/krender/model/krb_writer.py')).read(), W)
u32, f32, u16, cstr = W['u32'], W['f32'], W['u16'], W['cstr']

SURFACE = 'surfaces/unlit_tex1_mul_tex2.sur'
FORMAT = 0x49  # position, normal, one coordinate pair


def mesh_record(verts, indices, flags):
    """One mesh record of version 17 with the surround surface; flags are the mesh flags."""
    out = cstr(SURFACE) + cstr('NORMAL_MESH')
    out += u32(0) * 5 + u32(1) + u32(0) + u32(0) + u32(0x100)
    out += f32(0.25) + f32(0.5) + bytes([1, 2, 3, 4])
    out += f32(0.1) + f32(0.2) + f32(0.0) * 4 + u16(0) + f32(0.0) + u32(0)
    out += u32(0x20 | flags) + f32(2.5) + u32(FORMAT) + u32(len(verts)) + b''.join(verts)
    out += u32(0) + u32(len(indices)) + b''.join(u16(i) for i in indices)
    out += u32(1) + u32(0) + u32(len(verts)) + u32(0) + u32(len(indices)) + u32(0) + f32(1e15)
    return out


def vertex(x, y, z):
    return f32(x) + f32(y) + f32(z) + f32(0) + f32(1) + f32(0) + f32(x / 1536.0) + f32(z / 1536.0)


def grid(nx, nz, step, height, origin=0.0):
    """Vertices (x, y, z) of an nx x nz grid of cells from (origin, origin) and
    its triangles, each wound to face up: (p(x, z), p(x, z + 1), p(x + 1, z))."""
    pts = [(origin + i * step, height(i, k), origin + k * step) for k in range(nz + 1) for i in range(nx + 1)]
    at = lambda i, k: k * (nx + 1) + i
    tris = []
    for k in range(nz):
        for i in range(nx):
            tris += [at(i, k), at(i, k + 1), at(i + 1, k), at(i + 1, k), at(i, k + 1), at(i + 1, k + 1)]
    return pts, tris


def model(bones, tag=''):
    """bones: (name, points, triangles, textures, flags). The renderer shares
    meshes by name: tag makes the meshes of one file its own."""
    st = [W['state'](17, 'STND', -1, W['constant_spline']())]
    out = b'KRB' + bytes([17]) + f32(1000.0) + f32(0) + f32(0) + f32(0) + u32(len(bones))
    for name, pts, tris, textures, flags in bones:
        rec = mesh_record([vertex(*p) for p in pts], tris, flags)
        mesh = u32(1) + cstr(name + '_mesh' + tag) + u32(len(rec)) + rec
        out += W['bone'](17, name, -1, st, mesh, textures=[(0, 1.0, [t]) for t in textures])
    out += u32(0) + u32(0) + u32(0)  # particle references, expressions, lights
    out += u32(0) + u32(0)  # compound and delayed states
    out += u32(4) + u32(0) + u32(0)  # no data blocks, no template flags
    return out


def hills(i, k):
    if (i, k) == (5, 5):
        return 150.0  # above 65535 / 512
    return 60.0 + 30.0 * np.sin(i * 48.0 / 170.0) + 20.0 * np.cos(k * 48.0 / 230.0)


def imported_bones():
    # From (1, 1): no sample (x and z multiples of 3) lies on an edge.
    ground = grid(25, 32, 48.0, hills, 1.0)
    rock = ([(0.0, 250.0, 0.0), (0.0, 250.0, 30.0), (30.0, 250.0, 0.0)], [0, 1, 2])
    return [('rock', rock[0], rock[1], ['surfaces/rock', 'surfaces/dummy_gray'], 0),
            ('ground', ground[0], ground[1], ['maps/SurrTest/metadata/surroundfader/SurrMeshTexture_hills',
                                              'surfaces/Detail_Gray'], 0)]


def trace():
    _, pts, tris, _, _ = imported_bones()[1]
    p = np.array(pts, dtype=np.float64)
    t = np.array(tris, dtype=np.int64).reshape(-1, 3)
    a, b, c = p[t[:, 0]], p[t[:, 1]], p[t[:, 2]]
    n = np.cross(b - a, c - a)
    up = n[:, 1] > 0
    a, b, c = a[up], b[up], c[up]
    best = np.full((513, 513), -1.0)
    xs = np.arange(513) * 3.0
    X, Z = np.meshgrid(xs, xs)  # X[r, i] = 3i, Z[r, i] = 3r
    for k in range(len(a)):
        x0, z0 = a[k, 0], a[k, 2]
        e1 = b[k] - a[k]
        e2 = c[k] - a[k]
        det = e1[0] * e2[2] - e1[2] * e2[0]
        lo_x, hi_x = min(a[k, 0], b[k, 0], c[k, 0]), max(a[k, 0], b[k, 0], c[k, 0])
        lo_z, hi_z = min(a[k, 2], b[k, 2], c[k, 2]), max(a[k, 2], b[k, 2], c[k, 2])
        i0, i1 = int(np.ceil(lo_x / 3.0)), int(np.floor(hi_x / 3.0))
        r0, r1 = int(np.ceil(lo_z / 3.0)), int(np.floor(hi_z / 3.0))
        if i1 < 0 or r1 < 0 or i0 > 512 or r0 > 512:
            continue
        i0, r0, i1, r1 = max(i0, 0), max(r0, 0), min(i1, 512), min(r1, 512)
        dx = X[r0:r1 + 1, i0:i1 + 1] - x0
        dz = Z[r0:r1 + 1, i0:i1 + 1] - z0
        u = (dx * e2[2] - dz * e2[0]) / det
        v = (e1[0] * dz - e1[2] * dx) / det
        inside = (u >= -1e-9) & (v >= -1e-9) & (u + v <= 1 + 1e-9)
        y = a[k, 1] + u * e1[1] + v * e2[1]
        ok = inside & (y > 0) & (y < 300)
        view = best[r0:r1 + 1, i0:i1 + 1]
        view[ok] = np.maximum(view[ok], y[ok])
    samples = np.where(best < 0, 0, np.clip(np.floor(best * 512.0), 0, 65535)).astype('<u2')
    return samples


def main(argv):
    if argv[0] == 'template':
        cells, reduce = int(argv[2]), int(argv[3])
        pts, tris = grid(cells, cells, 1536.0 / cells, lambda i, k: 0.0)
        if len(argv) > 4 and argv[4] == 'far':
            pts[-1] = (float('nan'), 0.0, pts[-1][2])  # a point the reduction refuses
        tag = '_' + os.path.splitext(os.path.basename(argv[1]))[0]
        data = model([('surround', pts, tris, ['surfaces/SurrMeshTexture', 'surfaces/dummy_gray'],
                       1 if reduce else 0)], tag)
    elif argv[0] == 'imported':
        data = model(imported_bones())
    elif argv[0] == 'trace':
        data = trace().tobytes()
    else:
        raise SystemExit('unknown fixture ' + argv[0])
    with open(argv[1], 'wb') as f:
        f.write(data)


if __name__ == '__main__' or __name__ == 'surround_fixture':
    main(sys.argv[1:])
