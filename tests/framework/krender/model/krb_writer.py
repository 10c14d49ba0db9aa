"""Writes ".krb" model fixtures from the model file's format tables, apart
from the C++ reader, and prints a summary of what it put in, line by line, in
the form the reader's test prints for what it loaded.

Usage: krb_writer.py <out.krb> <version> [damage], or krb_writer.py <out.krb> anim|rigid2|split
"""
import struct
import sys

VERSION = 17


def u32(v):
    return struct.pack('<I', v & 0xFFFFFFFF)


def i32(v):
    return struct.pack('<i', v)


def f32(v):
    return struct.pack('<f', v)


def u16(v):
    return struct.pack('<H', v)


def cstr(s):
    return s.encode('latin-1') + b'\0'


def tag(s):
    return struct.unpack('<I', s.encode('ascii'))[0]


class Spline:
    """channels: list of either a constant float or a list of key values."""

    def __init__(self, length, channels, times=None, span=3, looping=1, tangents=0):
        self.length = length
        self.channels = channels
        self.times = times
        self.span = span
        self.looping = looping
        self.tangents = tangents

    def animated(self):
        return [i for i, c in enumerate(self.channels) if isinstance(c, list)]

    def nkeys(self):
        return len(self.times) if self.animated() else 1

    def pack(self, damage=None):
        anim = self.animated()
        mask = sum(1 << i for i in anim)
        nch = len(self.channels)
        nkeys = self.nkeys()
        if damage == 'channels':
            nch = 10
        if damage == 'keys':
            nkeys = 0x40000001
        out = f32(1.0 / self.length) + u32(self.looping) + u32(nch) + u32(mask) + u32(self.tangents) + u32(nkeys)
        if anim:
            for k, t in enumerate(self.times):
                out += f32(t) + i32(self.span)
                for c in anim:
                    out += f32(self.channels[c][k]) + b''.join(f32(0.0) for _ in range(self.tangents))
        for c in self.channels:
            if not isinstance(c, list):
                out += f32(c)
        return out


def constant_spline():
    return Spline(1.0, [0.0] * 6)


def state(version, name, parent, spline, next_state=-1, blend=0.25, advance=-1.0, restart=0, param_e=0):
    out = u32(tag(name)) + i32(parent) + u32(1) + u32(1) + f32(blend) + f32(advance) + i32(next_state) + u32(restart)
    if version >= 10:
        out += f32(2.0) + f32(3.0)
    if version >= 13:
        out += u32(param_e)
    return out + spline.pack()


def vertex_size(fmt):
    size = 12 if fmt & 1 else (16 if fmt & 0x400 else 0)
    weights = (fmt >> 1) & 3
    size += 12 if fmt & 8 else 0
    dims = 4 if fmt & 0x4000 else (3 if fmt & 0x2000 else 2)
    size += 4 * ((1 if fmt & 0x10 else 0) + (1 if fmt & 0x20 else 0) + ((fmt >> 6) & 15) * dims)
    size += weights * 4 + 4 if weights else (4 if fmt & 0x800 else 0)
    size += 4 if fmt & 0x1000 else 0
    return size


def mesh_record(version, fmt, verts, indices, lods, skinning=0, damage=None, surface=''):
    """verts: list of bytes (one per vertex); lods: list of (nv, fv, ni, fi, dist)."""
    out = cstr(surface) + cstr('NORMAL_MESH')
    out += u32(skinning) + u32(0) + u32(0) + u32(0) + u32(0) + u32(1)  # one texture stage
    out += u32(0)  # texgen of stage 0
    out += u32(0)  # fog
    if version >= 12:
        out += u32(0x100)
    if version >= 15:
        out += f32(0.25) + f32(0.5) + bytes([1, 2, 3, 4])
    if version >= 10:
        out += f32(0.1) + f32(0.2) + f32(0.0) + f32(0.0) + f32(0.0) + f32(0.0) + u16(0) + f32(0.0)
    out += u32(0)  # no stage spline
    if version >= 14:
        out += u32(0x20)
    out += f32(2.5) + u32(fmt) + u32(len(verts))
    for v in verts:
        assert len(v) == vertex_size(fmt)
        out += v
    idx = list(indices)
    if damage == 'index':
        idx[-1] = len(verts)
    out += u32(0) + u32(len(idx)) + b''.join(u16(i) for i in idx)
    out += u32(len(lods))
    for k, (nv, fv, ni, fi, dist) in enumerate(lods):
        if damage == 'lod' and k == len(lods) - 1:
            ni += 3
        out += u32(0) + u32(nv) + u32(fv) + u32(ni) + u32(fi) + f32(dist)
    return out


def box_vertex(x, y, z):
    return f32(x) + f32(y) + f32(z) + f32(0) + f32(0) + f32(1) + f32(x) + f32(y)


def arm_vertex(x, y, z, bone, damage=None):
    # XYZ, one weight, bone indices, normal, UV1
    b = 5 if damage == 'boneindex' and bone == 1 else bone
    return f32(x) + f32(y) + f32(z) + f32(1.0) + bytes([b, 0, 0, 0]) + f32(0) + f32(1) + f32(0) + f32(x) + f32(z)


def bone(version, name, group, states, mesh=b'', textures=(), flags=0, matrix=None):
    out = cstr(name) + f32(1e6)
    m = matrix or [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]
    out += b''.join(f32(v) for v in m) + i32(group)
    if version >= 11:
        out += u32(flags) + f32(0.5) + f32(1.0) + f32(2.0)
    out += u32(len(states)) + b''.join(states)
    out += mesh if mesh else u32(0)
    out += u32(len(textures)) + u32(7)
    for kind, scale, names in textures:
        out += u32(kind) + f32(scale) + u32(len(names)) + b''.join(cstr(n) for n in names)
    return out


def build(version, damage=None, pe_prefix=''):
    summary = []
    out = b'KRB' + bytes([version]) + f32(3.5) + f32(1) + f32(2) + f32(3)
    nbones = 3
    out += u32(nbones if damage != 'bonecount' else 2000000)
    summary.append('version %d radius 3.500 bones %d' % (version, nbones))

    walk = Spline(2.0, [[0.0, 1.0, 3.0], 0.0, 0.0, [0.0, 0.5, 1.0], 0.0, 0.0], times=[0.0, 0.5, 1.0])
    spline_damage = damage if damage in ('channels', 'keys') else None

    # Bone 0: rigid box with two LODs.
    box_verts = [box_vertex(x, y, 0) for x, y in [(0, 0), (1, 0), (1, 1), (0, 1)]] + \
                [box_vertex(x, y, 0) for x, y in [(0, 0), (1, 0), (1, 1)]]
    box_idx = [0, 1, 2, 0, 2, 3, 4, 5, 6]
    # "surface=NAME" names a surface file for the box mesh.
    surface = damage[len('surface='):] if damage and damage.startswith('surface=') else ''
    box = mesh_record(version, 0x49, box_verts, box_idx, [(4, 0, 6, 0, 50.0), (3, 4, 3, 6, 200.0)],
                      damage=damage if damage in ('index', 'lod') else None, surface=surface)
    size = len(box) + (1 if damage == 'recordsize' else 0)
    box_mesh = u32(1) + cstr('Box') + u32(size) + box
    if damage == 'recordsize':
        box_mesh += b'\0'
    states0 = [state(version, 'STND', -1, constant_spline()),
               state(version, 'WALK', -1 if damage != 'parent' else 7, walk, next_state=0)]
    if spline_damage:
        states0[1] = states0[1][:-len(walk.pack())] + walk.pack(spline_damage)
    out += bone(version, 'root', -1, states0, box_mesh, textures=[(0, 1.0, ['tex/box']), (1, 0.5, ['a', 'b'])])
    summary.append('bone 0 root group -1 states 2 mesh BOX textures 2')

    # Bones 1 and 2: one skinned group sharing mesh ARM (kind 1, then kind 2).
    arm_fmt = 0x1 | 0x2 | 0x8 | 0x40 | 0x800
    arm_verts = [arm_vertex(0, 0, 0, 0), arm_vertex(0, 1, 0, 0), arm_vertex(0, 2, 0, 1, damage), arm_vertex(1, 2, 0, 1)]
    arm = mesh_record(version, arm_fmt, arm_verts, [0, 1, 2, 1, 3, 2], [(4, 0, 6, 0, 1000.0)], skinning=1)
    arm_mesh = u32(1) + cstr('Arm') + u32(len(arm)) + arm
    st = [state(version, 'STND', 0, constant_spline()), state(version, 'WALK', 0, walk, next_state=-2)]
    out += bone(version, 'upper', 0 if damage != 'groupid' else 0x7FFFFFFF, st, arm_mesh, flags=0x3)
    out += bone(version, 'lower', 0, [state(version, 'STND', 1, constant_spline())], u32(2) + cstr('Arm'))
    summary.append('bone 1 upper group 0 states 2 mesh ARM textures 0')
    summary.append('bone 2 lower group 0 states 1 mesh ARM textures 0')

    # Particle references: two on bone 0 in WALK, one on the object.
    # pe_prefix (the model's folder when main writes the definitions there)
    # goes before each name; "missingpe" names a definition nobody writes.
    spark = 'fx/missing' if damage == 'missingpe' else 'fx/spark'
    refs = [(0, 'fx/smoke', 'WALK'), (0, spark, 'WALK'), (-1 if damage != 'particlebone' else 9, 'fx/dust', 'STND')]
    out += u32(len(refs))
    for b, name, st_tag in refs:
        out += i32(b) + cstr(pe_prefix + name) + u32(tag(st_tag))
    summary.append('particle 0 %sfx/smoke WALK 0.0' % pe_prefix)
    summary.append('particle 0 %s%s WALK 0.1' % (pe_prefix, spark))
    summary.append('particle -1 %sfx/dust STND 0.0' % pe_prefix)

    exprs = ['ST0(1)', 'ST1(ADD(ST0,2))']
    out += u32(len(exprs)) + u32(0) + b''.join(cstr(e) for e in exprs)
    summary.append('expressions 2')

    # Lights: a point light on bone 0 and a spot light on the object.
    out += u32(2)
    light = i32(0 if damage != 'lightbone' else 9) + u32(1) + f32(1) + f32(0.5) + f32(0.25)
    if version >= 16:
        light += f32(12.0) + u32(9)  # the value is clamped: above 10 becomes 0
    light += u32(0) + u32(1) + walk.pack() + u32(0)
    light += f32(0) + f32(1) + f32(0) + f32(4.0) + cstr('')
    light += i32(tag('WALK'))
    out += light
    spot = i32(-1) + u32(3) + f32(1) + f32(1) + f32(1)
    if version >= 16:
        spot += f32(2.0) + u32(0)
    spot += u32(0) + u32(0) + u32(0)
    spot += f32(0) + f32(0) + f32(5) + f32(0) + f32(0) + f32(-1) + f32(10.0) + f32(0.5) + f32(0.8) + f32(0.2)
    # "lightsurface=SURFACE,TEXTURE" gives the spot light a surface and its texture.
    light_surface, light_texture = '', ''
    if damage and damage.startswith('lightsurface='):
        light_surface, light_texture = damage[len('lightsurface='):].split(',')
    spot += cstr(light_surface) + (cstr(light_texture) if light_surface else b'') + i32(tag('STND'))
    out += spot
    summary.append('light 0 type 1 range 4.000 factor %.3f' % (0.0))
    summary.append('light -1 type 3 range 10.000 factor %.3f' % (2.0 if version >= 16 else 0.0))

    if version >= 13:
        ncomp = 1 if damage != 'compound' else 64
        out += u32(ncomp) + u32(tag('IDLE')) + u32(2) + f32(0.3) + f32(0.7) + f32(-2.0)
        out += u32(1) + u32(tag('WALK')) + f32(1.5)
        summary.append('compound IDLE 2 -2.000')
        summary.append('delayed WALK 1.500')

    if version >= 14:
        blocks = [('SURDEF_root', b'PASS 1'), ('INFO', bytes(range(10)))]
        # Bone-LOD table of the arm: bone 0 drawn by LOD 0, bone 1 by none.
        if damage in ('bonelod', 'bonelodmissing', 'bonelodlods'):
            mesh = 'Arm' if damage != 'bonelodmissing' else 'Leg'
            lods = 1 if damage != 'bonelodlods' else 3
            blocks.append(('BONELODMESH_' + mesh, b'ver 1 numLods %d numBones 2 1 0\0' % lods))
        body = u32(len(blocks))
        for name, data in blocks:
            body += cstr(name) + u32(len(data)) + data
        out += u32(len(body)) + body
        out += u32(0x10 if damage and damage.startswith('bonelod') else 0)
        for name, data in blocks:
            summary.append('block %s %d' % (name, len(data)))
    return out, summary


def write_definitions(folder, names, case='still'):
    """The ".pe" definitions the models name, by the particle tests' writer,
    in folder/fx with a surface of their own. Their texture "particle" is a
    bare name that no test provides: a missing texture without a folder in
    its name leaves no renderer error behind."""
    import os
    fx = os.path.join(folder, 'fx')
    os.makedirs(fx, exist_ok=True)
    surface = os.path.join(fx, 'particle.sur')
    with open(surface, 'w', newline='') as f:
        f.write('VERSION 1\r\nNUM_DEFAULT_TEXTURES 1\r\nTEXTURE particle\r\nNUM_CONFIGS 1\r\nCONFIG a\r\n'
                'CONFIG_FLAGS\r\nNUM_PASSES 1\r\nFRAMEBUFFERBLENDING OFF\r\nALPHATEST OFF\r\nZWRITE OFF\r\n'
                'FOGCOLOR DEFAULT\r\nNUM_REMAP_ENTRIES 1\r\n0\r\nNUM_INSTRUCTIONS 1\r\n'
                'MOV_CLAMP TEMP0.RGBA TEXTURE0.RGBA\r\n')
    source = os.environ.get('ZAV_TEST_SOURCE_DIR', 'tests')
    pe = {'__name__': 'pe_writer'}
    exec(open(os.path.join(source, 'framework/krender/particles/pe_writer.py')).read(), pe)
    for name in names:
        pe['write'](os.path.join(fx, name + '.pe'), dict(pe['CASES'][case], SURFACE=surface, TEXTURE='particle'))


def main(argv):
    import os
    path, version = argv[0], int(argv[1])
    damage = argv[2] if len(argv) > 2 else None
    folder = os.path.dirname(os.path.abspath(path))
    write_definitions(folder, ['smoke', 'spark', 'dust'])
    data, summary = build(version, damage, folder + '/')
    with open(path, 'wb') as f:
        f.write(data)
    print('\n'.join(summary))




# ---- The animated fixture: a body bone with three states and a head bone on it ----

ANIM_SPLINES = {
    ('body', 'STND'): Spline(2.0, [[0.0, 1.0, 0.0], 0.0, 0.0, [0.0, 0.5, 0.0], 0.0, 0.0], times=[0.0, 0.5, 1.0]),
    ('body', 'JUMP'): Spline(1.0, [[0.0, 2.0], [0.0, 1.0], 0.0, 0.0, [0.0, 0.3], 0.0], times=[0.0, 1.0], looping=0),
    ('body', 'rUNA'): Spline(1.0, [[0.0, 1.0, 0.0, 2.0], 0.0, 0.0, [0.0, 0.2, 0.4, 0.0], 0.0, 0.0],
                             times=[0.0, 0.3, 0.7, 1.0], span=0, tangents=3),
    ('head', 'STND'): Spline(1.0, [0.0, 1.0, 0.0, 0.0, 0.0, 0.0]),
    ('head', 'JUMP'): Spline(1.0, [0.0, 1.0, 0.0, 0.0, 0.0, [0.0, 0.8]], times=[0.0, 1.0], looping=0),
}
# (tag, parent, blend time, advance time, next state) per bone, in state order.
ANIM_STATES = {
    'body': [('STND', -1, 0.5, -1.0, -1), ('JUMP', -1, 0.5, 1.0, 0), ('rUNA', -1, 0.25, -1.0, -1)],
    'head': [('STND', 0, 0.5, -1.0, -1), ('JUMP', 0, 0.5, 1.0, 0)],
}


def build_anim(version=17):
    out = b'KRB' + bytes([version]) + f32(3.0) + f32(0) + f32(0) + f32(0) + u32(2)
    box_verts = [box_vertex(x, y, 0) for x, y in [(0, 0), (1, 0), (1, 1), (0, 1)]]
    box = mesh_record(version, 0x49, box_verts, [0, 1, 2, 0, 2, 3], [(4, 0, 6, 0, 100.0)])
    for name in ('body', 'head'):
        states = [state(version, t, parent, ANIM_SPLINES[(name, t)], next_state=nxt, blend=blend, advance=adv)
                  for t, parent, blend, adv, nxt in ANIM_STATES[name]]
        mesh = u32(1) + cstr('AnimBox') + u32(len(box)) + box if name == 'body' else b''
        out += bone(version, name, -1, states, mesh)
    out += u32(0) + u32(0) + u32(0)  # particle references, expressions, lights
    out += u32(1) + u32(tag('RUNA')) + u32(2) + f32(0.0) + f32(0.5) + f32(-1.0) + u32(0)
    out += u32(4) + u32(0) + u32(0)  # no data blocks, no template flags
    return out


def build_rigid2(version=17):
    """Two rigid bones: a quad of 4 points and 2 triangles, and a fan of 6
    points and 4 triangles on a bone moved by 5 along x."""
    out = b'KRB' + bytes([version]) + f32(3.0) + f32(0) + f32(0) + f32(0) + u32(2)
    quad = mesh_record(version, 0x49, [box_vertex(x, y, 0) for x, y in [(0, 0), (1, 0), (1, 1), (0, 1)]],
                       [0, 1, 2, 0, 2, 3], [(4, 0, 6, 0, 100.0)])
    fan_pts = [(0, 0), (1, 0), (2, 1), (1, 2), (0, 2), (-1, 1)]
    fan = mesh_record(version, 0x49, [box_vertex(x, y, 1) for x, y in fan_pts],
                      [0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5], [(6, 0, 12, 0, 100.0)])
    moved = Spline(1.0, [5.0, 0.0, 0.0, 0.0, 0.0, 0.0])
    for name, mesh_name, rec, sp in (('quad', 'Quad', quad, constant_spline()), ('fan', 'Fan', fan, moved)):
        st = [state(version, 'STND', -1, sp)]
        out += bone(version, name, -1, st, u32(1) + cstr(mesh_name) + u32(len(rec)) + rec)
    out += u32(0) + u32(0) + u32(0)
    out += u32(0) + u32(0)  # no compound or delayed states
    out += u32(4) + u32(0) + u32(0)
    return out


def build_split(version=17):
    """One skinned group of four bones drawn by a shader that holds two: an
    upper limb on bones 0 and 1 (two triangles) and a lower limb on bones 2
    and 3 (one triangle)."""
    fmt = 0x1 | 0x2 | 0x8 | 0x40 | 0x800

    def vert(x, y, b0, b1):
        return f32(x) + f32(y) + f32(0) + f32(0.5) + bytes([b0, b1, 0, 0]) + f32(0) + f32(0) + f32(1) + f32(0) + f32(0)
    verts = [vert(0, 10, 0, 1), vert(1, 10, 0, 1), vert(1, 11, 0, 1), vert(0, 11, 0, 1),
             vert(0, -10, 2, 3), vert(1, -10, 2, 3), vert(1, -11, 2, 3)]
    rec = mesh_record(version, fmt, verts, [0, 1, 2, 0, 2, 3, 4, 5, 6], [(7, 0, 9, 0, 100.0)], skinning=1)
    rec = rec.replace(cstr('NORMAL_MESH'), cstr('SMALL_BUDGET'), 1)
    out = b'KRB' + bytes([version]) + f32(3.0) + f32(0) + f32(0) + f32(0) + u32(4)
    for i in range(4):
        mesh = u32(1) + cstr('Limbs') + u32(len(rec)) + rec if i == 0 else u32(2) + cstr('Limbs')
        out += bone(version, 'b%d' % i, 0, [state(version, 'STND', -1, constant_spline())], mesh)
    out += u32(0) + u32(0) + u32(0) + u32(0) + u32(0) + u32(4) + u32(0) + u32(0)
    return out


# A skinned group of five bones with two LODs and a bone-LOD table: LOD 0
# uses every bone, LOD 1 only b0, b2 and b4, so its bone bytes count those
# three. Vertices: (x, y, weight of the first influence, bone bytes).
SPLITLOD = {
    'bones': ['b0', 'b1', 'b2', 'b3', 'b4'],
    'verts': [(0, 10, 0.5, (0, 1)), (1, 10, 0.5, (0, 1)), (1, 11, 0.5, (0, 1)), (0, 11, 0.5, (0, 1)),
              (0, 0, 0.5, (1, 1)), (1, 0, 0.5, (1, 1)), (1, 1, 0.5, (1, 2)),
              # the last one leans on b0 with a weight of 0.0005 only
              (0, -10, 0.5, (3, 4)), (1, -10, 0.5, (3, 4)), (1, -11, 0.9995, (3, 0)),
              (0, 10, 0.5, (0, 0)), (1, 10, 0.5, (0, 0)), (1, 11, 0.5, (0, 1)),
              (0, -10, 0.5, (1, 2)), (1, -10, 0.5, (1, 2)), (1, -11, 0.5, (1, 2))],
    'indices': [0, 1, 2, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15],
    # (vertex count, first vertex, index count, first index, distance)
    'lods': [(10, 0, 12, 0, 50.0), (6, 10, 6, 12, 200.0)],
    # per bone: bit l set when LOD l uses it
    'masks': [3, 1, 3, 1, 3],
    'budget': 3,
    'mesh': 'Limbs',
}


def build_splitlod(version=17):
    """SPLITLOD as a model whose mesh names the shader BUDGET_THREE."""
    fmt = 0x1 | 0x2 | 0x8 | 0x40 | 0x800
    d = SPLITLOD

    def vert(x, y, w, b):
        return f32(x) + f32(y) + f32(0) + f32(w) + bytes([b[0], b[1], 0, 0]) + f32(0) + f32(0) + f32(1) + f32(0) + f32(0)
    verts = [vert(*v) for v in d['verts']]
    rec = mesh_record(version, fmt, verts, d['indices'], d['lods'], skinning=1)
    rec = rec.replace(cstr('NORMAL_MESH'), cstr('BUDGET_THREE'), 1)
    out = b'KRB' + bytes([version]) + f32(3.0) + f32(0) + f32(0) + f32(0) + u32(len(d['bones']))
    for i, name in enumerate(d['bones']):
        mesh = u32(1) + cstr(d['mesh']) + u32(len(rec)) + rec if i == 0 else u32(2) + cstr(d['mesh'])
        out += bone(version, name, 0, [state(version, 'STND', -1, constant_spline())], mesh)
    out += u32(0) + u32(0) + u32(0) + u32(0) + u32(0)
    text = ('ver 1 numLods %d numBones %d ' % (len(d['lods']), len(d['bones'])) +
            ' '.join(str(m) for m in d['masks'])).encode() + b'\0'
    body = u32(1) + cstr('BONELODMESH_' + d['mesh']) + u32(len(text)) + text
    out += u32(len(body)) + body + u32(0x10)
    return out


def build_emitter(version=17):
    """One bone: STND stands at the origin, MOVE loops over 2 s along x
    (0, 2, 4) and runs the emitter fx/trail (written beside the model)."""
    out = b'KRB' + bytes([version]) + f32(1.0) + f32(0) + f32(0) + f32(0) + u32(1)
    move = Spline(2.0, [[0.0, 2.0, 4.0], 0.0, 0.0, 0.0, 0.0, 0.0], times=[0.0, 0.5, 1.0])
    out += bone(version, 'mover', -1, [state(version, 'STND', -1, constant_spline()),
                                       state(version, 'MOVE', -1, move)])
    out += u32(1) + i32(0) + cstr(EMITTER_PREFIX + 'fx/trail') + u32(tag('MOVE'))
    out += u32(0) + u32(0)  # expressions, lights
    out += u32(0) + u32(0) + u32(4) + u32(0) + u32(0)  # state rules, no data blocks, no template flags
    return out


EMITTER_PREFIX = ''

if __name__ == '__main__':
    if len(sys.argv) > 2 and sys.argv[2] == 'emitter':
        import os
        EMITTER_PREFIX = os.path.dirname(os.path.abspath(sys.argv[1])) + '/'
        write_definitions(EMITTER_PREFIX, ['trail'])
    builders = {'emitter': build_emitter, 'anim': build_anim, 'rigid2': build_rigid2, 'split': build_split, 'splitlod': build_splitlod}
    if len(sys.argv) > 2 and sys.argv[2] in builders:
        with open(sys.argv[1], 'wb') as f:
            f.write(builders[sys.argv[2]]())
    else:
        main(sys.argv[1:])
