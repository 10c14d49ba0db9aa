"""Checks a stored camera views file line by line against its format
("camera %d: " and six numbers in C's %f form, each line ended by CR LF) and
prints the slot numbers in file order, one a line."""
import re
import sys

LINE = re.compile(rb"camera (\d): (-?\d+\.\d{6} ){5}-?\d+\.\d{6}\r\n")

data = open(sys.argv[1], "rb").read()
slots = []
pos = 0
while pos < len(data):
    match = LINE.match(data, pos)
    if not match:
        sys.stderr.write("bad line at byte %d: %r\n" % (pos, data[pos:pos + 80]))
        sys.exit(1)
    slots.append(match.group(1).decode())
    pos = match.end()
print("\n".join(slots))
