#!/usr/bin/env python3
"""The voice chat packet table, written out independently of the C++ code:
one line per type 0 to 255, "type size magic" (size 0 and magic "-" for an
invalid type). Audio types 128 to 255 carry (type - 128) + 1 bytes."""

FIXED = {
    1: (15, "DEF"), 2: (7, "GHI"), 3: (11, "JKL"), 4: (11, "MNO"), 5: (11, "PQR"),
    6: (8, "STU"), 7: (7, "VWX"), 8: (7, "YZW"), 9: (11, "WXY"), 10: (11, "abc"),
    11: (12, "def"), 12: (12, "ghi"), 13: (15, "jkl"), 14: (7, "mno"), 15: (7, "pqr"),
    16: (7, "stu"), 17: (15, "vwx"), 18: (11, "yzw"),
}

for packet_type in range(256):
    if packet_type >= 128:
        size, magic = 7 + (packet_type - 128) + 1, "ABC"
    else:
        size, magic = FIXED.get(packet_type, (0, "-"))
    print(packet_type, size, magic)
