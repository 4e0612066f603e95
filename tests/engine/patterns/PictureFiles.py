#!/usr/bin/python3
"""Picture files of one known 6 x 4 picture for the image pattern, written
by python3-pil and by ImageMagick.

  PictureFiles.py FOLDER   writes pil.png, pil.bmp, pil.gif, magick.png,
                           magick.bmp and magick.gif; prints RRGGBBAA of
                           every pixel, row by row
  PictureFiles.py blocks FILE SEED   an 8 x 8 PNG of 2 x 2 blocks, each
                           block's colour drawn from SEED
"""
import os
import random
import subprocess
import sys

from PIL import Image

W, H = 6, 4


def pixels():
    return [((x * 40 + 10) % 256, (y * 60 + 20) % 256, (x * y * 25 + 5) % 256) for y in range(H) for x in range(W)]


def main(argv):
    if argv[1] == "blocks":
        rng = random.Random(int(argv[3]))
        blocks = [[tuple(rng.randrange(256) for _ in range(3)) for _ in range(4)] for _ in range(4)]
        img = Image.new("RGB", (8, 8))
        img.putdata([blocks[y // 2][x // 2] for y in range(8) for x in range(8)])
        img.save(argv[2])
        return
    folder = argv[1]
    data = pixels()
    img = Image.new("RGB", (W, H))
    img.putdata(data)
    img.save(os.path.join(folder, "pil.png"))
    img.save(os.path.join(folder, "pil.bmp"))
    img.convert("P", palette=Image.Palette.ADAPTIVE, colors=256).save(os.path.join(folder, "pil.gif"))
    ppm = os.path.join(folder, "source.ppm")
    with open(ppm, "wb") as out:
        out.write(b"P6\n%d %d\n255\n" % (W, H) + bytes(c for p in data for c in p))
    for ext in ("png", "bmp", "gif"):
        subprocess.run(["convert", ppm, os.path.join(folder, "magick." + ext)], check=True)
    print("".join("%02X%02X%02XFF" % p for p in data))


if __name__ == "__main__":
    main(sys.argv)
