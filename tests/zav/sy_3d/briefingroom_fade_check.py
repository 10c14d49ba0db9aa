"""Reads a frame the briefing room drew (32-bit 0xAARRGGBB words, rows from
the top) with Pillow and checks that every pixel is the expected colour
within a tolerance.

  briefingroom_fade_check.py FILE WIDTH HEIGHT R G B TOLERANCE
prints "ok R G B" (the centre pixel) or the first pixel that differs.
"""
import sys

from PIL import Image


def main():
    path, width, height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    expected = tuple(int(v) for v in sys.argv[4:7])
    tolerance = int(sys.argv[7])
    with open(path, "rb") as f:
        data = f.read()
    # Little-endian 0xAARRGGBB words are B, G, R, A bytes.
    image = Image.frombytes("RGBA", (width, height), data, "raw", "BGRA").convert("RGB")
    for y in range(height):
        for x in range(width):
            got = image.getpixel((x, y))
            if any(abs(g - e) > tolerance for g, e in zip(got, expected)):
                print("pixel", x, y, "is", got, "not", expected)
                return 1
    centre = image.getpixel((width // 2, height // 2))
    print("ok", *centre)
    return 0


if __name__ == "__main__":
    sys.exit(main())
