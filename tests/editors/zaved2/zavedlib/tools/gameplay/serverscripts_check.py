#!/usr/bin/python3
"""Independent checks of a generated server script.

serverscripts_check.py SCRIPT [TYPES]
    Compiles SCRIPT, runs tabnanny over it, checks that every line ends in
    CR LF, and prints one line per call of CreateCommandPointEx,
    CreatePerimeterPointEx and CreateFortificationPointEx in source order:
    the function name and the string arguments, each as the hex digits of
    its Latin-1 bytes. With
    TYPES (one type text a line, in the order of the CreateUnit calls), also
    checks that each CreateUnit's first argument is the signed Adler-32 sum
    of its text. Failures go to standard error with exit status 1.
"""
import ast
import io
import py_compile
import sys
import tabnanny
import zlib

POINT_CALLS = ('CreateCommandPointEx', 'CreatePerimeterPointEx', 'CreateFortificationPointEx')


def fail(text):
    sys.stderr.write(text + '\n')
    sys.exit(1)


def signed_adler32(data):
    value = zlib.adler32(data) & 0xFFFFFFFF
    return value - (1 << 32) if value & 0x80000000 else value


def main():
    path = sys.argv[1]
    raw = open(path, 'rb').read()
    if raw.replace(b'\r\n', b'').count(b'\n') or raw.replace(b'\r\n', b'').count(b'\r'):
        fail('line ends other than CR LF')
    py_compile.compile(path, doraise=True)
    report = io.StringIO()
    old = sys.stdout
    sys.stdout = report
    tabnanny.check(path)
    sys.stdout = old
    if report.getvalue():
        fail('tabnanny: ' + report.getvalue())
    tree = ast.parse(raw.decode('latin-1'))
    calls = [n for n in ast.walk(tree) if isinstance(n, ast.Call) and isinstance(n.func, ast.Attribute)]
    calls.sort(key=lambda n: (n.lineno, n.col_offset))
    for call in calls:
        if call.func.attr in POINT_CALLS:
            args = [a.value.encode('latin-1').hex() for a in call.args if isinstance(a, ast.Constant) and isinstance(a.value, str)]
            print(call.func.attr + ' ' + ' '.join(args))
    if len(sys.argv) > 2:
        types = [line.rstrip('\n').encode('latin-1') for line in open(sys.argv[2], encoding='latin-1')]
        units = [c for c in calls if c.func.attr == 'CreateUnit']
        if len(units) != len(types):
            fail('%d CreateUnit calls for %d types' % (len(units), len(types)))
        for call, text in zip(units, types):
            first = call.args[0]
            value = -first.operand.value if isinstance(first, ast.UnaryOp) else first.value
            if value != signed_adler32(text):
                fail('type id %d of %r is not %d' % (value, text, signed_adler32(text)))


if __name__ == '__main__':
    main()
