#!/usr/bin/env python3
"""Makes the web app's icons from the game's own icon capture (decant-icon).

Three tubes of one level, each captured by decant-icon at the size it will
have, stand side by side on the game's background colour: a rounded square
for the ordinary icons, a full square with the tubes inside the safe circle
for the maskable one.

usage: web-icons.py DECANT_ICON ASSETS OUT_DIR
"""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

LEVEL = 3          # a level whose first tubes show three colours
BACKGROUND = (0x1C, 0x24, 0x38)


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path} is not a PNG file")
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        size, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + size]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if (depth, colour, interlace) != (8, 6, 0):
                raise ValueError(f"{path}: only 8-bit RGBA without interlace is read here")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + size
    raw = zlib.decompress(idat)
    stride = width * 4
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b = prev[i]
            c = prev[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, rows


def write_png(path, size, pixels):
    raw = b"".join(b"\x00" + bytes(row) for row in pixels)
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def inside_rounded(x, y, size, radius):
    cx = min(max(x + 0.5, radius), size - radius)
    cy = min(max(y + 0.5, radius), size - radius)
    return (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= radius * radius


def make_icon(tool, assets, size, tube_height, rounded, out, work):
    pixels = []
    radius = size * 0.18
    for y in range(size):
        row = bytearray(size * 4)
        for x in range(size):
            if not rounded or inside_rounded(x, y, size, radius):
                row[x * 4:x * 4 + 4] = bytes(BACKGROUND + (255,))
        pixels.append(row)
    tubes = []
    for k in range(3):
        shot = os.path.join(work, f"tube-{size}-{k}.png")
        subprocess.run([tool, "--assets", assets, "--level", str(LEVEL), "--tube", str(k),
                        "--height", str(tube_height), "--margin", "0", shot], check=True, stdout=subprocess.DEVNULL)
        tubes.append(read_png(shot))
    gap = tubes[0][0] // 4
    total = sum(t[0] for t in tubes) + gap * 2
    left = (size - total) // 2
    for width, height, rows in tubes:
        top = (size - height) // 2
        for y in range(height):
            dst, src = pixels[top + y], rows[y]
            for x in range(width):
                a = src[x * 4 + 3]
                if a == 0:
                    continue
                d = (left + x) * 4
                for c in range(3):
                    dst[d + c] = (src[x * 4 + c] * a + dst[d + c] * (255 - a)) // 255
                dst[d + 3] = max(dst[d + 3], a)
        left += width + gap
    write_png(out, size, pixels)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    tool, assets, out_dir = sys.argv[1:]
    os.makedirs(out_dir, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        make_icon(tool, assets, 192, 150, True, os.path.join(out_dir, "icon-192.png"), work)
        make_icon(tool, assets, 512, 400, True, os.path.join(out_dir, "icon-512.png"), work)
        # Maskable: the launcher may cut anything outside the middle 80 %.
        make_icon(tool, assets, 512, 300, False, os.path.join(out_dir, "icon-maskable-512.png"), work)


if __name__ == "__main__":
    main()
