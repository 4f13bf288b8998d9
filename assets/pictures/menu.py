"""The main menu.

Frames of "colorfulUnitImg" (added by the menu): Unitpage_Bj.png (the background),
biscuitBigbutton.png, Button_ChinaEng1.png / Button_ChinaEng2.png, caihong_1..7.png
(the rainbow, one stripe each, all the same size so they line up when drawn with
anchor (1, 0) at the window's bottom right); Fennerwick.png and Unitpage_China.png come
from the sentence table (texts.py).
Files: usercenter/image/jiazhang.png (parents), anniu_tv.png (videos), star_game.png (quiz).
"""
import math

import cairo

from fwcontent.draw import (INK, circle, cloud, ellipse, eye, lighter, paint, polygon,
                            rounded_rect, rounded_star, set_colour, smile, smooth_closed,
                            sparkle, star, text, cheeks)
from fwcontent.registry import add_file, add_frame

from lib import art

W, H = 1280, 768
RAINBOW = [(240, 60, 60), (255, 150, 40), (255, 222, 60), (90, 200, 80), (60, 170, 240),
           (80, 100, 220), (160, 90, 210)]
RB_W, RB_H = 840, 430
RB_CX, RB_CY, RB_R, RB_BAND = 420, 450, 410, 28


def background(ctx, w, h):
    g = cairo.LinearGradient(0, 0, 0, h)
    g.add_color_stop_rgb(0, 0.45, 0.78, 0.98)
    g.add_color_stop_rgb(0.7, 0.85, 0.95, 1.0)
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(g)
    ctx.fill()
    # sun with a face, top left
    for i in range(14):
        a = math.radians(i * 360 / 14)
        polygon(ctx, [(150 + 78 * math.cos(a - 0.13), 120 + 78 * math.sin(a - 0.13)),
                      (150 + 118 * math.cos(a), 120 + 118 * math.sin(a)),
                      (150 + 78 * math.cos(a + 0.13), 120 + 78 * math.sin(a + 0.13))])
        paint(ctx, (255, 226, 110), line=3)
    circle(ctx, 150, 120, 72)
    paint(ctx, (255, 206, 50), line=6)
    art.simple_face(ctx, 150, 125, 60, mood="joy")
    for (x, y, s) in ((520, 110, 1.0), (900, 70, 0.7), (1130, 170, 0.9), (360, 250, 0.5)):
        cloud(ctx, x, y, 230 * s, 110 * s)
        paint(ctx, (255, 255, 255), line=5)
    # hills, a path and trees
    for base, amp, ph, col in ((470, 50, 0.7, (170, 224, 110)), (540, 36, 2.4, (134, 206, 80))):
        pts = [(x, base - amp * (0.6 * math.sin(x / w * 2 * math.pi * 1.1 + ph) +
                                 0.4 * math.sin(x / w * 2 * math.pi * 2.3 + ph * 1.3)))
               for x in range(-20, w + 41, 40)]
        ctx.new_path()
        ctx.move_to(-20, h + 10)
        for p in pts:
            ctx.line_to(*p)
        ctx.line_to(w + 40, h + 10)
        ctx.close_path()
        paint(ctx, col, line=5)
    for (x, y, s) in ((990, 470, 1.0), (1090, 500, 0.8), (60, 520, 0.9)):
        rounded_rect(ctx, x - 10 * s, y - 10 * s, 20 * s, 70 * s, 6)
        paint(ctx, (160, 100, 60), line=5)
        circle(ctx, x, y - 40 * s, 55 * s)
        paint(ctx, (70, 170, 70), line=5)
        for dx, dy in ((-20, -50), (18, -30), (-4, -18)):
            circle(ctx, x + dx * s, y + dy * s, 7 * s)
            paint(ctx, (240, 70, 70), line=3)
    # flowers in the grass
    cols = [(255, 120, 150), (255, 255, 255), (255, 200, 60), (170, 130, 255)]
    for i in range(26):
        x = 30 + i * 49
        y = 600 + (i * 53) % 150
        for k in range(5):
            a = math.radians(k * 72 - 90)
            circle(ctx, x + 9 * math.cos(a), y + 9 * math.sin(a), 7)
        paint(ctx, cols[i % 4], line=3)
        circle(ctx, x, y, 5)
        paint(ctx, (255, 214, 60), line=2)


def biscuit(ctx, w, h):
    """A round biscuit with a big play sign: the button that opens the units."""
    cx, cy, r = w / 2, h / 2, w / 2 - 12
    pts = []
    for i in range(48):
        a = 2 * math.pi * i / 48
        rr = r * (1 + 0.035 * math.cos(12 * a))
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    ctx.save()
    ctx.translate(0, 8)
    smooth_closed(ctx, pts)
    set_colour(ctx, (120, 70, 30), 0.35)
    ctx.fill()
    ctx.restore()
    smooth_closed(ctx, pts)
    paint(ctx, (232, 170, 84), line=7)
    circle(ctx, cx, cy, r * 0.8)
    paint(ctx, (246, 196, 112), line=0)
    # chocolate chips and sugar dots
    for i in range(9):
        a = i * 2.4
        d = r * (0.62 + 0.1 * (i % 2))
        ellipse(ctx, cx + d * math.cos(a), cy + d * math.sin(a), 9, 7)
        paint(ctx, (110, 60, 30), line=0)
    # play sign
    circle(ctx, cx, cy, r * 0.48)
    paint(ctx, (255, 90, 90), line=6)
    s = r * 0.26
    polygon(ctx, [(cx - s * 0.7, cy - s), (cx + s * 1.05, cy), (cx - s * 0.7, cy + s)])
    paint(ctx, (255, 255, 255), line=5)
    ellipse(ctx, cx - r * 0.4, cy - r * 0.55, r * 0.2, r * 0.08)
    set_colour(ctx, (255, 255, 255), 0.45)
    ctx.fill()


def language_button(ctx, w, h, active):
    art.language_button(ctx, w, h, active == "en")


def rainbow_stripe(ctx, w, h, k):
    r_out = RB_R - (k - 1) * RB_BAND
    r_in = r_out - RB_BAND
    ctx.save()
    ctx.rectangle(0, 0, w, h)
    ctx.clip()
    ctx.new_path()
    ctx.arc_negative(RB_CX, RB_CY, r_out, 0, math.pi)
    ctx.arc(RB_CX, RB_CY, r_in, math.pi, 2 * math.pi)
    ctx.close_path()
    set_colour(ctx, RAINBOW[k - 1])
    ctx.fill()
    # outlines only on the rainbow's outer and inner rims
    if k in (1, 7):
        ctx.new_path()
        ctx.arc_negative(RB_CX, RB_CY, r_out if k == 1 else r_in, 0, math.pi)
        set_colour(ctx, INK)
        ctx.set_line_width(5)
        ctx.stroke()
    ctx.restore()


def parent_icon(ctx, w, h):
    """A grown-up holding a child's hand, on a round badge: the parents' corner."""
    circle(ctx, w / 2, h / 2, w / 2 - 6)
    paint(ctx, (120, 200, 255), line=6)
    # grown-up
    circle(ctx, w * 0.4, h * 0.33, w * 0.13)
    paint(ctx, (255, 214, 176), line=5)
    ctx.new_path()
    ctx.arc(w * 0.4, h * 0.33 - 4, w * 0.135, math.pi * 1.05, math.pi * 1.95)
    set_colour(ctx, (110, 70, 40))
    ctx.set_line_width(8)
    ctx.stroke()
    rounded_rect(ctx, w * 0.27, h * 0.47, w * 0.26, h * 0.34, 18)
    paint(ctx, (250, 110, 90), line=5)
    # child
    circle(ctx, w * 0.66, h * 0.5, w * 0.095)
    paint(ctx, (255, 214, 176), line=5)
    rounded_rect(ctx, w * 0.57, h * 0.6, w * 0.18, h * 0.22, 14)
    paint(ctx, (255, 210, 60), line=5)
    # joined hands
    ctx.move_to(w * 0.5, h * 0.62)
    ctx.line_to(w * 0.59, h * 0.68)
    set_colour(ctx, INK)
    ctx.set_line_width(5)
    ctx.stroke()
    # heart
    from fwcontent.draw import heart
    heart(ctx, w * 0.72, h * 0.26, w * 0.08)
    paint(ctx, (255, 80, 110), line=4)


def tv_icon(ctx, w, h):
    """A cartoon TV with antennae and a play sign: the video page."""
    cx = w / 2
    for dx in (-1, 1):
        ctx.move_to(cx, 58)
        ctx.line_to(cx + dx * 44, 14)
        set_colour(ctx, INK)
        ctx.set_line_width(6)
        ctx.stroke()
        circle(ctx, cx + dx * 44, 14, 9)
        paint(ctx, (255, 90, 90) if dx < 0 else (255, 210, 60), line=4)
    for dx in (-1, 1):
        rounded_rect(ctx, cx + dx * 56 - 9, h - 40, 18, 34, 6)
        paint(ctx, (150, 90, 50), line=5)
    rounded_rect(ctx, 14, 56, w - 28, h - 100, 28)
    paint(ctx, (255, 150, 60), line=7)
    rounded_rect(ctx, 34, 74, w - 100, h - 136, 18)
    paint(ctx, (110, 210, 255), line=5)
    scx, scy = 34 + (w - 100) / 2, 74 + (h - 136) / 2
    polygon(ctx, [(scx - 18, scy - 24), (scx + 26, scy), (scx - 18, scy + 24)])
    paint(ctx, (255, 255, 255), line=5)
    for i, c in enumerate(((255, 230, 80), (90, 200, 90))):
        circle(ctx, w - 40, 96 + i * 34, 10)
        paint(ctx, c, line=4)


def star_icon(ctx, w, h):
    """A smiling star: the word quiz."""
    cx, cy = w / 2, h / 2 + 6
    ctx.save()
    ctx.translate(0, 6)
    rounded_star(ctx, cx, cy, w * 0.46, w * 0.22)
    set_colour(ctx, (0, 0, 0), 0.18)
    ctx.fill()
    ctx.restore()
    rounded_star(ctx, cx, cy, w * 0.46, w * 0.22)
    paint(ctx, (255, 210, 40), line=7)
    rounded_star(ctx, cx, cy, w * 0.3, w * 0.14)
    set_colour(ctx, (255, 236, 130))
    ctx.fill()
    for sx in (-1, 1):
        eye(ctx, cx + sx * 16, cy - 4, 9)
    smile(ctx, cx, cy + 14, 26, open_=0.7, line=3.5)
    cheeks(ctx, cx - 30, cx + 30, cy + 8, 6)
    sparkle(ctx, w - 18, 22, 12, line=3)


add_frame("colorfulUnitImg", "Unitpage_Bj.png", W, H, background)
add_frame("colorfulUnitImg", "biscuitBigbutton.png", 300, 300, biscuit)
add_frame("colorfulUnitImg", "Button_ChinaEng1.png", 180, 96, language_button, active="zh")
add_frame("colorfulUnitImg", "Button_ChinaEng2.png", 180, 96, language_button, active="en")
for k in range(1, 8):
    add_frame("colorfulUnitImg", f"caihong_{k}.png", RB_W, RB_H, rainbow_stripe, k=k)

add_file("usercenter/image/jiazhang.png", 170, 170, parent_icon)
add_file("usercenter/image/anniu_tv.png", 230, 210, tv_icon)
add_file("usercenter/image/star_game.png", 170, 170, star_icon)
