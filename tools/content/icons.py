#!/usr/bin/python3
"""Draws the program's icon at the sizes a desktop asks for, from the game's own art.

    python3 tools/content/icons.py --out DIR [--sizes 48,64,128,256,512] [--maskable]

Writes DIR/NxN/fennerwick.png for each size (the folder layout of an icon theme): the
menu's sky and rainbow behind the red paint pot, drawn afresh at every size rather than
scaled down from one picture, so the small icons stay sharp. With --maskable it writes
DIR/NxN/fennerwick-maskable.png instead: the sky fills the whole square and the rainbow and
the pot keep inside the middle circle of 80% that a home screen's mask always shows.
Deterministic: the same sources give byte-identical files, and a file whose bytes would
not change is left alone.
"""
import argparse
import math
import os
import sys

import cairo

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from fwcontent import draw  # noqa: E402
from fwcontent.jobs import png_bytes  # noqa: E402
from fwcontent.registry import ASSETS  # noqa: E402

sys.path.insert(0, ASSETS)
from lib import art  # noqa: E402

SIZES = (48, 64, 128, 256, 512)
NAME = "fennerwick.png"
MASKABLE_NAME = "fennerwick-maskable.png"
# The part of a maskable icon that every mask keeps: a centred circle of this diameter.
SAFE_ZONE = 0.8
DESIGN = 512  # the icon is laid out on a 512 x 512 design and scaled to each size

# The main menu's rainbow, outermost stripe first.
RAINBOW = [(240, 60, 60), (255, 150, 40), (255, 222, 60), (90, 200, 80), (60, 170, 240),
           (80, 100, 220), (160, 90, 210)]
# The paint pot's frame size in the game's atlas; it draws itself into a box of this size.
POT_W, POT_H = 130, 170
HILL = (134, 206, 80)


def sky(ctx, top, bottom):
    gradient = cairo.LinearGradient(0, top, 0, bottom)
    gradient.add_color_stop_rgb(0, 0.45, 0.78, 0.98)
    gradient.add_color_stop_rgb(1, 0.85, 0.95, 1.0)
    ctx.set_source(gradient)
    ctx.fill()


def scenery(ctx, hill=True):
    """The rainbow arching over a green hill (centre and margin returned for the pot)."""
    cx, cy, band = DESIGN / 2, 330, 22
    margin = 24
    for k, colour in enumerate(RAINBOW):
        r = 200 - k * band - band / 2
        ctx.new_path()
        ctx.move_to(cx - r, DESIGN)  # the legs go down behind the hill
        ctx.arc(cx, cy, r, math.pi, 2 * math.pi)
        ctx.line_to(cx + r, DESIGN)
        draw.set_colour(ctx, colour)
        ctx.set_line_width(band + 0.5)
        ctx.set_line_cap(cairo.LINE_CAP_BUTT)
        ctx.stroke()
    if hill:
        draw.ellipse(ctx, cx, DESIGN - margin + 40, 300, 120)
        draw.paint(ctx, HILL, line=8)
    return cx, margin


def pot(ctx, cx, margin):
    """The red paint pot, cheering."""
    scale = 1.85
    ctx.save()
    ctx.translate(cx - POT_W * scale / 2, DESIGN - margin - 34 - POT_H * scale)
    ctx.scale(scale, scale)
    art.paint_pot(ctx, "red", POT_W, POT_H, t=0.6, excited=True, frame=3)
    ctx.restore()


def icon(ctx, size):
    ctx.scale(size / DESIGN, size / DESIGN)
    margin, radius = 24, 96
    tile = (margin, margin, DESIGN - 2 * margin, DESIGN - 2 * margin)
    # the menu's sky, on a rounded tile
    draw.rounded_rect(ctx, *tile, radius)
    sky(ctx, margin, DESIGN - margin)
    ctx.save()
    draw.rounded_rect(ctx, *tile, radius)
    ctx.clip()
    cx, margin = scenery(ctx)
    ctx.restore()
    draw.rounded_rect(ctx, *tile, radius)
    draw.paint(ctx, None, line=12)
    pot(ctx, cx, margin)


def maskable_icon(ctx, size):
    ctx.scale(size / DESIGN, size / DESIGN)
    ctx.rectangle(0, 0, DESIGN, DESIGN)
    sky(ctx, 0, DESIGN)
    # Drawn smaller about the middle, so that the rainbow's top and the pot stay within the
    # safe circle; the hill runs off the bottom edge instead.
    def smaller():
        ctx.translate(DESIGN / 2, DESIGN / 2)
        ctx.scale(SAFE_ZONE * 0.9, SAFE_ZONE * 0.9)
        ctx.translate(-DESIGN / 2, -DESIGN / 2)

    ctx.save()
    ctx.rectangle(0, 0, DESIGN, DESIGN)
    ctx.clip()
    ctx.save()
    smaller()
    cx, margin = scenery(ctx, hill=False)
    ctx.restore()
    draw.ellipse(ctx, DESIGN / 2, DESIGN + 60, 380, 165)
    draw.paint(ctx, HILL, line=8)
    smaller()
    pot(ctx, cx, margin)
    ctx.restore()


def render(size, maskable=False):
    surface = draw.new_surface(size, size)
    ctx = draw.new_context(surface)
    (maskable_icon if maskable else icon)(ctx, size)
    surface.flush()
    return png_bytes(surface)


def write_if_changed(path, data):
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return False
    except OSError:
        pass
    os.makedirs(os.path.dirname(path), exist_ok=True)
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.chmod(tmp, 0o644)
    os.replace(tmp, path)
    return True


def sizes(text):
    try:
        values = [int(s) for s in text.split(",")]
    except ValueError:
        raise argparse.ArgumentTypeError(f"not a list of sizes: {text!r}")
    if not values or any(not 16 <= v <= 1024 for v in values):
        raise argparse.ArgumentTypeError(f"sizes are 16 to 1024 pixels: {text!r}")
    return values


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", required=True, help="the folder to fill (NxN/fennerwick.png)")
    ap.add_argument("--sizes", type=sizes, default=list(SIZES), help="comma-separated pixels")
    ap.add_argument("--maskable", action="store_true",
                    help="full-bleed icons for a home screen's mask (NxN/" + MASKABLE_NAME + ")")
    args = ap.parse_args(argv)
    written = 0
    name = MASKABLE_NAME if args.maskable else NAME
    for size in args.sizes:
        written += write_if_changed(os.path.join(args.out, f"{size}x{size}", name),
                                    render(size, args.maskable))
    print(f"icons: {len(args.sizes)} sizes, {written} written -> {args.out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
