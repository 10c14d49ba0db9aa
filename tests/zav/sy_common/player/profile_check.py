"""Reads a player profile file on its own: it must start with the UTF-8
byte-order mark and decode as UTF-8 with CR LF lines; prints the value of the
key given as the second argument (or nothing when the key is absent)."""
import sys

data = open(sys.argv[1], "rb").read()
if not data.startswith(b"\xef\xbb\xbf"):
    sys.exit("no byte-order mark")
text = data[3:].decode("utf-8")
for line in text.split("\r\n"):
    key, _, value = line.partition(" ")
    if key == sys.argv[2]:
        sys.stdout.buffer.write(value.encode("utf-8"))
        break
