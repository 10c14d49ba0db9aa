"""The editor's model fixture and an independent walk of ".krb" files.

  krb_model.py write <out.krb>   writes the fixture (with the model fixture
                                 writer's helpers) and prints nothing
  krb_model.py walk <in.krb>     walks a file by the model layout, checks its
                                 markers and size fields, and prints a dump in
                                 the form the C++ test prints for a loaded
                                 model, then "error ..." lines for faults

Fixture: five bones; "hull" and "turret" share the mesh Hull, whose second
LOD is of kind 1 with three records; "flag" carries the mesh Flag with a
bone-LOD table; a type-4 light and a type-1 light; a compound state; data
blocks; template flag 0x10 (bone LODs).
"""
import os
import struct
import sys

W = {'__name__': 'krb_writer'}
_SOURCE = os.environ.get('ZAV_TEST_SOURCE_DIR', 'tests')
exec(open(os.path.join(_SOURCE, 'framework/krender/model/krb_writer.py')).read(), W)
u32, i32, f32, u16, cstr, tag = W['u32'], W['i32'], W['f32'], W['u16'], W['cstr'], W['tag']


def mesh_block(verts, indices, lods, fmt=0x49):
    """lods: (kind, nv, fv, ni, fi, dist, scale, records)."""
    out = cstr('') + cstr('NORMAL_MESH')
    out += u32(0) * 5 + u32(0)  # five format values, no texture-coordinate sets (no surface)
    out += u32(0)  # fog
    out += u32(0x100) + f32(0.25) + f32(0.5) + bytes([1, 2, 3, 4])
    out += u32(0x20) + f32(2.5) + u32(fmt) + u32(len(verts)) + b''.join(verts)
    out += u32(0) + u32(len(indices)) + b''.join(u16(i) for i in indices)
    out += u32(len(lods))
    for kind, nv, fv, ni, fi, dist, scale, records in lods:
        out += u32(kind) + u32(nv) + u32(fv) + u32(ni) + u32(fi) + f32(dist)
        if kind == 1:
            out += f32(scale) + u32(len(records)) + b''.join(u32(v) for r in records for v in r)
    return out


def build():
    bv = W['box_vertex']
    st = lambda: [W['state'](17, 'STND', -1, W['constant_spline']())]
    hull_verts = [bv(x, y, 0) for x, y in [(0, 0), (1, 0), (1, 1), (0, 1)]] + \
                 [bv(x, y, 1) for x, y in [(0, 0), (1, 0), (1, 1), (0, 1)]]
    hull = mesh_block(hull_verts, [0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7],
                      [(0, 4, 0, 6, 0, 100.0, 0, []),
                       (1, 8, 0, 12, 0, 400.0, 0.25, [(0, 4, 0, 6), (4, 4, 6, 6), (0, 8, 0, 12)])])
    flag = mesh_block([bv(x, y, 2) for x, y in [(0, 0), (1, 0), (1, 1)]], [0, 1, 2],
                      [(0, 3, 0, 3, 0, 1e15, 0, [])])
    walk = W['Spline'](2.0, [[0.0, 1.0, 3.0], 0.0, 0.0, [0.0, 0.5, 1.0], 0.0, 0.0], times=[0.0, 0.5, 1.0])
    out = b'KRB' + bytes([17]) + f32(3.5) + f32(1) + f32(2) + f32(3) + u32(5)
    out += W['bone'](17, 'hull', -1, st() + [W['state'](17, 'WALK', -1, walk, next_state=0)],
                     u32(1) + cstr('Hull') + u32(len(hull)) + hull)
    out += W['bone'](17, 'turret', -1, st(), u32(2) + cstr('Hull'))
    out += W['bone'](17, 'flag', -1, st(), u32(1) + cstr('Flag') + u32(len(flag)) + flag)
    out += W['bone'](17, 'b3', -1, st())
    out += W['bone'](17, 'b4', -1, st())
    out += u32(0)  # particle references
    out += u32(1) + u32(0) + cstr('ST0(1)')
    out += u32(2)
    # A projected light (type 4) on the object, with a position spline.
    out += i32(-1) + u32(4) + f32(1) + f32(0.5) + f32(0.25) + f32(1.5) + u32(3)
    out += u32(1) + walk.pack() + u32(0) + u32(0)
    out += f32(0) + f32(0) + f32(5) + f32(0) + f32(0) + f32(-1) + f32(10.0) + f32(0.5) + f32(0.8) + f32(0.2)
    out += cstr('') + f32(0.75) + f32(0.125) + f32(0) + f32(1) + f32(0) + cstr('') + i32(tag('WALK'))
    # A point light on bone 0.
    out += i32(0) + u32(1) + f32(1) + f32(1) + f32(1) + f32(2.0) + u32(0) + u32(0) * 3
    out += f32(0) + f32(1) + f32(0) + f32(4.0) + cstr('') + i32(tag('STND'))
    out += u32(1) + u32(tag('IDLE')) + u32(2) + f32(0.3) + f32(0.7) + f32(-2.0)
    out += u32(1) + u32(tag('WALK')) + f32(1.5)
    blocks = [('INFO', bytes(range(10))), ('BONELODMESH_Flag', b'ver 1 numLods 1 numBones 1 1\0')]
    body = u32(len(blocks)) + b''.join(cstr(n) + u32(len(d)) + d for n, d in blocks)
    out += u32(len(body)) + body + u32(0x10)
    return out


class Walker:
    def __init__(self, data):
        self.d = data
        self.p = 0
        self.errors = []

    def take(self, n):
        if self.p + n > len(self.d):
            raise EOFError('file ends at %d, %d bytes wanted' % (self.p, n))
        b = self.d[self.p:self.p + n]
        self.p += n
        return b

    def u32(self):
        return struct.unpack('<I', self.take(4))[0]

    def i32(self):
        return struct.unpack('<i', self.take(4))[0]

    def f32(self):
        return struct.unpack('<f', self.take(4))[0]

    def u16(self):
        return struct.unpack('<H', self.take(2))[0]

    def text(self):
        end = self.d.index(b'\0', self.p)
        s = self.d[self.p:end].decode('latin-1')
        self.p = end + 1
        return s

    def spline(self):
        self.f32()
        self.u32()
        channels, mask, tangents, keys = self.u32(), self.u32(), self.u32(), self.u32()
        animated = bin(mask & ((1 << channels) - 1)).count('1')
        if animated:
            self.take(keys * (2 + animated * (1 + tangents)) * 4)
        self.take((channels - animated) * 4)

    def walk(self):
        out = []
        magic = self.u32()
        if magic & 0xFFFFFF != 0x42524B or magic >> 24 != 0x11:
            self.errors.append('magic 0x%08X' % magic)
        radius = self.f32()
        self.take(12)
        nbones = self.u32()
        out.append('version %d radius %.3f bones %d' % (magic >> 24, radius, nbones))
        meshes = {}
        for b in range(nbones):
            name = self.text()
            self.f32()
            self.take(64)
            group = self.i32()
            self.u32()
            self.take(12)
            nstates = self.u32()
            for _ in range(nstates):
                self.take(44)
                self.spline()
            marker = self.u32()
            mesh = '-'
            if marker in (1, 2):
                mesh = self.text().upper()
            if marker == 1:
                size = self.u32()
                start = self.p
                meshes[mesh] = self.mesh_block(mesh)
                if self.p - start != size:
                    self.errors.append('mesh %s: size field %d, block %d' % (mesh, size, self.p - start))
            elif marker == 2 and mesh not in meshes:
                self.errors.append('mesh %s shared before it is written' % mesh)
            elif marker > 2:
                self.errors.append('bone %s: mesh marker %d' % (name, marker))
            ntex = self.u32()
            self.u32()
            kinds = []
            for _ in range(ntex):
                kinds.append(self.u32())
                self.f32()
                for _ in range(self.u32()):
                    self.text()
            out.append('bone %d %s group %d states %d mesh %s marker %d' % (b, name, group, nstates, mesh, marker) +
                       ''.join(' texture %d' % k for k in kinds))
        for name in sorted(meshes):
            out.append(meshes[name])
        nrefs = self.u32()
        for _ in range(nrefs):
            bone, pe, st = self.i32(), self.text(), self.u32()
            out.append('particle %d %s %s' % (bone, pe, struct.pack('<I', st).decode('latin-1')))
        nexpr = self.u32()
        if nexpr:
            if self.u32() != 0:
                self.errors.append('the word after the expression count is not 0')
        out.append('expressions %d' % nexpr + ''.join(' ' + self.text() for _ in range(nexpr)))
        for _ in range(self.u32()):
            out.append(self.light())
        ncomp = self.u32()
        for _ in range(ncomp):
            t, n = self.u32(), self.u32()
            values = [self.f32() for _ in range(n)]
            out.append('compound %s %s %.3f' % (struct.pack('<I', t).decode('latin-1'),
                                                 ' '.join('%.3f' % v for v in values), self.f32()))
        for _ in range(self.u32()):
            t = self.u32()
            out.append('delayed %s %.3f' % (struct.pack('<I', t).decode('latin-1'), self.f32()))
        section = self.u32()
        start = self.p
        for _ in range(self.u32()):
            name = self.text()
            data = self.take(self.u32())
            out.append('block %s %d %s' % (name, len(data), data.hex()))
        if self.p - start != section:
            self.errors.append('data block section: size field %d, section %d' % (section, self.p - start))
        out.append('flags 0x%X' % self.u32())
        if self.p != len(self.d):
            self.errors.append('%d bytes after the template flags' % (len(self.d) - self.p))
        return out

    def mesh_block(self, name):
        surface, shader = self.text(), self.text()
        words = [self.u32() for _ in range(5)]
        sets = self.u32()
        self.take(4 * sets)
        self.u32()  # fog
        self.u32()
        self.take(12)
        for _ in range(sets):
            self.take(30)  # scroll, rotation, three pulse values, the waveform (16 bits), the fourth
            if self.u32():
                self.spline()
        if words[3]:
            self.f32()
        if words[3] == 2:
            self.u32()
        flags, radius, fmt = self.u32(), self.f32(), self.u32()
        nv = self.u32()
        vsize = W['vertex_size'](fmt)
        verts = self.take(nv * vsize)
        self.u32()
        ni = self.u32()
        idx = [self.u16() for _ in range(ni)]
        lods = []
        for _ in range(self.u32()):
            kind, lnv, lfv, lni, lfi, dist = self.u32(), self.u32(), self.u32(), self.u32(), self.u32(), self.f32()
            text = 'lod %d %d %d %d %d %g' % (kind, lnv, lfv, lni, lfi, dist)
            if kind == 1:
                scale = self.f32()
                records = [tuple(self.u32() for _ in range(4)) for _ in range(self.u32())]
                text += ' scale %.3f records %d %s' % (scale, len(records),
                                                        ' '.join('%d,%d,%d,%d' % r for r in records))
            lods.append(text)
        return 'mesh %s surface "%s" shader %s sets %d format 0x%X verts %d %s indices %s %s' % (
            name, surface, shader, sets, fmt, nv, verts.hex(), ','.join(map(str, idx)), ' '.join(lods))

    def light(self):
        bone, kind = self.i32(), self.u32()
        color = [self.f32() for _ in range(3)]
        factor, word = self.f32(), self.u32()
        splines = 0
        for k in range(3):
            if self.u32():
                splines |= 1 << k
                self.spline()
        rng = 0.0
        extra = ''
        if kind == 0:
            self.take(12)
        elif kind in (1, 3, 4):
            self.take(12)
            if kind != 1:
                self.take(12)
            rng = self.f32()
            if kind != 1:
                extra = ' shape %.3f %.3f %.3f' % (self.f32(), self.f32(), self.f32())
            surface = self.text()
            if surface:
                surface += ',' + self.text()
            extra += ' surface "%s"' % surface
            if kind == 4:
                extra += ' projected %.3f %.3f' % (self.f32(), self.f32())
                self.take(12)
                extra += ' texture "%s"' % self.text()
        st = self.i32()
        return 'light %d type %d color %.3f %.3f %.3f factor %.3f word %d splines %d range %.3f%s state %s' % (
            bone, kind, color[0], color[1], color[2], factor, word, splines, rng, extra,
            struct.pack('<i', st).decode('latin-1'))


def main(argv):
    if argv[0] == 'write':
        with open(argv[1], 'wb') as f:
            f.write(build())
        return 0
    w = Walker(open(argv[1], 'rb').read())
    try:
        lines = w.walk()
    except (EOFError, ValueError) as e:
        lines = []
        w.errors.append(str(e))
    print('\n'.join(lines + ['error ' + e for e in w.errors]))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
