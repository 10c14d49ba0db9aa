#!/usr/bin/env python3
"""An interpreter of the vertex-shader assembly opcodes the standard shader
writes, checked against an independent numpy evaluation of the same draw.

usage: vsasm_interp.py CASE.json
CASE.json holds "asm" (the text), "constants" (256 float4 registers),
"vertices" (per vertex a dict of input register -> float4) and "expected"
(per vertex a dict of output register -> values, computed by the test from
the raw matrices and lights, not from the registers). Exits 1 on a
difference above 1e-4.
"""
import json
import math
import re
import sys

import numpy as np

COMP = {'x': 0, 'y': 1, 'z': 2, 'w': 3, 'r': 0, 'g': 1, 'b': 2, 'a': 3}


class Machine:
    def __init__(self, constants, inputs):
        self.c = np.array(constants, dtype=np.float64)
        self.v = {int(k[1:]): np.array(val, dtype=np.float64) for k, val in inputs.items()}
        self.r = {}
        self.o = {}
        self.a0 = 0
        self.round_address = False

    def read(self, text):
        neg = text.startswith('-')
        if neg:
            text = text[1:]
        m = re.match(r'^(c\[a0\.x \+ (\d+)\]|[a-zA-Z]+\d*)(?:\.([xyzwrgba]+))?$', text)
        if not m:
            raise ValueError('operand ' + text)
        base, rel, swz = m.group(1), m.group(2), m.group(3)
        if rel is not None:
            val = self.c[self.a0 + int(rel)]
        elif base[0] == 'c':
            val = self.c[int(base[1:])]
        elif base[0] == 'v':
            val = self.v.get(int(base[1:]), np.array([0.0, 0.0, 0.0, 1.0]))
        elif base[0] == 'r':
            val = self.r.get(int(base[1:]), np.zeros(4))
        else:
            raise ValueError('read of ' + text)
        val = np.array(val, dtype=np.float64)
        if swz:
            swz = (swz + swz[-1] * 4)[:4]
            val = np.array([val[COMP[ch]] for ch in swz])
        return -val if neg else val

    def write(self, text, value):
        m = re.match(r'^([a-zA-Z]+\d*)(?:\.([xyzwrgba]+))?$', text)
        base, mask = m.group(1), m.group(2) or 'xyzw'
        if base == 'a0':
            self.a0 = int(math.floor(value[0] + (0.5 if self.round_address else 0.0)))
            return
        store = self.r if base[0] == 'r' else self.o
        key = int(base[1:]) if base[0] == 'r' else base
        cur = store.get(key, np.zeros(4)).copy()
        for ch in mask:
            cur[COMP[ch]] = value[COMP[ch]]
        store[key] = cur

    def const_row(self, src, k):
        m = re.match(r'^c\[a0\.x \+ (\d+)\]$', src)
        if m:
            return self.c[self.a0 + int(m.group(1)) + k]
        return self.c[int(src[1:]) + k]


def run(asm, constants, inputs):
    mach = Machine(constants, inputs)
    for raw in asm.replace('\r', '').split('\n'):
        line = raw.strip()
        if not line or line.startswith('vs_') or line.startswith('dcl_'):
            continue
        op, _, rest = line.partition(' ')
        args = [a.strip() for a in re.split(r',(?![^\[]*\])', rest)]
        d = args[0]
        if op in ('mov', 'mova'):
            # mova rounds to the nearest integer, a vs_1_1 mov to a0 rounds down.
            mach.round_address = op == 'mova'
            mach.write(d, mach.read(args[1]))
        elif op in ('add', 'sub', 'mul', 'min', 'max', 'sge'):
            a, b = mach.read(args[1]), mach.read(args[2])
            f = {'add': a + b, 'sub': a - b, 'mul': a * b, 'min': np.minimum(a, b), 'max': np.maximum(a, b),
                 'sge': (a >= b).astype(np.float64)}[op]
            mach.write(d, f)
        elif op == 'mad':
            mach.write(d, mach.read(args[1]) * mach.read(args[2]) + mach.read(args[3]))
        elif op in ('dp3', 'dp4'):
            n = 3 if op == 'dp3' else 4
            s = float(np.dot(mach.read(args[1])[:n], mach.read(args[2])[:n]))
            mach.write(d, np.full(4, s))
        elif op in ('rsq', 'rcp'):
            x = mach.read(args[1])[0]
            val = (1.0 / math.sqrt(abs(x)) if x != 0 else float('inf')) if op == 'rsq' else \
                (1.0 / x if x != 0 else float('inf'))
            mach.write(d, np.full(4, val))
        elif op == 'frc':
            a = mach.read(args[1])
            mach.write(d, a - np.floor(a))
        elif op == 'abs':
            mach.write(d, np.abs(mach.read(args[1])))
        elif op == 'lit':
            s = mach.read(args[1])
            diff = max(s[0], 0.0)
            spec = (max(s[1], 0.0) ** min(max(s[3], -128.0), 128.0)) if s[0] > 0 and s[1] > 0 else 0.0
            mach.write(d, np.array([1.0, diff, spec, 1.0]))
        elif op in ('m4x4', 'm4x3', 'm3x3', 'm3x2'):
            rows = int(op[3])
            n = int(op[1])
            src = mach.read(args[1])
            out = np.zeros(4)
            for k in range(rows):
                out[k] = float(np.dot(src[:n], mach.const_row(args[2], k)[:n]))
            mach.write(d, out)
        else:
            raise ValueError('opcode ' + op)
    return mach.o


def main():
    case = json.load(open(sys.argv[1]))
    bad = []
    for i, (inputs, expected) in enumerate(zip(case['vertices'], case['expected'])):
        outputs = run(case['asm'], case['constants'], inputs)
        for reg, want in expected.items():
            got = outputs.get(reg)
            if got is None:
                bad.append('vertex %d: %s not written' % (i, reg))
                continue
            n = len(want)
            if np.max(np.abs(np.array(got[:n]) - np.array(want))) > 1e-4:
                bad.append('vertex %d: %s = %s, expected %s' % (i, reg, list(got[:n]), want))
    if bad:
        print('\n'.join(bad))
        sys.exit(1)
    print('%d vertices match' % len(case['vertices']))


if __name__ == '__main__':
    main()
