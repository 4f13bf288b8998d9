#!/usr/bin/python3
"""Contact sheet: every frame of every atlas in a grid with its name, as one PNG.

    python3 tools/content/contact_sheet.py [--res build/Resources] [--out contact.png]
        [--atlas NAME ...] [--files GLOB ...] [--cell 180] [--columns 12]

--atlas limits the sheet to atlases whose base name matches (glob); --files adds
picture files (glob, relative to the resources folder) as cells of their own.
Frames are drawn at their original size (trimmed offsets applied) on a
checkerboard, so transparency and placement show.
"""
import argparse
import fnmatch
import math
import os
import plistlib
import sys

import cairo

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from fwcontent import draw  # noqa: E402

REPO = os.path.dirname(os.path.dirname(HERE))


def find_atlases(res):
    out = []
    for root, dirs, files in os.walk(res):
        dirs.sort()
        for f in sorted(files):
            if not f.endswith(".plist"):
                continue
            path = os.path.join(root, f)
            try:
                with open(path, "rb") as fh:
                    d = plistlib.load(fh)
            except Exception:
                continue
            if isinstance(d, dict) and "frames" in d and "picture" in d:
                out.append((os.path.relpath(path, res)[:-len(".plist")], path, d))
    return out


def frame_surface(sheet, fr):
    """The frame at its original size, trimmed pixels placed by the offsets."""
    ow, oh = fr["originalWidth"], fr["originalHeight"]
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, ow, oh)
    ctx = cairo.Context(s)
    w, h = fr["w"], fr["h"]
    # offset = trimmed centre - original centre, y up
    left = ow / 2 + fr["offsetX"] - w / 2
    top = oh / 2 - fr["offsetY"] - h / 2
    ctx.translate(left, top)
    if fr.get("rotated"):
        # stored turned 90 degrees clockwise: turn back
        ctx.translate(0, h)
        ctx.rotate(-math.pi / 2)
        ctx.set_source_surface(sheet, -fr["x"], -fr["y"])
        ctx.rectangle(0, 0, h, w)
    else:
        ctx.set_source_surface(sheet, -fr["x"], -fr["y"])
        ctx.rectangle(0, 0, w, h)
    ctx.fill()
    return s


def checker(ctx, x, y, w, h, sq=10):
    ctx.save()
    ctx.rectangle(x, y, w, h)
    ctx.clip()
    for j in range(int(h // sq) + 1):
        for i in range(int(w // sq) + 1):
            v = 0.93 if (i + j) % 2 == 0 else 0.82
            ctx.set_source_rgb(v, v, v + 0.03)
            ctx.rectangle(x + i * sq, y + j * sq, sq, sq)
            ctx.fill()
    ctx.restore()


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--res", default=os.path.join(REPO, "build", "Resources"))
    ap.add_argument("--out", default="contact_sheet.png")
    ap.add_argument("--atlas", action="append", default=[])
    ap.add_argument("--files", action="append", default=[])
    ap.add_argument("--cell", type=int, default=180)
    ap.add_argument("--columns", type=int, default=12)
    args = ap.parse_args(argv)

    cells = []  # (label, surface)
    for base, path, d in find_atlases(args.res):
        if args.atlas and not any(fnmatch.fnmatch(base, p) for p in args.atlas):
            continue
        sheet = cairo.ImageSurface.create_from_png(os.path.join(os.path.dirname(path), d["picture"]))
        for name in sorted(d["frames"], key=lambda n: (n.lower(), n)):
            cells.append((f"{os.path.basename(base)}: {name}", frame_surface(sheet, d["frames"][name])))
    for pat in args.files:
        for root, dirs, files in os.walk(args.res):
            dirs.sort()
            for f in sorted(files):
                rel = os.path.relpath(os.path.join(root, f), args.res)
                if fnmatch.fnmatch(rel, pat) and rel.endswith(".png"):
                    cells.append(("file: " + rel, cairo.ImageSurface.create_from_png(os.path.join(root, f))))
    if not cells:
        print("contact_sheet: no frames found", file=sys.stderr)
        return 1

    cell, label_h = args.cell, 30
    cols = min(args.columns, len(cells))
    rows = (len(cells) + cols - 1) // cols
    W, H = cols * cell, rows * (cell + label_h)
    out = cairo.ImageSurface(cairo.FORMAT_ARGB32, W, H)
    ctx = cairo.Context(out)
    ctx.set_source_rgb(1, 1, 1)
    ctx.paint()
    for i, (label, s) in enumerate(cells):
        x, y = (i % cols) * cell, (i // cols) * (cell + label_h)
        pad = 6
        checker(ctx, x + pad, y + pad, cell - 2 * pad, cell - 2 * pad)
        sw, sh = s.get_width(), s.get_height()
        k = min(1.0, (cell - 2 * pad) / sw, (cell - 2 * pad) / sh)
        ctx.save()
        ctx.translate(x + cell / 2 - sw * k / 2, y + cell / 2 - sh * k / 2)
        ctx.scale(k, k)
        ctx.set_source_surface(s, 0, 0)
        ctx.get_source().set_filter(cairo.FILTER_GOOD)
        ctx.paint()
        ctx.restore()
        ctx.set_source_rgb(0.2, 0.2, 0.25)
        size = 11
        draw.font(ctx, size, bold=False)
        name = label.split(": ", 1)[1] if ": " in label else label
        base = label.split(": ", 1)[0]
        for j, t in enumerate((name, base)):
            while ctx.text_extents(t).width > cell - 6 and len(t) > 4:
                t = t[:-2] + "…" if not t.endswith("…") else t[:-3] + "…"
            ext = ctx.text_extents(t)
            ctx.move_to(x + cell / 2 - ext.width / 2, y + cell + 12 + j * 13)
            ctx.show_text(t)
    out.write_to_png(args.out)
    print(f"contact_sheet: {len(cells)} frames -> {args.out} ({W}x{H})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
