#!/usr/bin/python3
"""Makes the test clips of the video source into a folder.

  make-clips.py FOLDER            the small lossless clips
  make-clips.py FOLDER --bench    also the 1280 x 720 H.264 benchmark clip

Small clips: every pixel of every frame is known. Frames are built with
numpy and encoded losslessly by ffmpeg (FFV1 over bgr0, so decoding changes
no colour) at 25 frames per second:
  clip16x8.mkv    16 x 8, 50 frames
  clip33x17.mkv   33 x 17, 30 frames
Beside each, NAME.bgr holds the frames' bytes (blue, green, red, row by
row, frame after frame). clips.txt has one line per clip, "name width
height rate frames", the rate and frame count as ffprobe reads them back.
The benchmark clip bench720.mp4 has a keyframe every 25 frames and lasts
70 seconds.
"""
import os
import subprocess
import sys

import numpy as np

CLIPS = [("clip16x8", 16, 8, 50), ("clip33x17", 33, 17, 30)]


def frame(width, height, k):
    y, x = np.mgrid[0:height, 0:width].astype(np.int64)
    blue = (x * 13 + y * 7 + k * 11) % 256
    green = (x * 5 + y * 29 + k * 3) % 256
    red = (x * y + k * 17 + 40) % 256
    return np.dstack([blue, green, red]).astype(np.uint8)


def encode(path, width, height, frames):
    command = ["ffmpeg", "-loglevel", "error", "-y", "-f", "rawvideo", "-pix_fmt", "bgr24",
               "-s", "%dx%d" % (width, height), "-r", "25", "-i", "-",
               "-c:v", "ffv1", "-pix_fmt", "bgr0", path]
    data = b"".join(frame(width, height, k).tobytes() for k in range(frames))
    subprocess.run(command, input=data, check=True)
    return data


def probe(path):
    out = subprocess.run(["ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0",
                          "-show_entries", "stream=r_frame_rate,nb_read_frames", "-of", "csv=p=0", path],
                         check=True, capture_output=True, text=True).stdout.strip()
    rate, count = out.split(",")[:2]
    num, den = rate.split("/")
    return int(num) // int(den), int(count)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    lines = []
    for name, width, height, frames in CLIPS:
        path = os.path.join(folder, name + ".mkv")
        data = encode(path, width, height, frames)
        with open(os.path.join(folder, name + ".bgr"), "wb") as out:
            out.write(data)
        rate, count = probe(path)
        lines.append("%s %d %d %d %d" % (name, width, height, rate, count))
    if "--bench" in sys.argv[2:]:
        path = os.path.join(folder, "bench720.mp4")
        subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi",
                        "-i", "testsrc2=size=1280x720:rate=25", "-t", "70", "-c:v", "libx264",
                        "-preset", "ultrafast", "-g", "25", "-pix_fmt", "yuv420p", path], check=True)
        rate, count = probe(path)
        lines.append("bench720 1280 720 %d %d" % (rate, count))
    with open(os.path.join(folder, "clips.txt"), "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
