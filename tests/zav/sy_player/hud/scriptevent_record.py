#!/usr/bin/python3
"""Reads and writes the saved script-event records of the game-events layer.

One record is 2,072 bytes, little-endian, every string zero-terminated
inside its field:

  offset  size  field
       0     4  u32 id
       4   256  8-bit client function name
     260   256  8-bit server function name
     516   512  UTF-16 text
    1028   256  icon path
    1284   256  sound name
    1540   256  widget to flash
    1796   256  UTF-16 short text
    2052     4  u32 state (0 waiting, 1 rolling in, 2 shown, 3 fading)
    2056     4  f32 start time
    2060     4  f32 end time
    2064     4  u32 kind (0..4)
    2068     4  u32 key

The save holds "myNumScriptEvents" (4 bytes), "myScriptEvents" (4 records),
"myNumPOLs" (4 bytes) and "myPOLs" (3 records).

  scriptevent_record.py decode MEMBER_FILE
      prints each record's fields, one "index field value" line each
      (strings as text; times with three decimals); exit 1 when a string
      has no zero inside its field or the size is not a whole number of
      records.
  scriptevent_record.py write FOLDER CASE
      writes the four member files (<name>.bin) of a save of CASE.
"""

import struct
import sys

FIELDS = [
    # name, offset, size, kind
    ("id", 0, 4, "u32"),
    ("client", 4, 256, "str8"),
    ("server", 260, 256, "str8"),
    ("text", 516, 512, "str16"),
    ("icon", 1028, 256, "str8"),
    ("sound", 1284, 256, "str8"),
    ("flash", 1540, 256, "str8"),
    ("short", 1796, 256, "str16"),
    ("state", 2052, 4, "u32"),
    ("start", 2056, 4, "f32"),
    ("end", 2060, 4, "f32"),
    ("kind", 2064, 4, "u32"),
    ("key", 2068, 4, "u32"),
]
RECORD_SIZE = 2072


class Unterminated(Exception):
    pass


def decode_record(data):
    assert len(data) == RECORD_SIZE
    out = {}
    for name, offset, size, kind in FIELDS:
        field = data[offset:offset + size]
        if kind == "u32":
            out[name] = struct.unpack("<I", field)[0]
        elif kind == "f32":
            out[name] = struct.unpack("<f", field)[0]
        elif kind == "str8":
            end = field.find(b"\0")
            if end < 0:
                raise Unterminated(name)
            out[name] = field[:end].decode("latin-1")
        else:
            units = struct.unpack("<%dH" % (size // 2), field)
            if 0 not in units:
                raise Unterminated(name)
            out[name] = field[:2 * units.index(0)].decode("utf-16-le")
    return out


def encode_record(record):
    data = bytearray(RECORD_SIZE)
    for name, offset, size, kind in FIELDS:
        value = record.get(name, 1 if name == "state" else 0 if kind in ("u32", "f32") else "")
        if kind == "u32":
            field = struct.pack("<I", value)
        elif kind == "f32":
            field = struct.pack("<f", value)
        elif kind == "str8":
            field = value.encode("latin-1")
            field = field if name == record.get("unterminated") else field + b"\0"
        else:
            field = value.encode("utf-16-le")
            field = field if name == record.get("unterminated") else field + b"\0\0"
        assert len(field) <= size, name
        data[offset:offset + len(field)] = field
    return bytes(data)


def decode(path):
    data = open(path, "rb").read()
    if len(data) % RECORD_SIZE:
        print("size %d is no whole number of records" % len(data))
        return 1
    for i in range(len(data) // RECORD_SIZE):
        try:
            record = decode_record(data[i * RECORD_SIZE:(i + 1) * RECORD_SIZE])
        except Unterminated as e:
            print("%d unterminated %s" % (i, e))
            return 1
        for name, _, _, kind in FIELDS:
            value = record[name]
            print("%d %s %s" % (i, name, "%.3f" % value if kind == "f32" else value))
    return 0


def valid(i):
    return {"id": 700 + i, "client": "OnClient%d" % i, "server": "", "text": "Notice %d" % i,
            "icon": "data/gui/icon%d.dds" % i, "short": "N%d" % i, "state": 2, "start": 50.0, "end": 55.0,
            "kind": 0, "key": i}


def write(folder, case):
    events = [valid(i) for i in range(4)]
    pols = [dict(valid(10 + i), kind=2) for i in range(3)]
    count, pol_count = 2, 1
    if case == "valid":
        pass
    elif case == "count5":
        count = 5
    elif case == "negative":
        count = -1
    elif case == "pols4":
        pol_count = 4
    elif case == "unterminated":
        # 256 units and no zero among them.
        events[0]["text"] = "A" * 256
        events[0]["unterminated"] = "text"
    elif case == "unterminated_name":
        events[1]["server"] = "S" * 256
        events[1]["unterminated"] = "server"
    elif case == "unterminated_short":
        pols[0]["short"] = "B" * 128
        pols[0]["unterminated"] = "short"
    elif case == "state4":
        events[1]["state"] = 4
    elif case == "kind5":
        pols[0]["kind"] = 5
    else:
        raise SystemExit("unknown case " + case)
    members = {
        "myNumScriptEvents": struct.pack("<i", count),
        "myScriptEvents": b"".join(encode_record(r) for r in events),
        "myNumPOLs": struct.pack("<i", pol_count),
        "myPOLs": b"".join(encode_record(r) for r in pols),
    }
    assert len(members["myScriptEvents"]) == 8288 and len(members["myPOLs"]) == 6216
    for name, data in members.items():
        with open("%s/%s.bin" % (folder, name), "wb") as f:
            f.write(data)
    return 0


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "decode":
        sys.exit(decode(sys.argv[2]))
    if len(sys.argv) == 4 and sys.argv[1] == "write":
        sys.exit(write(sys.argv[2], sys.argv[3]))
    sys.exit(__doc__)
