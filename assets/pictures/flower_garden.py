"""Flower garden: the picture file "s191bg.png" and the atlas "GrowflowerImage".

s191bg.png                   the garden: sky, hills, a fence and a wide bed of soil
s191seed2.png                a seed's fill in white (the scene tints it with the paint)
s191seed.png                 a seed's outline, seam and shine, drawn over the fill; hollow
s191Flower<L>0001..          the flower of each colour growing from a sprout and swaying
                             (letters and frame counts in FLOWERS); every frame is 136 x 206
                             and the plant stands on a mound BASE_Y pixels from the top, so
                             it grows where its seed lay
s32rainleft1..6, s32rainright1..7   the two rain clouds, their drops falling frame by frame
s191Lion0001..0009, s191LionGo0001..0005   the lion walking; s191LionFace0001..0006 talking
zhonghuade.png               the petal of the celebration's particles (white, tinted there)
"""
import math

import cairo

from fwcontent.draw import (INK, TINTS, circle, cheeks, cloud, darker, drop, ellipse, eye,
                            lighter, paint, polygon, rounded_rect, set_colour, smile,
                            smooth_closed)
from fwcontent.registry import add_file, add_frame

ATLAS = "GrowflowerImage"

# letter, colour, kind of flower, last frame (bloom frames first, then the sway frames), the
# first sway frame
FLOWERS = {
    "J": ("blue", "bluebell", 9, 3),
    "I": ("brown", "coneflower", 14, 11),
    "G": ("green", "pompom", 6, 4),
    "D": ("orange", "marigold", 13, 7),
    "K": ("pink", "rose", 8, 2),
    "E": ("yellow", "sunflower", 12, 6),
    "B": ("purple", "pansy", 8, 5),
    "C": ("red", "tulip", 12, 6),
    "F": ("gray", "lily", 10, 3),
    "H": ("black", "poppy", 10, 4),
    "A": ("white", "daisy", 13, 7),
}
FLOWER_W, FLOWER_H = 136, 206
BASE_Y = 140           # where the stem leaves the mound (pixels from the frame's top)
STEM = {"bluebell": 92, "coneflower": 82, "pompom": 76, "marigold": 80, "rose": 80,
        "sunflower": 84, "pansy": 72, "tulip": 82, "lily": 82, "poppy": 80, "daisy": 82}

SOIL, SOIL_DARK = (176, 118, 72), (140, 88, 50)
STEM_GREEN, LEAF_GREEN = (70, 165, 60), (96, 190, 70)
WHITE = (255, 255, 255)


# --- the garden -----------------------------------------------------------------------------

def background(ctx, w, h):
    sky = cairo.LinearGradient(0, 0, 0, 240)
    sky.add_color_stop_rgb(0, 0.55, 0.80, 0.98)
    sky.add_color_stop_rgb(1, 0.82, 0.93, 1.0)
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(sky)
    ctx.fill()
    # the sun on the right, clear of the home button
    for i in range(12):
        a = math.radians(i * 30)
        ctx.move_to(1130 + 56 * math.cos(a), 100 + 56 * math.sin(a))
        ctx.line_to(1130 + 76 * math.cos(a), 100 + 76 * math.sin(a))
    set_colour(ctx, (255, 200, 40))
    ctx.set_line_width(8)
    ctx.stroke()
    circle(ctx, 1130, 100, 42)
    paint(ctx, (255, 220, 70), line=5)
    for x, y, s in ((330, 100, 0.9), (760, 80, 0.75)):
        cloud(ctx, x, y, 150 * s, 70 * s)
        paint(ctx, WHITE, line=4)
    # hills
    for colour, pts in (((150, 215, 110), [(0, 170), (200, 130), (420, 160), (640, 120),
                                          (900, 150), (1120, 125), (1280, 150)]),
                        ((120, 195, 90), [(0, 200), (260, 170), (520, 190), (760, 165),
                                          (1000, 185), (1280, 170)])):
        ctx.move_to(0, h)
        for p in pts:
            ctx.line_to(*p)
        ctx.line_to(w, h)
        ctx.close_path()
        paint(ctx, colour, line=4)
    # the fence
    for x in range(10, w, 58):
        polygon(ctx, [(x, 236), (x, 178), (x + 20, 162), (x + 40, 178), (x + 40, 236)])
        paint(ctx, (252, 246, 232), line=4)
    for y in (190, 218):
        rounded_rect(ctx, -10, y, w + 20, 11, 5)
        paint(ctx, (240, 230, 210), line=4)
    # the lawn and the bed of soil, whose foot the palette shelf hides
    ctx.rectangle(0, 232, w, h - 232)
    paint(ctx, (110, 190, 80), line=0)
    rounded_rect(ctx, 40, 252, w - 80, 500, 80)
    paint(ctx, SOIL, line=6)
    for y in range(300, 700, 50):
        ctx.move_to(100, y)
        ctx.curve_to(400, y - 8, 880, y + 8, w - 100, y)
    set_colour(ctx, SOIL_DARK)
    ctx.set_line_width(4)
    ctx.stroke()
    # tufts of grass along the bed
    for x in range(70, w - 40, 95):
        for dx, lean in ((-8, -6), (0, 0), (8, 6)):
            ctx.move_to(x + dx, 254)
            ctx.line_to(x + dx + lean, 238)
    set_colour(ctx, (70, 150, 55))
    ctx.set_line_width(4)
    ctx.stroke()


# --- seeds ----------------------------------------------------------------------------------

SEED_W, SEED_H = 84, 66


def seed_path(ctx, w, h):
    cx, cy = w / 2, h / 2
    ctx.new_path()
    ctx.move_to(cx - 32, cy + 6)
    ctx.curve_to(cx - 32, cy - 23, cx + 8, cy - 28, cx + 32, cy - 8)
    ctx.curve_to(cx + 37, cy + 14, cx + 14, cy + 25, cx - 6, cy + 24)
    ctx.curve_to(cx - 23, cy + 23, cx - 32, cy + 17, cx - 32, cy + 6)
    ctx.close_path()


def seed_fill(ctx, w, h):
    seed_path(ctx, w, h)
    set_colour(ctx, WHITE)
    ctx.fill()


def seed_line(ctx, w, h):
    cx, cy = w / 2, h / 2
    # a little shadow on the soil, outside the seed
    ctx.save()
    ctx.rectangle(0, 0, w, h)
    seed_path(ctx, w, h)
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    ctx.clip()
    ellipse(ctx, cx + 2, cy + 26, 30, 5)
    set_colour(ctx, SOIL_DARK, 0.8)
    ctx.fill()
    ctx.restore()
    seed_path(ctx, w, h)
    paint(ctx, None, line=5)
    # the seam, dotted like a line to colour in
    ctx.move_to(cx - 20, cy + 6)
    ctx.curve_to(cx - 9, cy - 8, cx + 11, cy - 8, cx + 21, cy + 2)
    ctx.set_dash([5, 6])
    set_colour(ctx, WHITE, 0.9)
    ctx.set_line_width(3.5)
    ctx.stroke()
    ctx.set_dash([])
    ellipse(ctx, cx - 14, cy - 10, 8, 4)
    set_colour(ctx, WHITE, 0.9)
    ctx.fill()


# --- flowers --------------------------------------------------------------------------------

def ease(t):
    t = max(0.0, min(1.0, t))
    return t * t * (3 - 2 * t)


def leaf(ctx, x, y, angle, size):
    ctx.save()
    ctx.translate(x, y)
    ctx.rotate(angle)
    ctx.move_to(0, 0)
    ctx.curve_to(size * 0.3, -size * 0.45, size * 0.85, -size * 0.4, size, 0)
    ctx.curve_to(size * 0.8, size * 0.35, size * 0.3, size * 0.35, 0, 0)
    ctx.close_path()
    paint(ctx, LEAF_GREEN, line=3.5)
    ctx.move_to(size * 0.1, 0)
    ctx.line_to(size * 0.8, -size * 0.02)
    set_colour(ctx, STEM_GREEN)
    ctx.set_line_width(2)
    ctx.stroke()
    ctx.restore()


def stem(ctx, x0, y0, x1, y1, bend):
    ctx.move_to(x0, y0)
    ctx.curve_to(x0 + bend, y0 - (y0 - y1) * 0.4, x1 - bend * 0.5, y1 + (y0 - y1) * 0.3, x1, y1)
    set_colour(ctx, INK)
    ctx.set_line_width(9)
    ctx.stroke_preserve()
    set_colour(ctx, STEM_GREEN)
    ctx.set_line_width(4.5)
    ctx.stroke()


def mound(ctx, cx):
    ctx.move_to(cx - 30, BASE_Y + 8)
    ctx.curve_to(cx - 24, BASE_Y - 6, cx + 24, BASE_Y - 6, cx + 30, BASE_Y + 8)
    ctx.close_path()
    paint(ctx, SOIL_DARK, line=4)


def petal_ring(ctx, cx, cy, n, r_out, length, width, fill, rot=0.0, line=3.5):
    for i in range(n):
        a = rot + 2 * math.pi * i / n
        ctx.save()
        ctx.translate(cx + math.cos(a) * r_out, cy + math.sin(a) * r_out)
        ctx.rotate(a)
        ellipse(ctx, 0, 0, length, width)
        paint(ctx, fill, line=line)
        ctx.restore()


def pointed_petal(ctx, cx, cy, a, length, width, fill, line=3.5):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(a)
    ctx.move_to(0, 0)
    ctx.curve_to(length * 0.3, -width, length * 0.75, -width * 0.8, length, 0)
    ctx.curve_to(length * 0.75, width * 0.8, length * 0.3, width, 0, 0)
    ctx.close_path()
    paint(ctx, fill, line=line)
    ctx.restore()


def bud(ctx, cx, cy, r, colour):
    """A closed bud: green sepals around a tip of the flower's colour."""
    ctx.move_to(cx - r * 0.7, cy)
    ctx.curve_to(cx - r * 0.7, cy - r * 1.3, cx + r * 0.7, cy - r * 1.3, cx + r * 0.7, cy)
    ctx.close_path()
    paint(ctx, colour, line=3.5)
    ctx.move_to(cx - r * 0.8, cy - r * 0.2)
    ctx.curve_to(cx - r * 0.6, cy + r * 0.7, cx + r * 0.6, cy + r * 0.7, cx + r * 0.8, cy - r * 0.2)
    ctx.line_to(cx + r * 0.25, cy - r * 0.5)
    ctx.line_to(cx, cy - r * 0.1)
    ctx.line_to(cx - r * 0.25, cy - r * 0.5)
    ctx.close_path()
    paint(ctx, LEAF_GREEN, line=3.5)


def head(ctx, kind, colour, cx, cy, s, tilt):
    """The open flower of `kind` centred on (cx, cy) at scale s (1 fully open)."""
    body = TINTS[colour]
    light = lighter(body, 0.3)
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(tilt)
    ctx.scale(s * 1.12, s * 1.12)
    if kind == "daisy":
        petal_ring(ctx, 0, 0, 14, 22, 17, 6.5, WHITE, line=3)
        circle(ctx, 0, 0, 14)
        paint(ctx, (255, 205, 40), line=3.5)
    elif kind == "sunflower":
        for i in range(16):
            pointed_petal(ctx, 0, 0, 2 * math.pi * i / 16, 44, 9, body, line=3)
        circle(ctx, 0, 0, 22)
        paint(ctx, (120, 70, 30), line=4)
        for i in range(9):
            a = i * 2.4
            circle(ctx, 11 * math.sqrt(i / 9) * math.cos(a), 11 * math.sqrt(i / 9) * math.sin(a), 2.2)
        set_colour(ctx, (80, 45, 20))
        ctx.fill()
    elif kind == "marigold":
        petal_ring(ctx, 0, 0, 10, 22, 14, 11, body, line=3.5)
        petal_ring(ctx, 0, 0, 8, 12, 11, 9, light, rot=0.3, line=3)
        circle(ctx, 0, 0, 9)
        paint(ctx, darker(body, 0.2), line=3)
    elif kind == "pansy":
        for a, r in ((-2.2, 22), (-0.9, 22)):
            circle(ctx, 16 * math.cos(a), 16 * math.sin(a), r)
            paint(ctx, light, line=3.5)
        for a in (0.2, math.pi - 0.2, math.pi / 2):
            circle(ctx, 17 * math.cos(a), 14 * math.sin(a), 19)
            paint(ctx, body, line=3.5)
        for a in (0.2, math.pi - 0.2, math.pi / 2):
            ctx.move_to(0, 0)
            ctx.line_to(13 * math.cos(a), 11 * math.sin(a))
        set_colour(ctx, darker(body, 0.5))
        ctx.set_line_width(3)
        ctx.stroke()
        circle(ctx, 0, 0, 6)
        paint(ctx, (255, 215, 50), line=2.5)
    elif kind == "tulip":
        ctx.move_to(-26, -24)
        ctx.curve_to(-30, 10, -18, 26, 0, 26)
        ctx.curve_to(18, 26, 30, 10, 26, -24)
        ctx.line_to(13, -8)
        ctx.line_to(0, -30)
        ctx.line_to(-13, -8)
        ctx.close_path()
        paint(ctx, body, line=4)
        ctx.move_to(0, -30)
        ctx.curve_to(-12, -10, -10, 14, 0, 24)
        set_colour(ctx, darker(body, 0.25))
        ctx.set_line_width(3)
        ctx.stroke()
        ellipse(ctx, -14, 0, 4, 10)
        set_colour(ctx, lighter(body, 0.45))
        ctx.fill()
    elif kind == "rose":
        circle(ctx, 0, 0, 32)
        paint(ctx, body, line=4)
        for r, a0 in ((24, 0.4), (16, 2.2), (9, 4.0)):
            ctx.new_path()
            ctx.arc(0, 0, r, a0, a0 + 4.6)
            set_colour(ctx, darker(body, 0.3))
            ctx.set_line_width(3.5)
            ctx.stroke()
        ellipse(ctx, -14, -14, 7, 4)
        set_colour(ctx, lighter(body, 0.5))
        ctx.fill()
    elif kind == "lily":
        for i in range(6):
            pointed_petal(ctx, 0, 0, -math.pi / 2 + 2 * math.pi * i / 6, 42, 14, body, line=3.5)
        for i in range(6):
            a = -math.pi / 2 + 2 * math.pi * i / 6
            ctx.move_to(6 * math.cos(a), 6 * math.sin(a))
            ctx.line_to(28 * math.cos(a), 28 * math.sin(a))
        set_colour(ctx, darker(body, 0.35))
        ctx.set_line_width(2.5)
        ctx.stroke()
        for i in range(5):
            a = -math.pi / 2 + 0.5 * (i - 2)
            ctx.move_to(0, 0)
            ctx.line_to(20 * math.cos(a), 20 * math.sin(a))
        set_colour(ctx, INK)
        ctx.set_line_width(2)
        ctx.stroke()
        for i in range(5):
            a = -math.pi / 2 + 0.5 * (i - 2)
            circle(ctx, 20 * math.cos(a), 20 * math.sin(a), 3.5)
            paint(ctx, (250, 170, 60), line=2)
    elif kind == "poppy":
        for i in range(4):
            a = math.pi / 4 + i * math.pi / 2
            circle(ctx, 17 * math.cos(a), 17 * math.sin(a), 21)
            paint(ctx, body, line=4)
        for i in range(4):
            a = math.pi / 4 + i * math.pi / 2
            ctx.new_path()
            ctx.arc(17 * math.cos(a), 17 * math.sin(a), 15, a - 0.9, a + 0.9)
            set_colour(ctx, (110, 110, 120))
            ctx.set_line_width(2.5)
            ctx.stroke()
        circle(ctx, 0, 0, 11)
        paint(ctx, (235, 235, 225), line=3)
        for i in range(8):
            a = i * math.pi / 4
            circle(ctx, 15 * math.cos(a), 15 * math.sin(a), 2.5)
        set_colour(ctx, (235, 235, 225))
        ctx.fill()
    elif kind == "coneflower":
        for i in range(11):
            a = math.pi * 0.05 + math.pi * 0.9 * i / 10
            pointed_petal(ctx, 0, 4, a, 34, 8, body, line=3)
        for i in range(3):
            pointed_petal(ctx, 0, 0, -0.4 - 1.1 * i, 24, 7, lighter(body, 0.15), line=3)
        ctx.move_to(-15, 6)
        ctx.curve_to(-15, -22, 15, -22, 15, 6)
        ctx.close_path()
        paint(ctx, (230, 130, 40), line=3.5)
        for dx, dy in ((-6, -4), (5, -8), (0, 1), (8, 1), (-8, 3)):
            circle(ctx, dx, dy, 2)
        set_colour(ctx, (150, 70, 20))
        ctx.fill()
    elif kind == "pompom":
        for i, (dx, dy) in enumerate(((0, 0), (-20, -6), (20, -6), (-12, -22), (12, -22),
                                      (-14, 14), (14, 14), (0, -30))):
            shade = body if i % 2 == 0 else lighter(body, 0.25)
            for k in range(4):
                a = k * math.pi / 2 + 0.4 * i
                circle(ctx, dx + 6 * math.cos(a), dy + 6 * math.sin(a), 7)
            paint(ctx, shade, line=2.5)
            circle(ctx, dx, dy, 2.5)
            set_colour(ctx, (250, 240, 150))
            ctx.fill()
    ctx.restore()


def bluebell(ctx, x, y, s, open_, sway):
    """The bluebell's arched stalk from (x, y) with three bells hanging from it."""
    blue = TINTS["blue"]
    tip = (x + 34 + sway * 6, y + 10)
    ctx.move_to(x, y)
    ctx.curve_to(x + 6, y - 26, x + 30 + sway * 6, y - 30, tip[0], tip[1])
    set_colour(ctx, INK)
    ctx.set_line_width(8)
    ctx.stroke_preserve()
    set_colour(ctx, STEM_GREEN)
    ctx.set_line_width(4)
    ctx.stroke()
    for k, (px, py) in enumerate(((x + 2, y - 6), (x + 18 + sway * 3, y - 21), (tip[0], tip[1]))):
        bs = s * (0.8 + 0.2 * k)
        swing = sway * 0.25
        ctx.save()
        ctx.translate(px, py)
        ctx.rotate(swing)
        ctx.move_to(0, 0)
        ctx.line_to(0, 8 * bs)
        set_colour(ctx, STEM_GREEN)
        ctx.set_line_width(3)
        ctx.stroke()
        ctx.translate(0, 8 * bs)
        w = 14 * bs * (0.6 + 0.4 * open_)
        hgt = 26 * bs
        ctx.move_to(-w * 0.7, 0)
        ctx.curve_to(-w * 0.9, hgt * 0.5, -w * 1.1, hgt * 0.8, -w * 1.3, hgt)
        for i in range(5):
            fx = -w * 1.3 + (2.6 * w) * (i + 0.5) / 5
            ctx.line_to(fx, hgt - 5 * bs * open_)
            ctx.line_to(-w * 1.3 + (2.6 * w) * (i + 1) / 5, hgt)
        ctx.curve_to(w * 1.1, hgt * 0.8, w * 0.9, hgt * 0.5, w * 0.7, 0)
        ctx.close_path()
        paint(ctx, blue, line=3.5)
        ellipse(ctx, -w * 0.45, hgt * 0.45, w * 0.18, hgt * 0.2)
        set_colour(ctx, lighter(blue, 0.5))
        ctx.fill()
        ctx.restore()


def flower(ctx, w, h, letter, g, sway):
    """One frame of a flower: g 0 (a sprout) .. 1 (fully open), sway -1 .. 1."""
    colour, kind, _, _ = FLOWERS[letter]
    cx = w / 2
    top_y = BASE_Y - 12 - (STEM[kind] - 12) * ease(g / 0.6)
    top_x = cx + sway * 9
    stem(ctx, cx, BASE_Y, top_x, top_y, bend=6 + sway * 4)
    # leaves: a pair of seed leaves that grow into the plant's leaves
    size = 12 + 20 * ease(g / 0.5)
    leaf_y = BASE_Y - 6 - 18 * ease(g / 0.5)
    leaf(ctx, cx + 1, leaf_y, -0.5 + sway * 0.1, size)
    leaf(ctx, cx - 1, leaf_y + 4, math.pi + 0.5 + sway * 0.1, size * 0.9)
    mound(ctx, cx)
    if g < 0.3:
        return
    tilt = sway * 0.12
    if kind == "bluebell":
        bluebell(ctx, top_x, top_y, 0.5 + 0.5 * ease((g - 0.3) / 0.7), ease((g - 0.5) / 0.5), sway)
        return
    if g < 0.65:
        r = 8 + 10 * ease((g - 0.3) / 0.35)
        ctx.save()
        ctx.translate(top_x, top_y)
        ctx.rotate(tilt)
        bud(ctx, 0, 0, r, TINTS[colour] if colour != "white" else (250, 250, 250))
        ctx.restore()
        return
    s = 0.55 + 0.45 * ease((g - 0.65) / 0.35)
    head(ctx, kind, colour, top_x, top_y - 4, s, tilt)


def flower_frames(letter):
    """(number, growth, sway) of every frame of a flower."""
    _, _, last, sway_first = FLOWERS[letter]
    count = last - sway_first + 1
    out = []
    for n in range(1, last + 1):
        if n < sway_first:
            out.append((n, (n - 1) / (sway_first - 1), 0.0))
        else:
            out.append((n, 1.0, math.sin(2 * math.pi * (n - sway_first) / count)))
    return out


# --- the rain clouds ------------------------------------------------------------------------

CLOUD_W, CLOUD_H = 260, 210


def rain_cloud(ctx, w, h, number, frames, facing):
    cx = w / 2
    # drops fall a third of the way down per frame and wrap around, so the loop is seamless
    for col in range(6):
        x = 40 + col * 36
        for row in range(2):
            f = ((number - 1) / frames + row / 2 + col * 0.37) % 1.0
            y = 108 + f * 92
            drop(ctx, x + (col % 2) * 6, y, 7)
            paint(ctx, (120, 180, 250), line=2.5)
    cloud(ctx, cx, 62, 236, 112)
    paint(ctx, (196, 206, 222), line=6)
    for sx in (-1, 1):
        eye(ctx, cx + sx * 24 + facing * 10, 60, 10, look=(0.3 * facing, 0.2))
    smile(ctx, cx + facing * 10, 82, 26, open_=0.5)
    cheeks(ctx, cx - 44 + facing * 10, cx + 44 + facing * 10, 74, 7)


# --- the lion -------------------------------------------------------------------------------

FUR, FUR_DARK, MANE, CREAM = (250, 196, 80), (226, 160, 50), (232, 122, 40), (255, 236, 196)
LION_W, LION_H = 200, 300


def limb(ctx, x0, y0, x1, y1, width, fill=FUR):
    ctx.move_to(x0, y0)
    ctx.line_to(x1, y1)
    set_colour(ctx, INK)
    ctx.set_line_width(width + 10)
    ctx.stroke_preserve()
    set_colour(ctx, fill)
    ctx.set_line_width(width)
    ctx.stroke()


def lion(ctx, w, h, step, talk, wave):
    """The mascot lion standing in its frame: step 0..1 swings the legs (walking), talk 0..1
    opens the mouth, wave 0..1 raises the right arm."""
    x, feet = w / 2, h - 8
    swing = math.sin(2 * math.pi * step)
    bob = abs(math.cos(2 * math.pi * step)) * 4 if step else 0
    # tail
    ctx.move_to(x - 30, feet - 50)
    ctx.curve_to(x - 80, feet - 56, x - 92, feet - 100, x - 76, feet - 120)
    set_colour(ctx, INK)
    ctx.set_line_width(13)
    ctx.stroke_preserve()
    set_colour(ctx, FUR)
    ctx.set_line_width(6)
    ctx.stroke()
    circle(ctx, x - 76, feet - 126, 11)
    paint(ctx, MANE, line=4)
    # legs
    for sx, phase in ((-1, swing), (1, -swing)):
        lift = max(0.0, phase) * 10
        limb(ctx, x + sx * 18, feet - 60 - bob, x + sx * 18 + phase * 8, feet - 14 - lift, 22)
        ellipse(ctx, x + sx * 20 + phase * 8, feet - 8 - lift, 20, 10)
        paint(ctx, FUR_DARK, line=5)
    # body
    ellipse(ctx, x, feet - 92 - bob, 46, 54)
    paint(ctx, FUR, line=6)
    ellipse(ctx, x, feet - 84 - bob, 28, 36)
    set_colour(ctx, CREAM)
    ctx.fill()
    # arms: the left swings with the walk, the right waves while it talks
    shoulder_y = feet - 122 - bob
    limb(ctx, x - 36, shoulder_y, x - 48 - swing * 6, shoulder_y + 52, 18)
    circle(ctx, x - 48 - swing * 6, shoulder_y + 56, 12)
    paint(ctx, FUR_DARK, line=4)
    a = math.radians(100 - 150 * wave) if wave else math.radians(100 + swing * 8)
    hx, hy = x + 36 + 58 * math.cos(a) * 0.6, shoulder_y + 58 * math.sin(a)
    limb(ctx, x + 36, shoulder_y, hx, hy, 18)
    circle(ctx, hx, hy, 12)
    paint(ctx, FUR_DARK, line=4)
    # head with mane
    hx, hy = x, feet - 186 - bob
    pts = []
    for i in range(28):
        t = 2 * math.pi * i / 28
        r = 66 if i % 2 == 0 else 55
        pts.append((hx + r * math.cos(t), hy + r * math.sin(t) * 0.95))
    smooth_closed(ctx, pts, 0.7)
    paint(ctx, MANE, line=6)
    for sx in (-1, 1):
        circle(ctx, hx + sx * 34, hy - 34, 13)
        paint(ctx, FUR, line=5)
    ellipse(ctx, hx, hy + 3, 45, 42)
    paint(ctx, FUR, line=6)
    ellipse(ctx, hx, hy + 22, 24, 17)
    set_colour(ctx, CREAM)
    ctx.fill()
    for sx in (-1, 1):
        eye(ctx, hx + sx * 17, hy - 6, 9, look=(0, 0.1))
    polygon(ctx, [(hx - 8, hy + 9), (hx + 8, hy + 9), (hx, hy + 17)])
    paint(ctx, (120, 60, 50), line=3)
    smile(ctx, hx, hy + 26, 24, open_=0.25 + 0.7 * talk, line=3)
    cheeks(ctx, hx - 30, hx + 30, hy + 12, 7)


# --- the celebration's petal ----------------------------------------------------------------

def petal_texture(ctx, w, h):
    g = cairo.RadialGradient(w / 2, h / 2, 0, w / 2, h / 2, w / 2)
    g.add_color_stop_rgba(0, 1, 1, 1, 1)
    g.add_color_stop_rgba(0.75, 1, 1, 1, 0.9)
    g.add_color_stop_rgba(1, 1, 1, 1, 0)
    ctx.move_to(w / 2, 4)
    ctx.curve_to(w - 4, h * 0.3, w - 8, h - 8, w / 2, h - 4)
    ctx.curve_to(8, h - 8, 4, h * 0.3, w / 2, 4)
    ctx.close_path()
    ctx.set_source(g)
    ctx.fill()


# --- declarations ---------------------------------------------------------------------------

add_file("s191bg.png", 1280, 768, background)
add_file("zhonghuade.png", 32, 32, petal_texture)
add_frame(ATLAS, "s191seed2.png", SEED_W, SEED_H, seed_fill)
add_frame(ATLAS, "s191seed.png", SEED_W, SEED_H, seed_line)
for letter in FLOWERS:
    for n, g, sway in flower_frames(letter):
        add_frame(ATLAS, f"s191Flower{letter}{n:04d}.png", FLOWER_W, FLOWER_H, flower,
                  letter=letter, g=g, sway=sway)
for n in range(1, 7):
    add_frame(ATLAS, f"s32rainleft{n}.png", CLOUD_W, CLOUD_H, rain_cloud, number=n, frames=6,
              facing=1)
for n in range(1, 8):
    add_frame(ATLAS, f"s32rainright{n}.png", CLOUD_W, CLOUD_H, rain_cloud, number=n, frames=7,
              facing=-1)
for n in range(1, 10):
    add_frame(ATLAS, f"s191Lion{n:04d}.png", LION_W, LION_H, lion, step=(n - 1) / 9, talk=0,
              wave=0)
for n in range(1, 6):
    add_frame(ATLAS, f"s191LionGo{n:04d}.png", LION_W, LION_H, lion, step=(n - 1) / 5, talk=0,
              wave=0)
for n in range(1, 7):
    add_frame(ATLAS, f"s191LionFace{n:04d}.png", LION_W, LION_H, lion, step=0,
              talk=(n % 2) * 1.0, wave=math.sin(math.pi * n / 7))
