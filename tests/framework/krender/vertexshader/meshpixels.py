"""The skinned model of the mesh-drawing pixel test and the check of its
pictures, apart from the C++ code under test.

  meshpixels.py write <out.krb> [NORMAL_MAP]
      a two-bone model: one skinned mesh (one weight, bone index bytes, normal,
      one coordinate set), a square on bone 0 and a square on bone 1, both
      double-sided. With NORMAL_MAP the mesh names the normal-map shader and
      its vertices also carry a (white) diffuse colour and a packed tangent.
  meshpixels.py check <case.json> <picture.bmp>
      numpy projects the squares' corners with each bone's matrix, the view
      and the projection the renderer used (row vectors), and Pillow reads
      the picture: the inside of each projected square is the white of the
      unlit colour (no vertex colour) through the renderer's plain pass, a
      margin around it is the black clear colour.
"""
import json
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SQUARES = {0: (-3.0, -1.0), 1: (1.0, 3.0)}   # x range per bone; y from -1 to 1


def write(path, shader='NORMAL_MESH'):
    sys.argv = ['w']
    writer = {}
    exec(open(os.path.join(HERE, '..', 'model', 'krb_writer.py')).read(), writer)
    f32, u32, cstr = writer['f32'], writer['u32'], writer['cstr']
    normal_map = shader == 'NORMAL_MAP'
    fmt = 0x1 | 0x2 | 0x8 | 0x40 | 0x800 | (0x10 | 0x20 if normal_map else 0)
    # The tangent along +x with a positive sign: bytes x, y, z, sign of
    # (value * 0.5 + 0.5) * 255.
    colours = bytes([255, 255, 255, 255]) + bytes([255, 128, 128, 255]) if normal_map else b''

    def vert(x, y, b):
        return (f32(x) + f32(y) + f32(0) + f32(1.0) + bytes([b, b, 0, 0]) + f32(0) + f32(0) + f32(-1) + colours +
                f32(0) + f32(0))
    verts, indices = [], []
    for b, (x0, x1) in SQUARES.items():
        base = len(verts)
        verts += [vert(x0, -1, b), vert(x1, -1, b), vert(x1, 1, b), vert(x0, 1, b)]
        for q in ([0, 1, 2, 0, 2, 3], [0, 2, 1, 0, 3, 2]):
            indices += [base + i for i in q]
    rec = writer['mesh_record'](17, fmt, verts, indices, [(len(verts), 0, len(indices), 0, 1000.0)], skinning=1)
    rec = rec.replace(cstr('NORMAL_MESH'), cstr(shader), 1)
    out = b'KRB' + bytes([17]) + f32(4.0) + f32(0) + f32(0) + f32(0) + u32(2)
    for i in range(2):
        mesh = u32(1) + cstr('TwoSquares') + u32(len(rec)) + rec if i == 0 else u32(2) + cstr('TwoSquares')
        out += writer['bone'](17, 'b%d' % i, 0, [writer['state'](17, 'STND', -1, writer['constant_spline']())], mesh)
    out += u32(0) + u32(0) + u32(0) + u32(0) + u32(0) + u32(4) + u32(0) + u32(0)
    open(path, 'wb').write(out)


def check(case_path, picture_path):
    import numpy as np
    from PIL import Image
    case = json.load(open(case_path))
    view = np.array(case['view'], dtype=np.float64).reshape(4, 4)
    proj = np.array(case['projection'], dtype=np.float64).reshape(4, 4)
    img = np.asarray(Image.open(picture_path).convert('RGB')).astype(int)
    h, w = img.shape[0], img.shape[1]
    failures = []
    print('white pixels in all: %d' % int((np.abs(img - np.array([255, 255, 255])).max(axis=2) <= 2).sum()))
    for b, (x0, x1) in SQUARES.items():
        bone = np.array(case['bones'][b], dtype=np.float64).reshape(4, 4)
        corners = np.array([[x0, -1, 0, 1], [x1, -1, 0, 1], [x1, 1, 0, 1], [x0, 1, 0, 1]], dtype=np.float64)
        clip = corners @ bone @ view @ proj
        ndc = clip[:, :3] / clip[:, 3:4]
        px = (ndc[:, 0] + 1) * 0.5 * w
        py = (1 - ndc[:, 1]) * 0.5 * h
        left, right, top, bottom = px.min(), px.max(), py.min(), py.max()
        if right - left < 8 or bottom - top < 8:
            failures.append('square %d projects too small: %s %s' % (b, px, py))
            continue
        inside = img[int(top + 3):int(bottom - 3), int(left + 3):int(right - 3)]
        bad = np.abs(inside - np.array([255, 255, 255])).max(axis=2) > 2
        if bad.any():
            failures.append('square %d: %d of %d inside pixels are not white (first %s)' %
                            (b, int(bad.sum()), bad.size, inside[bad][0].tolist()))
        for (x, y) in ((left - 3, (top + bottom) / 2), (right + 3, (top + bottom) / 2),
                       ((left + right) / 2, top - 3), ((left + right) / 2, bottom + 3)):
            xi, yi = int(x), int(y)
            if 0 <= xi < w and 0 <= yi < h and img[yi, xi].max() > 2:
                failures.append('square %d: pixel (%d, %d) outside is %s' % (b, xi, yi, img[yi, xi].tolist()))
        print('square %d covers x %.1f..%.1f, y %.1f..%.1f' % (b, left, right, top, bottom))
    if failures:
        print('\n'.join(failures))
        sys.exit(1)


if __name__ == '__main__':
    if sys.argv[1] == 'write':
        write(*sys.argv[2:4])
    else:
        check(sys.argv[2], sys.argv[3])
