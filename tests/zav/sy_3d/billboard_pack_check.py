#!/usr/bin/python3
"""Independent look at the billboard packer's images, with Pillow.

  sizes FILE...    prints "W H MODE" of each image, one line per file, in
                   the order given (TGA and DDS alike); exit 1 when one
                   does not open
"""
import sys

from PIL import Image


def main(argv):
    if len(argv) < 3 or argv[1] != "sizes":
        return 2
    status = 0
    for path in argv[2:]:
        try:
            with Image.open(path) as image:
                image.load()
                print(image.size[0], image.size[1], image.mode)
        except Exception as error:  # the line says which file failed and why
            print("unreadable", path, error)
            status = 1
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
