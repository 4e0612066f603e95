#!/usr/bin/python3
"""Reference models of the audio input's spectrum for the tests:

    spectrum_model.py rfft S0 .. S63
        the real parts of numpy.fft.rfft of the 64 samples, one a line
    spectrum_model.py draw WIDTH HEIGHT B0 .. B32
        the bar graph of the 33 bins, one text row a line, top row first:
        '#' a white pixel, '.' a black one, ' ' a pixel left alone

The bar graph: bins per column 33 // width up to 32 columns, else 1; a
column's level is the mean of |20 x bin| over its bins, its bar
int(height x level) rows from the bottom (all rows when that is more), and
no column is drawn whose bins would reach past bin 32.
"""
import sys

import numpy


def rfft(values):
    samples = numpy.array([float(v) for v in values], dtype=numpy.float64)
    for value in numpy.fft.rfft(samples).real:
        print("%.9g" % value)


def draw(width, height, bins):
    rows = [[" "] * width for _ in range(height)]
    per_column = 33 // width if width <= 32 else 1
    for x in range(width):
        first = x * per_column
        if first + per_column > 33:
            break
        level = sum(abs(20.0 * bins[b]) for b in range(first, first + per_column)) / per_column
        bar = min(height, int(height * level))
        for y in range(height):
            rows[y][x] = "#" if y >= height - bar else "."
    for row in rows:
        print("".join(row))


def main():
    if sys.argv[1] == "rfft":
        rfft(sys.argv[2:])
    elif sys.argv[1] == "draw":
        draw(int(sys.argv[2]), int(sys.argv[3]), [float(v) for v in sys.argv[4:]])


if __name__ == "__main__":
    main()
