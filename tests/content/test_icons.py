#!/usr/bin/python3
"""The program's icons: one square picture per size asked for, drawn on a rounded tile (clear
corners, an opaque middle), the same bytes on every run, unchanged files left alone, and a
bad size list refused with one line; the maskable icons a home screen crops are opaque to
their edges and written beside the others, not over them."""
import os
import struct
import subprocess
import sys
import tempfile

import cairo

from _common import PYTHON, REPO, Checks

ICONS = os.path.join(REPO, "tools", "content", "icons.py")


def icons(out, *flags):
    r = subprocess.run([PYTHON, ICONS, "--out", out, *flags], capture_output=True, text=True)
    return r.returncode, r.stdout, r.stderr


def read_png(path):
    """Width, height and the rows of a non-interlaced 8-bit RGBA PNG, 4 bytes a pixel with the
    alpha last (cairo's decoding: premultiplied, which leaves the alpha as it was)."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    n, kind = struct.unpack(">I4s", data[8:16])
    assert kind == b"IHDR"
    w, h, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", data[16:16 + n])
    assert (depth, colour) == (8, 6), "not 8-bit RGBA"
    assert interlace == 0, "interlaced"
    surface = cairo.ImageSurface.create_from_png(path)
    assert surface.get_format() == cairo.FORMAT_ARGB32 and sys.byteorder == "little"
    pixels, stride = bytes(surface.get_data()), surface.get_stride()
    return w, h, [pixels[y * stride:y * stride + w * 4] for y in range(h)]


def alpha(rows, x, y):
    return rows[y][x * 4 + 3]


def main():
    c = Checks("content.icons")
    with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
        rc, out, err = icons(a, "--sizes", "48,64,512")
        c.check(rc == 0, f"icons.py failed: {err.strip()}")
        for size in (48, 64, 512):
            path = os.path.join(a, f"{size}x{size}", "fennerwick.png")
            if not os.path.exists(path):
                c.check(False, f"no {size}x{size} icon")
                continue
            w, h, rows = read_png(path)
            c.check((w, h) == (size, size), f"{size}: drawn {w}x{h}")
            c.check(alpha(rows, 0, 0) == 0 and alpha(rows, size - 1, size - 1) == 0,
                    f"{size}: the corners are not clear")
            c.check(alpha(rows, size // 2, size // 2) == 255, f"{size}: the middle is not opaque")
        # a second run into a second folder gives the same bytes; a rerun writes nothing
        icons(b, "--sizes", "48,64,512")
        for size in (48, 64, 512):
            rel = os.path.join(f"{size}x{size}", "fennerwick.png")
            with open(os.path.join(a, rel), "rb") as x, open(os.path.join(b, rel), "rb") as y:
                c.check(x.read() == y.read(), f"{size}: two runs differ")
        rc, out, _ = icons(a, "--sizes", "48,64,512")
        c.check(rc == 0 and "0 written" in out, f"a rerun rewrote icons: {out.strip()}")
        # maskable: the whole square is drawn (a mask may show any of it)
        before = {}
        for size in (64, 512):
            with open(os.path.join(a, f"{size}x{size}", "fennerwick.png"), "rb") as f:
                before[size] = f.read()
        rc, out, err = icons(a, "--sizes", "64,180", "--maskable")
        c.check(rc == 0, f"icons.py --maskable failed: {err.strip()}")
        for size in (64, 180):
            path = os.path.join(a, f"{size}x{size}", "fennerwick-maskable.png")
            if not os.path.exists(path):
                c.check(False, f"no {size}x{size} maskable icon")
                continue
            # cairo reads it whether it was written with an alpha channel or without
            surface = cairo.ImageSurface.create_from_png(path)
            w, h = surface.get_width(), surface.get_height()
            c.check((w, h) == (size, size), f"maskable {size}: drawn {w}x{h}")
            data, stride = surface.get_data(), surface.get_stride()
            edge = [(0, 0), (size - 1, 0), (0, size - 1), (size - 1, size - 1), (size // 2, 0),
                    (0, size // 2), (size - 1, size // 2), (size // 2, size - 1)]
            opaque = surface.get_format() == cairo.FORMAT_RGB24 or all(
                data[y * stride + x * 4 + 3] == 255 for x, y in edge)
            c.check(opaque, f"maskable {size}: the edges are not opaque")
        with open(os.path.join(a, "64x64", "fennerwick.png"), "rb") as f:
            c.check(f.read() == before[64], "--maskable changed the plain icon")
        for bad in ("48,x", "8", "2048", ""):
            rc, out, err = icons(a, "--sizes", bad)
            c.check(rc == 2 and "--sizes" in err and len(err.strip().splitlines()) <= 2,
                    f"--sizes {bad!r}: exit {rc}, {err.strip()}")
    c.finish()


if __name__ == "__main__":
    main()
