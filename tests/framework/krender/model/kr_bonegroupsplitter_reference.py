# An independent model of how a bone group whose mesh carries a bone-LOD
# table is cut into meshes of at most the shader's bone budget, run on the
# SPLITLOD fixture of krb_writer.py. For each new mesh it prints:
#   mesh NAME BONES
#   bones NAME:PARENT ...          (the new bones, their source bone index)
#   lod L FIRSTVERT NUMVERTS FIRSTINDEX NUMINDICES
#   vert X Y BYTE0 BYTE1           (per new vertex)
#   index I ...                    (all indices)
#   table L USED0 USED1 ...        (the new mesh's bone-LOD table)
import math
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
writer = {'__name__': 'krb_writer'}
exec(open(os.path.join(here, 'krb_writer.py')).read(), writer)
d = writer['SPLITLOD']

nb = len(d['bones'])
lods = d['lods']
nl = len(lods)
budget = d['budget']
# Bone use per LOD from the masks, and per LOD the bones it uses in order.
used = [[(d['masks'][b] >> l) & 1 for l in range(nl)] for b in range(nb)]
lod_bones = [[b for b in range(nb) if used[b][l]] for l in range(nl)]

# Vertex records: position, LOD, one bone per influence (two influences:
# the stored weight and 1 minus it).
verts = []
for v, (x, y, w, bytes_) in enumerate(d['verts']):
    lod = 0
    for l, (nv, fv, ni, fi, dist) in enumerate(lods):
        if fv <= v < fv + nv:
            lod = l
    weights = [w, 1.0 - w]
    bones = []
    for j in range(2):
        b = lod_bones[lod][bytes_[j]]
        if j > 0 and weights[j] < 0.001:
            b = bones[0]
        bones.append(b)
    verts.append({'pos': (x, y, 0.0), 'lod': lod, 'bones': bones, 'use': 0, 'temp': -2, 'bytes': bytes_})

tris = []
for l, (nv, fv, ni, fi, dist) in enumerate(lods):
    for t in range(0, ni - 2, 3):
        corners = d['indices'][fi + t:fi + t + 3]
        for c in corners:
            verts[c]['use'] += 1
        tris.append({'verts': corners, 'done': False, 'lod': l})

left = len(tris)
p = 0
while left > 0:
    for v in verts:
        v['temp'] = -2
    selected = {}
    pass_bones = []
    lod_tris = [[] for _ in range(nl)]
    cur = None
    best_y = None
    for t, tri in enumerate(tris):
        y = verts[tri['verts'][0]]['pos'][1]
        if not tri['done'] and (cur is None or y > best_y):
            cur, best_y = t, y
    centre = verts[tris[cur]['verts'][0]]['pos']
    while True:
        for c in tris[cur]['verts']:
            for b in verts[c]['bones']:
                if b not in selected:
                    selected[b] = len(pass_bones)
                    pass_bones.append(b)
        best, best_count, best_dist = None, 0, 100000.0
        for t, tri in enumerate(tris):
            if tri['done']:
                continue
            missing = sum(1 for c in tri['verts'] for b in verts[c]['bones'] if b not in selected)
            if missing == 0:
                lod_tris[tri['lod']].append(t)
                tri['done'] = True
                left -= 1
                for c in tri['verts']:
                    verts[c]['use'] -= 1
                    if verts[c]['temp'] == -2:
                        verts[c]['temp'] = -1
                continue
            if len(pass_bones) + missing <= budget:
                dist = math.dist(verts[tri['verts'][0]]['pos'], centre)
                if dist < best_dist:
                    best, best_count, best_dist = t, missing, dist
        if best is None or len(pass_bones) + best_count > budget:
            break
        cur = best
    # Per LOD compact slots: the first bone 0, a later one the next slot
    # when the LOD uses it, else the slot before.
    remap = []
    for l in range(nl):
        slots = [0]
        for q in range(1, len(pass_bones)):
            slots.append(slots[-1] + (1 if used[pass_bones[q]][l] else 0))
        remap.append(slots)
    out_verts, out_index, lod_lines = [], [], []
    for l in range(nl):
        first_vert, first_index = len(out_verts), len(out_index)
        for t in lod_tris[l]:
            for c in tris[t]['verts']:
                v = verts[c]
                if v['temp'] == -1:
                    v['temp'] = len(out_verts)
                    out_verts.append((v['pos'], [remap[l][selected[b]] for b in v['bones']]))
                out_index.append(v['temp'])
        lod_lines.append('lod %d %d %d %d %d' % (l, first_vert, len(out_verts) - first_vert, first_index,
                                                 len(out_index) - first_index))
    print('mesh %s_%d %d' % (d['mesh'].upper(), p, len(pass_bones)))
    print('bones ' + ' '.join('%s_%d:%d' % (d['bones'][b], p, b) for b in pass_bones))
    for line in lod_lines:
        print(line)
    for pos, bytes_ in out_verts:
        print('vert %g %g %d %d' % (pos[0], pos[1], bytes_[0], bytes_[1]))
    print('index ' + ' '.join(str(i) for i in out_index))
    for l in range(nl):
        print('table %d ' % l + ' '.join(str(1 if q == 0 else used[pass_bones[q]][l]) for q in range(len(pass_bones))))
    p += 1
