#!/usr/bin/python3
"""Draws the browser build's "needs the internet once" picture, one per language.

    python3 tools/content/notice.py --out DIR

Writes DIR/needs-internet-CODE.png for every language the game speaks: the menu's lion,
puzzled, beside a cloud with the wireless sign, and a big back arrow, on the menu's sky,
with one line of words in that language. The browser shows it over the game when a unit
that was never loaded is opened without a network; a tap anywhere goes back. Deterministic
and incremental as icons.py: a file whose bytes would not change is left alone.
"""
import argparse
import math
import os
import sys

import cairo

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from fwcontent import draw  # noqa: E402
from fwcontent.registry import ASSETS, LANGUAGES  # noqa: E402

sys.path.insert(0, ASSETS)
sys.path.insert(0, os.path.join(ASSETS, "pictures"))
import lion  # noqa: E402
from icons import write_if_changed  # noqa: E402
from fwcontent.jobs import png_bytes  # noqa: E402

W, H = 1024, 640
SKY_TOP, SKY_BOTTOM = (115, 199, 250), (217, 242, 255)
CLOUD = (255, 255, 255)
WAVES = (60, 120, 220)
NO = (230, 60, 50)

# What the picture says, in each language: the unit needs the internet, once.
WORDS = {
    "en": "Needs the internet once",
    "zh": "需要先连一次网",
    "es": "Necesita internet una vez",
    "fr": "Il faut internet une fois",
    "de": "Braucht einmal Internet",
    "it": "Serve internet una volta",
    "pt-BR": "Precisa de internet uma vez",
    "ru": "Нужен интернет один раз",
}
NAME = "needs-internet-{}.png"


def sky(ctx):
    gradient = cairo.LinearGradient(0, 0, 0, H)
    gradient.add_color_stop_rgb(0, *(c / 255 for c in SKY_TOP))
    gradient.add_color_stop_rgb(1, *(c / 255 for c in SKY_BOTTOM))
    ctx.rectangle(0, 0, W, H)
    ctx.set_source(gradient)
    ctx.fill()
    # the menu's green hill along the bottom
    draw.ellipse(ctx, W / 2, H + 150, W * 0.75, 260)
    draw.paint(ctx, (134, 206, 80), line=8)


def puzzled_lion(ctx, cx, cy, scale):
    """The lion (the armature's own part drawings), shrugging, a question mark above."""
    w, h = 300, 380
    ctx.save()
    ctx.translate(cx - w * scale / 2, cy - h * scale / 2)
    ctx.scale(scale, scale)

    def part(fn, dx, dy, angle=0.0, *args):
        ctx.save()
        ctx.translate(w / 2 + dx, h / 2 + dy)
        ctx.rotate(angle)
        ctx.translate(-w / 2, -h / 2)
        fn(ctx, w, h, *args)
        ctx.restore()

    for side in (-1, 1):
        part(lion.leg, side * 26, 100, 0.0, side)
    part(lion.body, 0, 120)
    # both hands up and out: "where is it?"
    for side in (-1, 1):
        part(lion.arm, side * 52, 40, side * -2.2)
    # the head tilted a little: the lion wonders
    part(lion.head, 0, 0, -0.16)
    ctx.restore()
    draw.text(ctx, "?", cx + 110 * scale, cy - 200 * scale, 120 * scale, fill=(255, 222, 60),
              line=6 * scale)


def wireless(ctx, cx, cy, r):
    """The wireless sign: a dot and three arcs opening upwards."""
    draw.circle(ctx, cx, cy, r * 0.16)
    draw.set_colour(ctx, WAVES)
    ctx.fill()
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    for k in (1, 2, 3):
        ctx.new_path()
        ctx.arc(cx, cy, r * (0.2 + 0.27 * k), math.pi * 1.25, math.pi * 1.75)
        draw.set_colour(ctx, WAVES)
        ctx.set_line_width(r * 0.14)
        ctx.stroke()


def cloud(ctx, cx, cy, s):
    """A round cloud holding the wireless sign, crossed out: no network here."""
    puffs = [(-0.55, 0.15, 0.42), (-0.2, -0.2, 0.5), (0.3, -0.15, 0.45), (0.6, 0.18, 0.36),
             (0.0, 0.25, 0.45)]
    for dx, dy, r in puffs:
        draw.circle(ctx, cx + dx * s, cy + dy * s, r * s)
        draw.set_colour(ctx, draw.INK)
        ctx.set_line_width(14)
        ctx.stroke()
    for dx, dy, r in puffs:
        draw.circle(ctx, cx + dx * s, cy + dy * s, r * s)
        draw.set_colour(ctx, CLOUD)
        ctx.fill()
    wireless(ctx, cx, cy + 0.3 * s, 0.75 * s)
    # the red stroke across
    ctx.new_path()
    ctx.move_to(cx - 0.5 * s, cy - 0.45 * s)
    ctx.line_to(cx + 0.5 * s, cy + 0.45 * s)
    draw.set_colour(ctx, draw.INK)
    ctx.set_line_width(0.2 * s)
    ctx.stroke_preserve()
    draw.set_colour(ctx, NO)
    ctx.set_line_width(0.12 * s)
    ctx.stroke()


def back_arrow(ctx, cx, cy, r):
    """The game's round back button: a yellow disc with a white arrow pointing left."""
    draw.circle(ctx, cx, cy, r)
    draw.paint(ctx, (246, 195, 68), line=8)
    a = r * 0.55
    draw.polygon(ctx, [(cx - a, cy), (cx - a * 0.1, cy - a * 0.8), (cx - a * 0.1, cy - a * 0.3),
                       (cx + a, cy - a * 0.3), (cx + a, cy + a * 0.3), (cx - a * 0.1, cy + a * 0.3),
                       (cx - a * 0.1, cy + a * 0.8)])
    draw.paint(ctx, (255, 255, 255), line=6)


def notice(ctx, language):
    sky(ctx)
    puzzled_lion(ctx, 300, 300, 1.2)
    cloud(ctx, 700, 250, 170)
    back_arrow(ctx, 110, 110, 62)
    words = WORDS[language]
    size = 64
    face = draw.LATIN_FONT if language not in ("en", "zh") else None
    if face:
        with draw.typeface(face):
            draw.text(ctx, words, W / 2, H - 62, size, max_w=W - 80, line=4)
    else:
        draw.text(ctx, words, W / 2, H - 62, size, max_w=W - 80, line=4)


def render(language):
    surface = draw.new_surface(W, H)
    ctx = draw.new_context(surface)
    notice(ctx, language)
    surface.flush()
    return png_bytes(surface)


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", required=True, help="the folder to write the pictures to")
    args = ap.parse_args(argv)
    missing = [code for code in LANGUAGES if code not in WORDS]
    if missing:
        print(f"notice: no words for {', '.join(missing)}", file=sys.stderr)
        return 1
    written = 0
    for code in LANGUAGES:
        written += write_if_changed(os.path.join(args.out, NAME.format(code)), render(code))
    print(f"notice: {len(LANGUAGES)} languages, {written} written -> {args.out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
