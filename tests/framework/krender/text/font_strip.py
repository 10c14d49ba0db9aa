"""Writes a glyph strip for the bitmap font tests with Pillow, apart from the
C++ code: glyphs of 5, 7, 3 and 2 pixels (A, B, C, -), 4 rows, one transparent
column between them, and prints the image that pasting the glyphs of "AB"
at (2, 1) onto a transparent 20 x 6 image gives, as 0xAARRGGBB words.

Usage: font_strip.py <strip.tga> <description.txt>
"""
import sys
from PIL import Image

WIDTHS = {'A': 5, 'B': 7, 'C': 3, '-': 2}
HEIGHT = 4


def strip():
    img = Image.new('RGBA', (5 + 1 + 7 + 1 + 3 + 1 + 2, HEIGHT), (0, 0, 0, 0))
    x = 0
    boxes = {}
    for n, ch in enumerate('ABC-'):
        for i in range(WIDTHS[ch]):
            for y in range(HEIGHT):
                img.putpixel((x + i, y), (40 * n + 10 * i, 30 * y + 5, 200 - 20 * i, 255 - 10 * y))
        boxes[ch] = (x, 0, x + WIDTHS[ch], HEIGHT)
        x += WIDTHS[ch] + 1
    return img, boxes


if __name__ == '__main__':
    img, boxes = strip()
    img.save(sys.argv[1])
    open(sys.argv[2], 'wb').write(b'ABC-\r\n')
    canvas = Image.new('RGBA', (20, 6), (0, 0, 0, 0))
    x = 2
    for ch in 'AB':
        canvas.paste(img.crop(boxes[ch]), (x, 1))
        x += WIDTHS[ch]
    print(' '.join('%d' % (a << 24 | r << 16 | g << 8 | b) for r, g, b, a in canvas.getdata()))
