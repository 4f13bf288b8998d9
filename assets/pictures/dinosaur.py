"""Dinosaur: the atlases "s192ImgOne" and "s192ImgTwo" and the flash's star picture.

s192ImgOne
  s192Dino.png            the dinosaur, 2048 x 2048: a big green dinosaur facing left with an
                          open mouth, its back plates and teeth drawn WHITE with outlines (the
                          scene lays the paintable plates and teeth over them)
s192ImgTwo
  s192Land.png            the landscape: ground, a smoking volcano, palm trees, ferns
  s192Plate21..29.png     the back plates, WHITE with outlines: exactly the white plates of
                          the dinosaur's picture that stand outside its body
  s192Tooth.png           one tooth, WHITE, pointing up (the upper teeth are shown flipped)
  s192Arm3.png, s192Arm4.png         the two little arms (the far one a shade darker)
  s192MQ_FootLeft1..4.png, s192MQ_FootRight1..4.png   the feet stamping in four frames
  s192Lion1..6.png        the lion dancing, arms up and down in turn; 2 is its resting pose
  (the sentence pictures s192Sen1/2 and s192Sen_ch1/2 come from the sentence table)
files
  s192FlashWin.png        the soft star of the flash particle
"""
import importlib.util
import math
import os

import cairo

from fwcontent.draw import (INK, circle, darker, ellipse, eye, lighter, paint, polygon,
                            set_colour, smile, smooth_closed, cheeks)
from fwcontent.registry import add_file, add_frame

LAYOUT_PATH = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "data",
                           "_dinosaur_layout.py")
_spec = importlib.util.spec_from_file_location("dinosaur_layout", LAYOUT_PATH)
L = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(L)
DEPS = [LAYOUT_PATH]

SKIN = (96, 186, 90)
SKIN_DARK = darker(SKIN, 0.25)
BELLY = (226, 232, 150)
SPOT = (70, 150, 72)
MOUTH_IN = (170, 50, 60)
TONGUE = (240, 110, 120)
WHITE = (255, 255, 255)
LINE = 9


def flip(pts, h=L.SIZE):
    """Points of the dinosaur's space (y up) in picture pixels (y down)."""
    return [(x, h - y) for x, y in pts]


# --- the dinosaur's picture ----------------------------------------------------------------

def body_path(ctx):
    smooth_closed(ctx, flip(L.OUTLINE), 0.5)


def clip_out_body(ctx):
    ctx.new_path()
    ctx.rectangle(-10000, -10000, 20000, 20000)
    body_path(ctx)
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    ctx.clip()
    ctx.set_fill_rule(cairo.FILL_RULE_WINDING)
    ctx.new_path()


def plate_path(ctx, i):
    smooth_closed(ctx, flip(L.plate_points(i)), 0.35)


def draw_plate(ctx, i):
    """Plate i, white with its outline, outside the body only."""
    ctx.save()
    clip_out_body(ctx)
    plate_path(ctx, i)
    paint(ctx, WHITE, line=LINE)
    ctx.restore()


def tooth_path(ctx, cx, cy, w, h, down):
    """A tooth centred on (cx, cy) in picture pixels, pointing up (or down)."""
    s = 1 if down else -1
    base, tip = cy - s * h / 2, cy + s * h / 2
    ctx.new_sub_path()
    ctx.move_to(cx - w / 2, base)
    ctx.curve_to(cx - w * 0.4, base + s * h * 0.5, cx - w * 0.12, tip, cx, tip)
    ctx.curve_to(cx + w * 0.12, tip, cx + w * 0.4, base + s * h * 0.5, cx + w / 2, base)
    ctx.close_path()


def draw_tooth(ctx, cx, cy, scale, down):
    w, h = (L.TOOTH[0] - 8) * scale, (L.TOOTH[1] - 8) * scale
    tooth_path(ctx, cx, cy, w, h, down)
    paint(ctx, WHITE, line=4 * scale)


def dinosaur(ctx, w, h):
    for i in range(len(L.PLATES)):
        draw_plate(ctx, i)
    # the body, its belly and spots
    body_path(ctx)
    paint(ctx, SKIN, line=0)
    ctx.save()
    body_path(ctx)
    ctx.clip()
    smooth_closed(ctx, flip([(640, 760), (600, 1000), (640, 1250), (800, 1200), (920, 900),
                             (1080, 620), (1000, 500), (820, 560)]), 0.6)
    paint(ctx, BELLY, line=0)
    for x, y, r in [(1250, 1250, 70), (1450, 1150, 55), (1600, 1000, 60), (1350, 950, 45),
                    (1750, 850, 40), (1150, 1450, 50), (1850, 600, 35), (1550, 1350, 40),
                    (850, 1550, 38), (1000, 1300, 45)]:
        ellipse(ctx, x, h - y, r, r * 0.8)
        paint(ctx, SPOT, line=0)
    # the far leg a shade darker, so the near one stands out
    smooth_closed(ctx, flip([(975, 150), (1100, 150), (1120, 330), (1140, 560), (980, 600),
                             (955, 420)]), 0.4)
    paint(ctx, SKIN_DARK, line=0)
    ctx.restore()
    # the near leg's edge
    ctx.move_to(1300, h - 400)
    ctx.curve_to(1320, h - 560, 1440, h - 700, 1580, h - 650)
    set_colour(ctx, INK)
    ctx.set_line_width(LINE)
    ctx.stroke()
    # the mouth, open, with the teeth on its jaws
    smooth_closed(ctx, flip(L.MOUTH), 0.25)
    paint(ctx, MOUTH_IN, line=LINE)
    ellipse(ctx, 420, h - 1470, 90, 26)
    paint(ctx, TONGUE, line=5)
    for tag, x, y in L.TEETH:
        down = tag <= 53
        draw_tooth(ctx, x, h - y, 1.2 if tag == 54 else 1.0, down)
    body_path(ctx)
    paint(ctx, None, line=LINE + 2)
    # face: a big friendly eye with a brow, a nostril, a rosy cheek
    ex, ey = L.EYE
    eye(ctx, ex, h - ey, 58, look=(-0.35, 0.1))
    ctx.move_to(ex - 70, h - ey - 80)
    ctx.curve_to(ex - 30, h - ey - 110, ex + 30, h - ey - 110, ex + 70, h - ey - 85)
    set_colour(ctx, INK)
    ctx.set_line_width(LINE)
    ctx.stroke()
    nx, ny = L.NOSTRIL
    ellipse(ctx, nx, h - ny, 16, 10)
    paint(ctx, INK, line=0)
    cheeks(ctx, 600, 600, h - 1520, 34)
    # claws of the near foot's leg are on the foot pieces; a tail tip mark
    for x, y in [(1200, 1600), (1400, 1520)]:
        ctx.move_to(x - 30, h - y)
        ctx.curve_to(x - 10, h - y - 14, x + 10, h - y - 14, x + 30, h - y)
    set_colour(ctx, SKIN_DARK)
    ctx.set_line_width(6)
    ctx.stroke()


# --- the pieces ----------------------------------------------------------------------------

def plate_piece(ctx, w, h, i):
    x0, y0, x1, y1 = L.plate_box(i)
    # picture pixels of the dinosaur's picture, shifted so the box's top left is (0, 0)
    ctx.translate(-x0, -(L.SIZE - y1))
    draw_plate(ctx, i)


def tooth_piece(ctx, w, h):
    draw_tooth(ctx, w / 2, h / 2, 1.0, False)


def arm(ctx, w, h, far):
    skin = SKIN_DARK if far else SKIN
    # upper arm from the shoulder (right) to the wrist (left), then three claws
    smooth_closed(ctx, [(w - 20, h * 0.35), (w - 30, h * 0.75), (w * 0.45, h * 0.8),
                        (w * 0.22, h * 0.7), (w * 0.2, h * 0.4), (w * 0.45, h * 0.3)], 0.5)
    paint(ctx, skin, line=7)
    for k, (dx, dy) in enumerate([(-28, -26), (-36, 2), (-26, 30)]):
        bx, by = w * 0.22, h * 0.55 + (k - 1) * 18
        ctx.move_to(bx, by - 9)
        ctx.curve_to(bx + dx * 0.5, by + dy * 0.5 - 10, bx + dx, by + dy - 4, bx + dx - 6, by + dy)
        ctx.curve_to(bx + dx * 0.4, by + dy * 0.6 + 8, bx + 4, by + 10, bx + 6, by + 8)
        ctx.close_path()
        paint(ctx, WHITE, line=5)


def foot(ctx, w, h, far, n):
    skin = SKIN_DARK if far else SKIN
    lift = [0, 12, 22, 12][n - 1]
    toes = [0, -6, -10, -6][n - 1]
    ctx.save()
    ctx.translate(0, -lift)
    smooth_closed(ctx, [(w * 0.3, 18), (w * 0.75, 14), (w - 18, h * 0.55), (w - 26, h - 24),
                        (24, h - 24), (20, h * 0.6)], 0.5)
    paint(ctx, skin, line=7)
    for k in range(3):
        cx = 40 + k * 42
        ctx.save()
        ctx.translate(cx, h - 26)
        ctx.rotate(math.radians(toes))
        ellipse(ctx, -6, -4, 20, 15)
        paint(ctx, WHITE, line=5)
        ctx.restore()
    ctx.restore()


# --- the landscape -------------------------------------------------------------------------

def palm(ctx, x, base, height, lean):
    top = (x + lean, base - height)
    ctx.move_to(x - 14, base)
    ctx.curve_to(x - 10, base - height * 0.5, top[0] - 12, top[1] + 40, top[0] - 8, top[1])
    ctx.line_to(top[0] + 8, top[1])
    ctx.curve_to(top[0] + 12, top[1] + 40, x + 10, base - height * 0.5, x + 14, base)
    ctx.close_path()
    paint(ctx, (170, 110, 60), line=5)
    for a in (-160, -120, -60, -20, 200):
        r = math.radians(a)
        ex, ey = top[0] + 95 * math.cos(r), top[1] + 60 * math.sin(r) + 30
        ctx.move_to(*top)
        ctx.curve_to(top[0] + 40 * math.cos(r), top[1] - 40, ex, ey - 30, ex, ey)
        ctx.curve_to(ex - 10 * math.cos(r), ey - 10, top[0] + 30 * math.cos(r), top[1] - 10, *top)
        ctx.close_path()
        paint(ctx, (60, 160, 70), line=5)


def fern(ctx, x, base, size):
    for a in (-150, -120, -90, -60, -30):
        r = math.radians(a)
        ctx.move_to(x, base)
        ctx.curve_to(x + size * 0.4 * math.cos(r), base + size * 0.7 * math.sin(r),
                     x + size * math.cos(r) * 0.9, base + size * math.sin(r),
                     x + size * math.cos(r), base + size * math.sin(r) * 0.8)
    set_colour(ctx, INK)
    ctx.set_line_width(16)
    ctx.stroke_preserve()
    set_colour(ctx, (90, 170, 70))
    ctx.set_line_width(10)
    ctx.stroke()


def landscape(ctx, w, h):
    # the volcano, far away on the right, with a puff of smoke
    vx = 980
    polygon(ctx, [(vx - 220, h - 170), (vx - 40, 200), (vx + 40, 200), (vx + 220, h - 170)])
    paint(ctx, (150, 120, 130), line=6)
    smooth_closed(ctx, [(vx - 40, 204), (vx - 20, 240), (vx, 220), (vx + 20, 245), (vx + 40, 204)], 0.5)
    paint(ctx, (255, 120, 60), line=5)
    for cx, cy, r in [(vx + 10, 160, 40), (vx + 40, 105, 52), (vx + 90, 55, 44)]:
        circle(ctx, cx, cy, r)
        paint(ctx, (235, 235, 240), line=5)
    # hills and the ground
    smooth_closed(ctx, [(-40, h - 150), (260, h - 260), (620, h - 210), (980, h - 290),
                        (1320, h - 200), (1320, h + 20), (-40, h + 20)], 0.5)
    paint(ctx, (150, 200, 90), line=6)
    smooth_closed(ctx, [(-40, h - 90), (400, h - 130), (900, h - 100), (1320, h - 140),
                        (1320, h + 20), (-40, h + 20)], 0.5)
    paint(ctx, (200, 170, 110), line=6)
    for x, base, hh, lean in [(90, h - 160, 230, 20), (1200, h - 200, 250, -25),
                              (760, h - 215, 170, 15), (200, h - 150, 190, -15)]:
        palm(ctx, x, base, hh, lean)
    for x, base, s in [(60, h - 60, 80), (560, h - 80, 70), (860, h - 70, 90), (1200, h - 90, 70)]:
        fern(ctx, x, base, s)
    for x, y, rx, ry in [(380, h - 60, 44, 24), (1000, h - 50, 36, 20)]:
        ellipse(ctx, x, y, rx, ry)
        paint(ctx, (160, 160, 170), line=5)


# --- the lion ------------------------------------------------------------------------------

MANE, FUR, FUR_LIGHT = (225, 130, 40), (250, 200, 90), (255, 235, 170)


def lion(ctx, w, h, n):
    """A standing lion; n 1..6 dances: arms up and down in turn, a bounce, a head tilt."""
    bounce = [0, 0, 10, 16, 10, 0][n - 1] if n != 2 else 0
    left_up = n in (1, 3, 4)
    right_up = n in (4, 5, 6)
    tilt = [-8, 0, 6, 8, 0, -6][n - 1]
    # drawn on a 280 x 330 grid, scaled to the frame
    ctx.scale(w / 280, h / 330)
    w, h = 280, 330
    cx = w / 2
    ctx.save()
    ctx.translate(0, -bounce)
    # legs and body
    for sx in (-1, 1):
        ellipse(ctx, cx + sx * 34, h - 40, 30, 22)
        paint(ctx, FUR, line=6)
    smooth_closed(ctx, [(cx - 60, h - 50), (cx - 70, h - 140), (cx - 40, h - 190),
                        (cx + 40, h - 190), (cx + 70, h - 140), (cx + 60, h - 50)], 0.5)
    paint(ctx, FUR, line=6)
    ellipse(ctx, cx, h - 110, 36, 48)
    paint(ctx, FUR_LIGHT, line=0)
    # tail
    ctx.move_to(cx + 60, h - 80)
    ctx.curve_to(cx + 120, h - 80, cx + 120, h - 150, cx + 105, h - 170)
    set_colour(ctx, INK)
    ctx.set_line_width(12)
    ctx.stroke_preserve()
    set_colour(ctx, FUR)
    ctx.set_line_width(6)
    ctx.stroke()
    circle(ctx, cx + 105, h - 175, 13)
    paint(ctx, MANE, line=5)
    # arms
    for sx, up in ((-1, left_up), (1, right_up)):
        sh = (cx + sx * 52, h - 170)
        hand = (cx + sx * 100, h - 260) if up else (cx + sx * 92, h - 100)
        ctx.move_to(*sh)
        ctx.line_to(*hand)
        set_colour(ctx, INK)
        ctx.set_line_width(34)
        ctx.stroke_preserve()
        set_colour(ctx, FUR)
        ctx.set_line_width(24)
        ctx.stroke()
        circle(ctx, hand[0], hand[1], 18)
        paint(ctx, FUR_LIGHT, line=5)
    # head with its mane
    hx, hy = cx, h - 240
    ctx.save()
    ctx.translate(hx, hy)
    ctx.rotate(math.radians(tilt))
    for i in range(14):
        a = 2 * math.pi * i / 14
        circle(ctx, 70 * math.cos(a), 66 * math.sin(a), 30)
    paint(ctx, MANE, line=6)
    circle(ctx, 0, 0, 70)
    paint(ctx, MANE, line=0)
    for sx in (-1, 1):
        circle(ctx, sx * 40, -42, 16)
        paint(ctx, FUR, line=5)
    circle(ctx, 0, 4, 54)
    paint(ctx, FUR, line=6)
    ellipse(ctx, 0, 22, 28, 20)
    paint(ctx, FUR_LIGHT, line=0)
    for sx in (-1, 1):
        eye(ctx, sx * 20, -8, 10, look=(0, 0.2))
    polygon(ctx, [(-9, 10), (9, 10), (0, 20)])
    paint(ctx, (120, 60, 50), line=3)
    smile(ctx, 0, 28, 30, open_=0.8 if n != 2 else 0.3, line=4)
    cheeks(ctx, -34, 34, 18, 7)
    ctx.restore()
    ctx.restore()


# --- the flash -----------------------------------------------------------------------------

def flash_star(ctx, w, h):
    g = cairo.RadialGradient(w / 2, h / 2, 0, w / 2, h / 2, w / 2)
    g.add_color_stop_rgba(0, 1, 1, 1, 1)
    g.add_color_stop_rgba(0.3, 1, 1, 0.9, 0.7)
    g.add_color_stop_rgba(1, 1, 1, 1, 0)
    pts = []
    for i in range(10):
        r = w / 2 if i % 2 == 0 else w * 0.16
        a = math.radians(-90 + i * 36)
        pts.append((w / 2 + r * math.cos(a), h / 2 + r * math.sin(a)))
    polygon(ctx, pts)
    ctx.set_source(g)
    ctx.fill()


# --- declarations --------------------------------------------------------------------------

add_frame("s192ImgOne", "s192Dino.png", L.SIZE, L.SIZE, dinosaur, DEPS)

add_frame("s192ImgTwo", "s192Land.png", *L.LAND, landscape, DEPS)
for i, tag in enumerate(L.PLATE_TAGS):
    x0, y0, x1, y1 = L.plate_box(i)
    add_frame("s192ImgTwo", f"s192Plate{tag}.png", x1 - x0, y1 - y0, plate_piece, DEPS, i=i)
add_frame("s192ImgTwo", "s192Tooth.png", *L.TOOTH, tooth_piece, DEPS)
for tag, _, _, _ in L.ARMS:
    add_frame("s192ImgTwo", f"s192Arm{tag}.png", *L.ARM, arm, DEPS, far=(tag == 3))
for n in range(1, 5):
    add_frame("s192ImgTwo", f"s192MQ_FootLeft{n}.png", *L.FOOT, foot, DEPS, far=True, n=n)
    add_frame("s192ImgTwo", f"s192MQ_FootRight{n}.png", *L.FOOT, foot, DEPS, far=False, n=n)
for n in range(1, 7):
    add_frame("s192ImgTwo", f"s192Lion{n}.png", *L.LION, lion, DEPS, n=n)
add_file("s192FlashWin.png", 64, 64, flash_star)
