"""Reads 8-bit PNG files (grey, RGB, RGBA; not interlaced) into rows of RGB tuples, and
compares two pictures pixel by pixel. Python's standard library only."""

import struct
import zlib

CHANNELS = {0: 1, 2: 3, 4: 2, 6: 4}


def read(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    at, idat, width = 8, b"", 0
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in CHANNELS or interlace:
                raise ValueError(f"{path}: unsupported PNG (depth {depth}, colour {colour})")
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    n = CHANNELS[colour]
    raw = zlib.decompress(idat)
    stride = width * n
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - n] if i >= n else 0
            up = previous[i]
            corner = previous[i - n] if i >= n else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                pred = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[i] = (line[i] + pred) & 0xFF
        rows.append(bytes(line))
        previous = line
    return width, height, n, rows


def rgb(path):
    """(width, height, flat list of (r, g, b))."""
    width, height, n, rows = read(path)
    pixels = []
    for row in rows:
        for x in range(width):
            p = row[x * n:(x + 1) * n]
            pixels.append((p[0], p[0], p[0]) if n < 3 else (p[0], p[1], p[2]))
    return width, height, pixels


def close_fraction(a, b, tolerance):
    """The fraction of pixels whose channels all differ by at most `tolerance`."""
    wa, ha, pa = rgb(a)
    wb, hb, pb = rgb(b)
    if (wa, ha) != (wb, hb):
        raise ValueError(f"sizes differ: {wa}x{ha} and {wb}x{hb}")
    close = sum(1 for p, q in zip(pa, pb) if max(abs(p[0] - q[0]), abs(p[1] - q[1]),
                                                abs(p[2] - q[2])) <= tolerance)
    return close / len(pa)
