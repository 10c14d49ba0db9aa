#!/usr/bin/env python3
"""Writes the bridge layer's model: two rigid bones of krb_writer.py's
layout, the hull at the origin and "Bridge_Pitch" 5 along x and 2 up.
Usage: bridge_model.py <file.krb>."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'framework', 'krender',
                                'model'))
import krb_writer as k  # noqa: E402


def build(version=17):
    out = b'KRB' + bytes([version]) + k.f32(3.0) + k.f32(0) + k.f32(0) + k.f32(0) + k.u32(2)
    quad = k.mesh_record(version, 0x49, [k.box_vertex(x, y, 0) for x, y in [(0, 0), (1, 0), (1, 1), (0, 1)]],
                         [0, 1, 2, 0, 2, 3], [(4, 0, 6, 0, 100.0)])
    deck = k.mesh_record(version, 0x49, [k.box_vertex(x, y, 1) for x, y in [(0, 0), (1, 0), (1, 1), (0, 1)]],
                         [0, 1, 2, 0, 2, 3], [(4, 0, 6, 0, 100.0)])
    moved = k.Spline(1.0, [5.0, 2.0, 0.0, 0.0, 0.0, 0.0])
    for name, mesh_name, rec, sp in (('hull', 'Hull', quad, k.constant_spline()),
                                     ('Bridge_Pitch', 'Deck', deck, moved)):
        st = [k.state(version, 'STND', -1, sp)]
        out += k.bone(version, name, -1, st, k.u32(1) + k.cstr(mesh_name) + k.u32(len(rec)) + rec)
    out += k.u32(0) + k.u32(0) + k.u32(0)
    out += k.u32(0) + k.u32(0)
    out += k.u32(4) + k.u32(0) + k.u32(0)
    return out


if __name__ == '__main__':
    with open(sys.argv[1], 'wb') as f:
        f.write(build())
