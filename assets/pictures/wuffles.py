"""Wuffles: the picture files of the plate, the atlas "s193images" and the flash texture.

s193BgShadow.png    file: the plate's soft round shadow; the scene's picture root, whose
                    size is also the pixel test's target size
s193Bg.png          file: the plate, light blue with a dotted rim
s193figureA2.png    file: a paper doily that plates 0 and 1 lie on
s193Round<T>1..3    a round wuffle with topping T (Strawberry, Cream, Butter): 3 the golden
                    pastry, 2 its icing, WHITE (the scene tints it), 1 the outline, the
                    waffle pockets and the topping
s193Heart1..3       the same for a heart-shaped wuffle with a cherry
s193figureB3.png    plate 2: the seven square pastries; s193figureB1.png their outlines,
                    pockets and berries (the lower four drawn upside down: the plate turns)
s193SquareIce1..7   plate 2: the icing of each square, WHITE
s193Lion0001..0008  the lion standing left of the plate with a paw on its rim, waving
s193Flash.png       file: a star, the texture of "s193Flash.plist"
The sentence pictures s193Sen1 / s193Sen2 of s193word(_ch) come from the sentence table.
"""
import math

import cairo

from fwcontent.draw import (INK, circle, darker, ellipse, eye, heart, lighter, paint,
                            rounded_rect, set_colour, smile, cheeks, star)
from fwcontent.registry import add_file, add_frame

from data import _wuffles_layout as L

ATLAS = "s193images"
DEPS = [L.PATH]
PASTRY, CRUST = (240, 186, 96), (214, 146, 62)
WHITE = (255, 255, 255)
PLATE, RIM = (214, 236, 250), (128, 186, 232)


# --- the plate -------------------------------------------------------------------------------

def shadow(ctx, w, h):
    g = cairo.RadialGradient(w / 2, h / 2, L.PLATE_R - 20, w / 2, h / 2, w / 2)
    g.add_color_stop_rgba(0, 0.18, 0.14, 0.3, 0.35)
    g.add_color_stop_rgba(1, 0.18, 0.14, 0.3, 0.0)
    circle(ctx, w / 2, h / 2, w / 2)
    ctx.set_source(g)
    ctx.fill()


def plate(ctx, w, h):
    cx, cy = w / 2, h / 2
    circle(ctx, cx, cy, L.PLATE_R)
    paint(ctx, RIM, line=8)
    for i in range(36):
        a = 2 * math.pi * i / 36
        r = (L.PLATE_R + L.WELL_R) / 2
        circle(ctx, cx + r * math.cos(a), cy + r * math.sin(a), 7)
        set_colour(ctx, WHITE)
        ctx.fill()
    circle(ctx, cx, cy, L.WELL_R)
    paint(ctx, PLATE, line=5, ink=darker(RIM, 0.3))
    ellipse(ctx, cx - 170, cy - 250, 90, 34)
    set_colour(ctx, WHITE, 0.6)
    ctx.fill()


def doily(ctx, w, h):
    cx, cy = w / 2, h / 2
    r = 418
    ctx.new_path()
    for i in range(48):
        a = 2 * math.pi * i / 48
        ctx.new_sub_path()
        ctx.arc(cx + r * math.cos(a), cy + r * math.sin(a), 30, 0, 2 * math.pi)
    circle(ctx, cx, cy, r)
    set_colour(ctx, (252, 250, 244))
    ctx.fill()
    # the lace: rings of holes show the plate through
    ctx.set_operator(cairo.OPERATOR_CLEAR)
    for ring, count, size in ((r + 4, 48, 9), (r - 40, 40, 7), (r - 80, 32, 5)):
        for i in range(count):
            a = 2 * math.pi * (i + 0.5) / count
            circle(ctx, cx + ring * math.cos(a), cy + ring * math.sin(a), size)
            ctx.fill()
    ctx.set_operator(cairo.OPERATOR_OVER)
    circle(ctx, cx, cy, r - 110)
    set_colour(ctx, (215, 210, 200))
    ctx.set_line_width(3)
    ctx.set_dash([10, 8])
    ctx.stroke()
    ctx.set_dash([])


# --- waffle pieces ---------------------------------------------------------------------------

def pockets(ctx, cx, cy, size, cell=26):
    """Waffle pockets over whatever lies below, in the current clip."""
    n = int(size / cell) + 2
    for i in range(-n, n + 1):
        for j in range(-n, n + 1):
            rounded_rect(ctx, cx + i * cell - cell / 2 + 4, cy + j * cell - cell / 2 + 4,
                         cell - 8, cell - 8, 4)
    set_colour(ctx, (60, 30, 10), 0.28)
    ctx.fill()


def topping(ctx, kind, x, y, flip=False):
    ctx.save()
    ctx.translate(x, y)
    if flip:
        ctx.rotate(math.pi)
    if kind == "strawberry":
        ctx.move_to(0, 26)
        ctx.curve_to(-30, 10, -26, -22, 0, -18)
        ctx.curve_to(26, -22, 30, 10, 0, 26)
        ctx.close_path()
        paint(ctx, (236, 52, 64), line=4)
        for sx, sy in ((-8, -4), (8, -2), (0, 8), (-4, 16), (10, 10)):
            ellipse(ctx, sx, sy, 2, 3)
            set_colour(ctx, (255, 236, 150))
            ctx.fill()
        for a in (-0.7, 0, 0.7):
            ctx.save()
            ctx.translate(0, -18)
            ctx.rotate(a)
            ellipse(ctx, 0, -8, 5, 10)
            paint(ctx, (80, 190, 70), line=3)
            ctx.restore()
    elif kind == "cream":
        for r, dy in ((22, 8), (16, -6), (10, -17)):
            ellipse(ctx, 0, dy, r, r * 0.6)
            paint(ctx, (255, 252, 246), line=4)
        circle(ctx, 14, 14, 9)
        paint(ctx, (70, 80, 170), line=3)
    elif kind == "butter":
        ctx.rotate(0.2)
        rounded_rect(ctx, -18, -14, 36, 28, 6)
        paint(ctx, (255, 236, 130), line=4)
        rounded_rect(ctx, -12, -9, 14, 6, 3)
        set_colour(ctx, WHITE, 0.8)
        ctx.fill()
    elif kind == "cherry":
        ctx.move_to(0, -6)
        ctx.curve_to(2, -20, 10, -28, 18, -32)
        set_colour(ctx, (90, 140, 50))
        ctx.set_line_width(4)
        ctx.stroke()
        circle(ctx, 0, 4, 14)
        paint(ctx, (214, 30, 50), line=4)
        circle(ctx, -5, -1, 4)
        set_colour(ctx, WHITE, 0.85)
        ctx.fill()
    elif kind == "berries":
        for bx, by in ((-12, 6), (12, 6), (0, -10)):
            circle(ctx, bx, by, 11)
            paint(ctx, (70, 80, 170), line=3)
            circle(ctx, bx - 3, by - 3, 3)
            set_colour(ctx, WHITE, 0.7)
            ctx.fill()
    ctx.restore()


def round_pastry(ctx, w, h):
    circle(ctx, w / 2, h / 2, L.ROUND_R)
    paint(ctx, PASTRY, line=0)
    circle(ctx, w / 2, h / 2, L.ROUND_R - 5)
    set_colour(ctx, CRUST)
    ctx.set_line_width(6)
    ctx.stroke()


def round_ice(ctx, w, h):
    circle(ctx, w / 2, h / 2, L.ROUND_ICE_R)
    set_colour(ctx, WHITE)
    ctx.fill()


def round_top(ctx, w, h, kind):
    cx, cy = w / 2, h / 2
    ctx.save()
    circle(ctx, cx, cy, L.ROUND_ICE_R)
    ctx.clip()
    pockets(ctx, cx, cy, L.ROUND_ICE_R * 2)
    ctx.restore()
    circle(ctx, cx, cy, L.ROUND_ICE_R)
    set_colour(ctx, darker(CRUST, 0.2))
    ctx.set_line_width(3)
    ctx.stroke()
    circle(ctx, cx, cy, L.ROUND_R)
    paint(ctx, None, line=5)
    topping(ctx, kind, cx + 26, cy - 26)


def heart_pastry(ctx, w, h):
    heart(ctx, w / 2, h / 2, L.HEART_S)
    paint(ctx, PASTRY, line=0)


def heart_ice(ctx, w, h):
    heart(ctx, w / 2, h / 2 + 2, L.HEART_S - 12)
    set_colour(ctx, WHITE)
    ctx.fill()


def heart_top(ctx, w, h):
    cx, cy = w / 2, h / 2
    ctx.save()
    heart(ctx, cx, cy + 2, L.HEART_S - 12)
    ctx.clip()
    pockets(ctx, cx, cy, L.HEART * 1.0)
    ctx.restore()
    heart(ctx, cx, cy + 2, L.HEART_S - 12)
    set_colour(ctx, darker(CRUST, 0.2))
    ctx.set_line_width(3)
    ctx.stroke()
    heart(ctx, cx, cy, L.HEART_S)
    paint(ctx, None, line=5)
    topping(ctx, "cherry", cx + 30, cy - 42)


# --- plate 2: square wuffles in two figure pictures ------------------------------------------

def squares(ctx, fn):
    for x, y, upside_down in L.square_pieces():
        px, py = L.to_picture(x, y)
        ctx.save()
        ctx.translate(px, py)
        if upside_down:
            ctx.rotate(math.pi)
        fn(ctx)
        ctx.restore()


def square_path(ctx, side, r):
    rounded_rect(ctx, -side / 2, -side / 2, side, side, r)


def figure_under(ctx, w, h):
    def one(c):
        square_path(c, L.SQUARE_SIDE, 24)
        paint(c, PASTRY, line=0)
        square_path(c, L.SQUARE_SIDE - 10, 20)
        set_colour(c, CRUST)
        c.set_line_width(6)
        c.stroke()
    squares(ctx, one)


def figure_over(ctx, w, h):
    def one(c):
        c.save()
        square_path(c, L.SQUARE_ICE, 16)
        c.clip()
        pockets(c, 0, 0, L.SQUARE_ICE, cell=30)
        c.restore()
        square_path(c, L.SQUARE_ICE, 16)
        set_colour(c, darker(CRUST, 0.2))
        c.set_line_width(3)
        c.stroke()
        square_path(c, L.SQUARE_SIDE, 24)
        paint(c, None, line=5)
        topping(c, "berries", 34, -34)
    squares(ctx, one)


def square_ice(ctx, w, h):
    ctx.translate(w / 2, h / 2)
    square_path(ctx, L.SQUARE_ICE, 16)
    set_colour(ctx, WHITE)
    ctx.fill()


# --- the lion --------------------------------------------------------------------------------

FUR, FUR_DARK, MANE, MANE_DARK, CREAM = (250, 196, 80), (226, 160, 50), (232, 122, 40), \
    (200, 92, 30), (255, 236, 196)
LION_W, LION_H = 1320, 760
# Where the lion stands in its frame (pixels, y down); the scene centres the frame on
# (662.5, 461), so the lion stands left of the plate with its right paw on the rim.
LION_X, LION_FEET = 190, 565
PAW = (392, 415)


def limb(ctx, x0, y0, x1, y1, width):
    ctx.move_to(x0, y0)
    ctx.line_to(x1, y1)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    set_colour(ctx, INK)
    ctx.set_line_width(width + 10)
    ctx.stroke_preserve()
    set_colour(ctx, FUR)
    ctx.set_line_width(width)
    ctx.stroke()
    ctx.set_line_cap(cairo.LINE_CAP_BUTT)


def lion(ctx, w, h, phase):
    x, feet = LION_X, LION_FEET
    wave = math.sin(2 * math.pi * phase)
    joy = min(1.0, phase * 1.6)
    # tail
    ctx.move_to(x - 50, feet - 60)
    ctx.curve_to(x - 130, feet - 70 + 20 * wave, x - 150, feet - 150, x - 120, feet - 170)
    set_colour(ctx, INK)
    ctx.set_line_width(16)
    ctx.stroke()
    ctx.move_to(x - 50, feet - 60)
    ctx.curve_to(x - 130, feet - 70 + 20 * wave, x - 150, feet - 150, x - 120, feet - 170)
    set_colour(ctx, FUR)
    ctx.set_line_width(8)
    ctx.stroke()
    circle(ctx, x - 120, feet - 176, 16)
    paint(ctx, MANE, line=5)
    # legs and body
    for sx in (-1, 1):
        rounded_rect(ctx, x + sx * 38 - 22, feet - 90, 44, 90, 20)
        paint(ctx, FUR, line=6)
        ellipse(ctx, x + sx * 38, feet - 6, 30, 14)
        paint(ctx, FUR, line=5)
    ellipse(ctx, x, feet - 140, 78, 96)
    paint(ctx, FUR, line=6)
    ellipse(ctx, x, feet - 128, 48, 64)
    set_colour(ctx, CREAM)
    ctx.fill()
    # the right arm rests its paw on the plate's rim
    limb(ctx, x + 50, feet - 190, PAW[0] - 14, PAW[1], 30)
    circle(ctx, PAW[0], PAW[1], 22)
    paint(ctx, FUR, line=5)
    # the left arm waves
    a = math.radians(-150 + 35 * wave)
    hx, hy = x - 55 + 110 * math.cos(a), feet - 195 + 110 * math.sin(a)
    limb(ctx, x - 55, feet - 195, hx, hy, 30)
    circle(ctx, hx, hy, 22)
    paint(ctx, FUR, line=5)
    # head
    hx, hy = x, feet - 300
    bumps = 14
    ctx.new_path()
    for i in range(bumps):
        t = 2 * math.pi * i / bumps
        ctx.new_sub_path()
        ctx.arc(hx + 84 * math.cos(t), hy + 84 * math.sin(t), 32, 0, 2 * math.pi)
    set_colour(ctx, INK)
    ctx.set_line_width(10)
    ctx.stroke_preserve()
    set_colour(ctx, MANE)
    ctx.fill()
    circle(ctx, hx, hy, 96)
    set_colour(ctx, MANE)
    ctx.fill()
    for sx in (-1, 1):
        ear = 6 * wave * sx
        circle(ctx, hx + sx * 58, hy - 62 + ear, 20)
        paint(ctx, FUR, line=5)
    circle(ctx, hx, hy, 74)
    paint(ctx, FUR, line=6)
    ellipse(ctx, hx, hy + 28, 44, 30)
    set_colour(ctx, CREAM)
    ctx.fill()
    blink = 1.0 if int(phase * 8) == 4 else 0.0
    for sx in (-1, 1):
        eye(ctx, hx + sx * 28, hy - 12, 13, look=(0.25, 0.1), blink=blink)
    ellipse(ctx, hx, hy + 12, 13, 9)
    paint(ctx, (120, 60, 50), line=3)
    smile(ctx, hx, hy + 34, 40, open_=0.3 + 0.6 * joy, line=4)
    cheeks(ctx, hx - 46, hx + 46, hy + 20, 10)


# --- flash ------------------------------------------------------------------------------------

def flash_star(ctx, w, h):
    star(ctx, w / 2, h / 2, w / 2 - 2, w / 5)
    set_colour(ctx, WHITE)
    ctx.fill()


add_file("s193BgShadow.png", L.ROOT, L.ROOT, shadow, deps=DEPS)
add_file("s193Bg.png", L.ROOT, L.ROOT, plate, deps=DEPS)
add_file("s193figureA2.png", L.ROOT, L.ROOT, doily, deps=DEPS)
add_file("s193Flash.png", 48, 48, flash_star)
for kind in L.TOPPINGS:
    name = f"s193Round{kind.title()}"
    add_frame(ATLAS, f"{name}3.png", L.ROUND, L.ROUND, round_pastry, deps=DEPS)
    add_frame(ATLAS, f"{name}2.png", L.ROUND, L.ROUND, round_ice, deps=DEPS)
    add_frame(ATLAS, f"{name}1.png", L.ROUND, L.ROUND, round_top, deps=DEPS, kind=kind)
add_frame(ATLAS, "s193Heart3.png", L.HEART, L.HEART, heart_pastry, deps=DEPS)
add_frame(ATLAS, "s193Heart2.png", L.HEART, L.HEART, heart_ice, deps=DEPS)
add_frame(ATLAS, "s193Heart1.png", L.HEART, L.HEART, heart_top, deps=DEPS)
add_frame(ATLAS, "s193figureB3.png", L.ROOT, L.ROOT, figure_under, deps=DEPS)
add_frame(ATLAS, "s193figureB1.png", L.ROOT, L.ROOT, figure_over, deps=DEPS)
for k in range(1, len(L.square_pieces()) + 1):
    add_frame(ATLAS, f"s193SquareIce{k}.png", L.SQUARE, L.SQUARE, square_ice, deps=DEPS)
for i in range(1, 9):
    add_frame(ATLAS, f"s193Lion{i:04d}.png", LION_W, LION_H, lion, phase=(i - 1) / 7)
