#!/usr/bin/env python3
"""Compares two screenshots pixel by pixel: how many pixels differ by more than a threshold in
any channel, the largest difference and the box around the changes. Reads the 8-bit RGB and
RGBA PNGs the game writes, with nothing but the standard library.

    tools/png_diff.py before.png after.png [--threshold N] [--diff out.ppm]
"""
import argparse
import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG file")
    pos, idat, width = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                sys.exit(f"{path}: only 8-bit RGB or RGBA, not interlaced")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                pred = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
                line[i] = (line[i] + pred) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, channels, rows


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("before")
    parser.add_argument("after")
    parser.add_argument("--threshold", type=int, default=8, help="channel difference that counts (default 8)")
    parser.add_argument("--diff", help="write a picture of the differences (PPM) here")
    args = parser.parse_args()
    w1, h1, c1, a = read_png(args.before)
    w2, h2, c2, b = read_png(args.after)
    if (w1, h1) != (w2, h2):
        sys.exit(f"sizes differ: {w1}x{h1} and {w2}x{h2}")
    changed, largest, box = 0, 0, None
    picture = bytearray()
    for y in range(h1):
        ra, rb = a[y], b[y]
        for x in range(w1):
            d = max(abs(ra[x * c1 + k] - rb[x * c2 + k]) for k in range(3))
            largest = max(largest, d)
            if d > args.threshold:
                changed += 1
                box = (min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y)) if box else (x, y, x, y)
            picture += bytes((min(255, d * 4),) * 3)
    print(f"{changed} of {w1 * h1} pixels differ by more than {args.threshold} "
          f"({100.0 * changed / (w1 * h1):.3f} %); largest difference {largest}; box {box}")
    if args.diff:
        with open(args.diff, "wb") as f:
            f.write(f"P6 {w1} {h1} 255\n".encode() + bytes(picture))


if __name__ == "__main__":
    main()
