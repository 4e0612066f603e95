#!/usr/bin/python3
"""OpenCV's own Python binding applied to one frame of a test clip, as the
video source converts a frame: resized (bilinear) to the picture size, turned
about (columns // 2, rows // 2) with a constant black border, then blurred
with a reflect-101 border.

  VideoModel.py FRAMES W H INDEX OUTW OUTH TURN BLUR
      FRAMES holds blue, green, red bytes of W x H frames one after another;
      prints RRGGBBAA of every pixel of frame INDEX, row by row.
"""
import sys

import cv2
import numpy as np

f32 = np.float32


def main(argv):
    path, w, h, index, out_w, out_h = argv[1], int(argv[2]), int(argv[3]), int(argv[4]), int(argv[5]), int(argv[6])
    turn, blur = f32(argv[7]), f32(argv[8])
    frames = np.fromfile(path, np.uint8).reshape(-1, h, w, 3)
    frame = frames[index].copy()
    if (out_w, out_h) != (w, h):
        frame = cv2.resize(frame, (out_w, out_h), interpolation=cv2.INTER_LINEAR)
    if turn != 0:
        rows, cols = frame.shape[:2]
        m = cv2.getRotationMatrix2D((cols // 2, rows // 2), float(turn) * 360.0, 1.0)
        frame = cv2.warpAffine(frame, m, (cols, rows), flags=cv2.INTER_LINEAR,
                               borderMode=cv2.BORDER_CONSTANT, borderValue=0)
    if blur != 0:
        reach = min(max(out_w // 2, out_h // 2), 10)
        k = int(np.trunc(f32(reach) * min(blur, f32(1))))
        if k > 0:
            frame = cv2.GaussianBlur(frame, (2 * k + 1, 2 * k + 1), 0, 0, borderType=cv2.BORDER_REFLECT_101)
    print("".join("%02X%02X%02XFF" % (p[2], p[1], p[0]) for row in frame for p in row))


if __name__ == "__main__":
    main(sys.argv)
