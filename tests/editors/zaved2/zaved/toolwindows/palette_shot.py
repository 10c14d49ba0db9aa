#!/usr/bin/python3
# Reads a screenshot of the tool palette's client area with Pillow and prints
# what an onlooker sees: the client size, the number of button pictures (dark
# framed 32 x 32 squares found by their outline, wherever they are), and for
# each control id given as id:x:y:normal:hot:checked the state its glyph colour
# shows ("checked", "normal", "hot" or "other" with the colour). The glyph colours are worked out
# here from the bitmap numbers in the same way the editor draws them.
import sys
from PIL import Image


def glyph(number):
    h = (number * 2654435761) & 0xFFFFFFFF
    return (0x40 + ((h >> 8) & 0x7F), 0x30 + ((h >> 16) & 0xBF), (h >> 24) & 0x9F)


def count_frames(img):
    w, h = img.size
    px = img.load()
    dark = lambda x, y: px[x, y][:3] == (0x20, 0x20, 0x20)
    found = 0
    for y in range(h - 31):
        for x in range(w - 31):
            if not dark(x, y):
                continue
            # A frame's top-left corner: 32 dark pixels right and down, no dark pixel before it.
            if x > 0 and dark(x - 1, y) or y > 0 and dark(x, y - 1):
                continue
            if all(dark(x + i, y) and dark(x, y + i) and dark(x + 31, y + i) and dark(x + i, y + 31)
                   for i in range(32)):
                found += 1
    return found


def main():
    img = Image.open(sys.argv[1]).convert("RGB")
    print("size %dx%d" % img.size)
    print("buttons %d" % count_frames(img))
    px = img.load()
    for button in sys.argv[2:]:
        cid, x, y, normal, hot, checked = (int(v) for v in button.split(":"))
        c = px[x + 18, y + 18]
        states = {glyph(checked): "checked", glyph(normal): "normal", glyph(hot): "hot"}
        print("%d %s" % (cid, states.get(c, "other %02x%02x%02x" % c)))


main()
