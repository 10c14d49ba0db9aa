"""Reads and writes binary movie files (".kmb") from the format's tables, apart
from the C++ code.

Usage: kmb_tool.py read <file>   prints one line per object and per segment pass
       kmb_tool.py write4 <file> writes a version-4 movie: a camera with a
                                 two-key motion and a point light
"""
import struct
import sys


class Reader:
    def __init__(self, data):
        self.data = data
        self.pos = 0

    def take(self, fmt):
        size = struct.calcsize('<' + fmt)
        if self.pos + size > len(self.data):
            raise ValueError('cut short at %d' % self.pos)
        values = struct.unpack_from('<' + fmt, self.data, self.pos)
        self.pos += size
        return values if len(values) > 1 else values[0]


def read_segment(r, key_size):
    count, first = r.take('I'), r.take('I')
    keys = [r.take('%df' % key_size) if key_size > 1 else (r.take('f'),) for _ in range(count)]
    return count, first, keys


def read_spline(r, streamed):
    scale, key_size, channels, mask, tangents, nkeys = r.take('fIIIII')
    looping, first_time, segmented, has_const = r.take('B'), r.take('f'), r.take('B'), r.take('B')
    animated = bin(mask & ((1 << channels) - 1)).count('1')
    consts = [r.take('f') for _ in range(channels - animated)] if has_const else []
    has_keys = r.take('B')
    keys = []
    if has_keys:
        if segmented:
            streamed.append(key_size)
            keys = read_segment(r, key_size)[2]
        else:
            keys = [r.take('%df' % key_size) for _ in range(nkeys)]
    return dict(scale=scale, key_size=key_size, channels=channels, keys=nkeys, consts=consts, read=len(keys))


def read(path):
    r = Reader(open(path, 'rb').read())
    magic = r.data[:4]
    r.pos = 4
    assert magic == b'KMBF', magic
    version = r.take('I')
    clear = r.take('III')
    length = r.take('f')
    ambient = r.take('I') if version >= 5 else None
    offset = r.take('f') if version >= 6 else None
    segmented, count = r.take('B'), r.take('I')
    print('movie version %d length %g objects %d segmented %d ambient %s' %
          (version, length, count, segmented, '%06x' % ambient if ambient is not None else '-'))
    streamed = []
    for i in range(count):
        otype, parent, zoom = r.take('Iif')
        r.take('16f')
        name = r.data[r.pos + 2:r.pos + 2 + r.take('H')].decode('latin-1')
        r.pos += len(name)
        bone, flag = r.take('i'), r.take('B')
        mask = r.take('I') if version >= 6 else 0
        spline = read_spline(r, streamed)
        extra = ''
        if otype == 1:
            color = r.take('3f')
            factor, ltype = r.take('f'), r.take('I')
            if version >= 5:
                r.take('3fI')
            if version >= 6 and r.take('B'):
                read_spline(r, streamed)
            extra = ' color %.3f %.3f %.3f factor %.3f' % (color + (factor,))
        elif otype == 2 and r.take('B'):
            read_spline(r, streamed)
        print('object %d type %d parent %d name %s keys %d%s' % (i, otype, parent, name, spline['keys'], extra))
    s = 1
    while segmented and length > 0 and s < length + 1:
        counts = [read_segment(r, k)[0] for k in streamed]
        print('segment %d counts %s' % (s, ' '.join(str(c) for c in counts)))
        s += 1
    print('end %d of %d' % (r.pos, len(r.data)))


def spline(scale, channels, keys):
    """keys: rows of (time, value per channel); linear spans, no parameters."""
    out = struct.pack('<fIIIII', scale, 2 + channels, channels, (1 << channels) - 1, 0, len(keys))
    out += struct.pack('<BfBB', 0, 0.0, 0, 0) + b'\x01'
    for row in keys:
        out += struct.pack('<fi', row[0], 3) + struct.pack('<%df' % channels, *row[1:])
    return out


def write4(path):
    out = b'KMBF' + struct.pack('<I', 4) + struct.pack('<III', 10, 20, 30) + struct.pack('<f', 2.0)
    out += struct.pack('<BI', 0, 2)
    ident = struct.pack('<16f', 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)
    name = b'Camera'
    out += struct.pack('<Iif', 2, -1, 3.2) + ident + struct.pack('<H', len(name)) + name
    out += struct.pack('<iB', -1, 0)
    out += spline(0.5, 6, [(0.0, 0, 0, 0, 0, 0, 0), (1.0, 8, 0, 0, 0, 0, 0)])
    out += b'\x00'  # no zoom spline
    name = b'Sun'
    out += struct.pack('<Iif', 1, 0, 0.0) + ident + struct.pack('<H', len(name)) + name
    out += struct.pack('<iB', -1, 0)
    out += struct.pack('<fIIIII', 1.0, 0, 6, 0, 0, 1) + struct.pack('<BfBB', 0, 0.0, 0, 1)
    out += struct.pack('<6f', 0, 5, 0, 0, 0, 0) + b'\x00'
    out += struct.pack('<3ff', 0.25, 0.5, 0.75, 0.5) + struct.pack('<I', 1)
    open(path, 'wb').write(out)


if __name__ == '__main__':
    {'read': read, 'write4': write4}[sys.argv[1]](sys.argv[2])
