"""The coloring scenes' shared stage and the chooser's background.

u16bg1.jpg    file: the sky and meadow behind every coloring scene (1280 x 768)
u16bg2.png    file: the unit chooser's background, stretched to the window (1280 x 768)
u16bg2.png    frame of pubImages: the top banner of a coloring scene, drawn at y = 746
u16bg3.png    frame of pubImages: the wooden shelf under the pots, centred at y = 69
list.png      file: the home button of a coloring scene
hand.png      file: the hint hand that points at the pots
back.png      file: the chooser's back button
u16SenBox0001.png, u16SenBox0002.png   frames of pubImages: the speech bubbles of the finales
"""
import math

from fwcontent.draw import (INK, circle, cloud, ellipse, lighter, paint, polygon, rounded_rect,
                            set_colour, smooth_closed, star)
from fwcontent.registry import add_file, add_frame

import cairo

W, H = 1280, 768
SKY_TOP, SKY_LOW = (118, 200, 246), (214, 240, 255)
GRASS, GRASS_DARK = (134, 206, 80), (96, 176, 64)


def sky(ctx, w, h, top=SKY_TOP, low=SKY_LOW):
    g = cairo.LinearGradient(0, 0, 0, h)
    g.add_color_stop_rgb(0, *(c / 255 for c in top))
    g.add_color_stop_rgb(1, *(c / 255 for c in low))
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(g)
    ctx.fill()


def hills(ctx, w, h, base, amp, phase, colour, line=5):
    pts = [(x, base - amp * (0.6 * math.sin(x / w * 2 * math.pi * 1.3 + phase) +
                             0.4 * math.sin(x / w * 2 * math.pi * 2.7 + phase * 1.7)))
           for x in range(-20, w + 41, 40)]
    ctx.new_path()
    ctx.move_to(-20, h + 10)
    for p in pts:
        ctx.line_to(*p)
    ctx.line_to(w + 40, h + 10)
    ctx.close_path()
    paint(ctx, colour, line=line)


def flower(ctx, x, y, r, petal, centre=(255, 214, 60), line=3):
    for i in range(5):
        a = math.radians(i * 72 - 90)
        circle(ctx, x + r * math.cos(a), y + r * math.sin(a), r * 0.75)
    paint(ctx, petal, line=line)
    circle(ctx, x, y, r * 0.6)
    paint(ctx, centre, line=line)


def bg1(ctx, w, h):
    sky(ctx, w, h)
    # the sun peeks in at the top right, under the banner
    for i in range(12):
        a = math.radians(i * 30 + 8)
        polygon(ctx, [(1150 + 80 * math.cos(a - 0.12), 120 + 80 * math.sin(a - 0.12)),
                      (1150 + 120 * math.cos(a), 120 + 120 * math.sin(a)),
                      (1150 + 80 * math.cos(a + 0.12), 120 + 80 * math.sin(a + 0.12))])
    set_colour(ctx, (255, 236, 140))
    ctx.fill()
    circle(ctx, 1150, 120, 70)
    paint(ctx, (255, 214, 60), line=5)
    hills(ctx, w, h, 470, 40, 0.4, (168, 222, 110))
    hills(ctx, w, h, 530, 30, 2.1, GRASS)
    for i, x in enumerate(range(40, w, 95)):
        y = 600 + (i * 37) % 60
        flower(ctx, x, y, 9, [(255, 120, 150), (255, 255, 255), (255, 200, 60), (190, 120, 255)][i % 4])


def chooser_bg(ctx, w, h):
    sky(ctx, w, h, (140, 190, 255), (250, 226, 250))
    # soft rays from the centre
    for i in range(16):
        a0 = math.radians(i * 22.5)
        a1 = math.radians(i * 22.5 + 11.25)
        polygon(ctx, [(w / 2, h / 2), (w / 2 + 1400 * math.cos(a0), h / 2 + 1400 * math.sin(a0)),
                      (w / 2 + 1400 * math.cos(a1), h / 2 + 1400 * math.sin(a1))])
    set_colour(ctx, (255, 255, 255), 0.18)
    ctx.fill()
    for (x, y, s) in ((150, 120, 1.0), (1080, 90, 0.8), (980, 250, 0.5), (300, 300, 0.55)):
        cloud(ctx, x, y, 220 * s, 110 * s)
        paint(ctx, (255, 255, 255), line=5)
    hills(ctx, w, h, 640, 35, 1.0, (176, 226, 120))
    hills(ctx, w, h, 690, 25, 3.0, GRASS)
    for i, x in enumerate(range(30, w, 70)):
        flower(ctx, x, 720 + (i * 29) % 30, 8, [(255, 120, 150), (255, 255, 255), (255, 200, 60),
                                                (150, 160, 255)][i % 4])
    # confetti
    cols = [(248, 55, 50), (254, 140, 20), (236, 209, 14), (20, 180, 30), (30, 150, 230), (170, 90, 200)]
    for i in range(40):
        x = (i * 317) % w
        y = (i * 181) % 560 + 20
        ctx.save()
        ctx.translate(x, y)
        ctx.rotate(i)
        rounded_rect(ctx, -7, -3, 14, 6, 3)
        set_colour(ctx, cols[i % len(cols)], 0.7)
        ctx.fill()
        ctx.restore()


def banner(ctx, w, h):
    """Bunting across the top: a rope and triangular flags in every colour."""
    cols = [(248, 55, 50), (254, 140, 20), (236, 209, 14), (20, 180, 30), (30, 150, 230),
            (127, 60, 180), (255, 85, 150)]
    n = 22
    step = w / n
    ctx.new_path()
    ctx.move_to(-10, 8)
    for i in range(n + 1):
        x = i * step
        ctx.curve_to(x + step * 0.3, 16, x + step * 0.7, 16, x + step, 8)
    set_colour(ctx, INK)
    ctx.set_line_width(4)
    ctx.stroke()
    for i in range(n):
        x = i * step + step / 2
        polygon(ctx, [(x - step * 0.38, 12), (x + step * 0.38, 12), (x, h - 6)])
        paint(ctx, cols[i % len(cols)], line=3)
        circle(ctx, x, 24, 4)
        set_colour(ctx, (255, 255, 255), 0.8)
        ctx.fill()


def shelf(ctx, w, h):
    """The wooden shelf the pots stand on: a back board, a ledge and its front edge."""
    wood, wood2, edge = (236, 190, 120), (222, 170, 100), (190, 126, 66)
    rounded_rect(ctx, 3, 6, w - 6, h, 18)
    paint(ctx, wood, line=5)
    for y in (38, 70):
        ctx.move_to(12, y)
        ctx.line_to(w - 12, y)
    set_colour(ctx, wood2)
    ctx.set_line_width(4)
    ctx.stroke()
    for x in range(60, w, 170):
        ellipse(ctx, x + (x % 3) * 20, 54 + (x % 2) * 30, 10, 4)
        set_colour(ctx, wood2)
        ctx.fill()
    ctx.rectangle(-5, h - 40, w + 10, 50)
    paint(ctx, edge, line=5)
    ctx.rectangle(-5, h - 40, w + 10, 10)
    set_colour(ctx, lighter(edge, 0.3))
    ctx.fill()


def round_button(ctx, w, h, fill):
    circle(ctx, w / 2, h / 2 + 3, w / 2 - 6)
    set_colour(ctx, (0, 0, 0), 0.18)
    ctx.fill()
    circle(ctx, w / 2, h / 2, w / 2 - 7)
    paint(ctx, fill, line=6)
    ellipse(ctx, w / 2 - w * 0.14, h / 2 - h * 0.2, w * 0.16, h * 0.08)
    set_colour(ctx, (255, 255, 255), 0.5)
    ctx.fill()


def house(ctx, cx, cy, s, fill=(255, 255, 255)):
    polygon(ctx, [(cx, cy - s), (cx + s, cy - s * 0.05), (cx + s * 0.72, cy - s * 0.05),
                  (cx + s * 0.72, cy + s * 0.8), (cx - s * 0.72, cy + s * 0.8),
                  (cx - s * 0.72, cy - s * 0.05), (cx - s, cy - s * 0.05)])
    paint(ctx, fill, line=5)
    rounded_rect(ctx, cx - s * 0.2, cy + s * 0.25, s * 0.4, s * 0.55, 4)
    paint(ctx, (255, 150, 60), line=4)


def home_button(ctx, w, h):
    round_button(ctx, w, h, (255, 150, 40))
    house(ctx, w / 2, h / 2 + 2, w * 0.26)


def back_button(ctx, w, h):
    round_button(ctx, w, h, (60, 190, 90))
    s = w * 0.27
    cx, cy = w / 2 - 2, h / 2
    polygon(ctx, [(cx - s, cy), (cx - s * 0.05, cy - s * 0.9), (cx - s * 0.05, cy - s * 0.38),
                  (cx + s, cy - s * 0.38), (cx + s, cy + s * 0.38), (cx - s * 0.05, cy + s * 0.38),
                  (cx - s * 0.05, cy + s * 0.9)])
    paint(ctx, (255, 255, 255), line=5)


def hand(ctx, w, h):
    """A friendly hand, index finger pointing up (its tip near the top centre)."""
    skin, shade = (255, 214, 176), (240, 180, 140)
    ctx.save()
    ctx.translate(w / 2, h / 2)
    # sleeve
    rounded_rect(ctx, -46, 52, 92, 46, 12)
    paint(ctx, (70, 150, 240), line=6)
    # fist
    smooth_closed(ctx, [(-48, 50), (-56, 0), (-40, -28), (40, -30), (56, -6), (50, 48), (0, 60)], 0.6)
    paint(ctx, skin, line=6)
    # index finger
    rounded_rect(ctx, -20, -92, 32, 96, 16)
    paint(ctx, skin, line=6)
    ellipse(ctx, -4, -80, 9, 6)
    set_colour(ctx, (255, 236, 220))
    ctx.fill()
    # folded fingers
    for x in (10, 32):
        ctx.move_to(x, -26)
        ctx.line_to(x + 2, 6)
    set_colour(ctx, INK)
    ctx.set_line_width(4)
    ctx.stroke()
    # thumb
    smooth_closed(ctx, [(-50, 8), (-26, -8), (6, 6), (-10, 22), (-44, 26)], 0.6)
    paint(ctx, shade, line=5)
    ctx.restore()


def speech_box(ctx, w, h, tail="left", right=8):
    """A white speech bubble; the body fills the top 80 % and the tail points down. `right` is
    the clear margin on the right of the body."""
    bx, by, bw, bh = 8, 8, w - 8 - right, h * 0.78
    tx = w * 0.2 if tail == "left" else w * 0.8
    d = -1 if tail == "left" else 1
    ctx.new_path()
    rounded_rect(ctx, bx, by, bw, bh, 46)
    set_colour(ctx, (0, 0, 0), 0.12)
    ctx.save()
    ctx.translate(0, 5)
    ctx.fill()
    ctx.restore()
    # tail under the body
    polygon(ctx, [(tx - 34, by + bh - 12), (tx + 26, by + bh - 12), (tx + d * 44, h - 6)])
    paint(ctx, (255, 255, 255), line=6)
    rounded_rect(ctx, bx, by, bw, bh, 46)
    paint(ctx, (255, 255, 255), line=6)
    polygon(ctx, [(tx - 28, by + bh - 16), (tx + 20, by + bh - 16), (tx + d * 38, h - 14)])
    set_colour(ctx, (255, 255, 255))
    ctx.fill()
    # a few stars in the corners
    for (x, y, r, c) in ((bx + 30, by + 28, 9, (255, 214, 60)), (bx + bw - 32, by + 30, 8, (255, 120, 150)),
                         (bx + bw - 26, by + bh - 30, 7, (90, 190, 255))):
        star(ctx, x, y, r, r * 0.45)
        paint(ctx, c, line=2.5)


add_file("u16bg1.jpg", W, H, bg1)
add_file("u16bg2.png", W, H, chooser_bg)
add_frame("pubImages", "u16bg2.png", 1280, 60, banner)
add_frame("pubImages", "u16bg3.png", 1280, 140, shelf)
add_file("list.png", 110, 110, home_button)
add_file("back.png", 110, 110, back_button)
add_file("hand.png", 180, 210, hand)
add_frame("pubImages", "u16SenBox0001.png", 480, 180, speech_box, tail="right")
# Finales place this one against the screen's right edge (the Christmas tree's reaches 10 px
# past it), so its body keeps clear of the frame's last 20 px.
add_frame("pubImages", "u16SenBox0002.png", 480, 180, speech_box, tail="left", right=20)
