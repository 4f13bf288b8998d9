"""Review parade: the atlas "s197uSprites1" and the sparkle picture of "s197follow.plist".

s197u<colour>1..<n>.png   the walking character of each paint colour (the walkers and their
                          frame counts are in assets/data/review.toml): a little paint drop
                          in the colour's tint, with the colour's symbol on its tummy (as
                          on its pot), stepping left foot, together, right foot, together
s197follow.png            a soft white twinkle, the particle of the characters' sparkles
"""
import math
import os
import tomllib

import cairo

from fwcontent.draw import (INK, TINTS, circle, darker, ellipse, eye, lighter, luminance, paint,
                            set_colour, smile, cheeks)
from fwcontent.registry import add_file, add_frame

from lib import art

ATLAS = "s197uSprites1"
SOURCE = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "data",
                      "review.toml")
W, H = 150, 190


def walkers():
    with open(SOURCE, "rb") as f:
        return tomllib.load(f).get("walker", [])


def drop_body(ctx, cx, cy, s, squash):
    """A paint drop standing on its round end: tip at the top, about 1.5 s wide, 2 s high."""
    ctx.save()
    ctx.translate(cx, cy + s)
    ctx.scale(1 + squash, 1 - squash)
    ctx.translate(0, -s)
    ctx.new_sub_path()
    ctx.move_to(0, -s * 1.05)
    ctx.curve_to(s * 0.3, -s * 0.5, s * 0.8, -s * 0.1, s * 0.78, s * 0.35)
    ctx.curve_to(s * 0.76, s * 0.8, s * 0.4, s, 0, s)
    ctx.curve_to(-s * 0.4, s, -s * 0.76, s * 0.8, -s * 0.78, s * 0.35)
    ctx.curve_to(-s * 0.8, -s * 0.1, -s * 0.3, -s * 0.5, 0, -s * 1.05)
    ctx.close_path()
    ctx.restore()


def limb(ctx, x0, y0, x1, y1, colour, width):
    ctx.new_path()
    ctx.move_to(x0, y0)
    ctx.line_to(x1, y1)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    set_colour(ctx, INK)
    ctx.set_line_width(width + 6)
    ctx.stroke_preserve()
    set_colour(ctx, colour)
    ctx.set_line_width(width)
    ctx.stroke()


def walker(ctx, w, h, colour, step):
    """step 0: left foot up, 1: together, 2: right foot up, 3: together (front view)."""
    body = TINTS[colour]
    fink = art.feature_ink(body)
    limb_colour = darker(body, 0.25) if colour != "black" else lighter(body, 0.25)
    if colour == "white":
        limb_colour = (225, 225, 232)
    lift = {0: (16, 0), 1: (0, 0), 2: (0, 16), 3: (0, 0)}[step]   # (left, right) foot lift
    bob = -5 if step in (0, 2) else 0                              # up while a foot is raised
    squash = 0.0 if step in (0, 2) else 0.04
    cx, ground = w / 2, h - 12
    s = 52
    cy = ground - 34 - s + bob

    # a soft shadow on the ground
    ellipse(ctx, cx, ground - 2, 40, 7)
    set_colour(ctx, (0, 0, 0), 0.18)
    ctx.fill()

    # legs and shoes (behind the body)
    for sx, up in ((-1, lift[0]), (1, lift[1])):
        hip = (cx + sx * 20, cy + s * 0.7)
        foot = (cx + sx * 24, ground - 12 - up)
        limb(ctx, hip[0], hip[1], foot[0], foot[1], limb_colour, 9)
        ellipse(ctx, foot[0] + sx * 5, foot[1] + 4, 15, 9)
        paint(ctx, (250, 250, 250) if colour != "white" else (120, 170, 230), line=4)

    # arms swing against the legs: the arm over the raised foot's other side goes up
    swing = {0: (1, -1), 1: (0, 0), 2: (-1, 1), 3: (0, 0)}[step]
    for sx, sw in ((-1, swing[0]), (1, swing[1])):
        shoulder = (cx + sx * s * 0.62, cy + s * 0.2)
        hand = (cx + sx * (s * 0.62 + 22), cy + s * 0.55 - sw * 22)
        limb(ctx, shoulder[0], shoulder[1], hand[0], hand[1], limb_colour, 8)
        circle(ctx, hand[0], hand[1], 7)
        paint(ctx, body, line=3.5)

    # the body, its shine and its tummy badge
    drop_body(ctx, cx, cy, s, squash)
    paint(ctx, body, line=6)
    ellipse(ctx, cx - s * 0.42, cy - s * 0.05, 7, 15)
    set_colour(ctx, lighter(body, 0.6), 0.85)
    ctx.fill()
    art.symbol(ctx, art.SYMBOLS[colour], cx, cy + s * 0.7, 10, fill=(255, 255, 255), ink=INK,
               line=3)

    # the face
    ey = cy - s * 0.12
    look = {0: (-0.25, 0.1), 1: (0, 0.1), 2: (0.25, 0.1), 3: (0, 0.1)}[step]
    for sx in (-1, 1):
        eye(ctx, cx + sx * 16, ey, 11, look=look, ink=INK)
    smile(ctx, cx, ey + 18, 24, open_=0.75 if step in (0, 2) else 0.45, ink=fink, line=3.5)
    rosy = (255, 130, 150) if luminance(body) > 0.25 or colour == "black" else (255, 150, 170)
    cheeks(ctx, cx - 28, cx + 28, ey + 12, 6, colour=rosy, alpha=0.75)


def twinkle(ctx, w, h):
    """A soft four-pointed star that fades to its rim; the particles tint it."""
    g = cairo.RadialGradient(w / 2, h / 2, 0, w / 2, h / 2, w / 2)
    g.add_color_stop_rgba(0, 1, 1, 1, 1)
    g.add_color_stop_rgba(0.4, 1, 1, 1, 0.6)
    g.add_color_stop_rgba(1, 1, 1, 1, 0)
    ctx.new_path()
    for i in range(8):
        r = w / 2 if i % 2 == 0 else w * 0.14
        a = math.radians(-90 + i * 45)
        x, y = w / 2 + r * math.cos(a), h / 2 + r * math.sin(a)
        ctx.line_to(x, y)
    ctx.close_path()
    ctx.set_source(g)
    ctx.fill()
    circle(ctx, w / 2, h / 2, w * 0.22)
    ctx.set_source(g)
    ctx.fill()


for wk in walkers():
    for n in range(1, int(wk["frames"]) + 1):
        add_frame(ATLAS, f"s197u{wk['colour']}{n}.png", W, H, walker, deps=[SOURCE],
                  colour=wk["colour"], step=(n - 1) % 4)
add_file("s197follow.png", 48, 48, twinkle)
