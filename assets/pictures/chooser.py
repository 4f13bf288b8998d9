"""The unit chooser: the eleven unit buttons of "chooselayerpics" and the grey disc.

Each button is a round picture of what its unit is about; the titles "<base>_cn.png"
come from the sentence table (texts.py).  The grey disc "u17buttonGarry.png" is a file,
the button's size, half transparent, so a unit beside the centre shows through it.
"""
import math

from fwcontent.draw import (INK, TINTS, circle, cloud, drop, ellipse, eye, heart, lighter, darker,
                            paint, polygon, rounded_rect, set_colour, smile, smooth_closed,
                            smooth_open, sparkle, star, cheeks)
from fwcontent.registry import add_file, add_frame

from lib import art

SIZE = 420
R = 196
C = SIZE / 2


def disc(ctx, bg, fn):
    ctx.save()
    ctx.translate(0, 7)
    circle(ctx, C, C, R)
    set_colour(ctx, (0, 0, 0), 0.2)
    ctx.fill()
    ctx.restore()
    circle(ctx, C, C, R)
    set_colour(ctx, bg)
    ctx.fill()
    ctx.save()
    circle(ctx, C, C, R - 4)
    ctx.clip()
    # a soft lighter ground in the lower part
    ellipse(ctx, C, C + R * 0.95, R * 1.3, R * 0.6)
    set_colour(ctx, lighter(bg, 0.35))
    ctx.fill()
    fn(ctx)
    ctx.restore()
    circle(ctx, C, C, R)
    set_colour(ctx, (255, 255, 255))
    ctx.set_line_width(14)
    ctx.stroke_preserve()
    set_colour(ctx, INK)
    ctx.set_line_width(5)
    circle(ctx, C, C, R + 7)
    ctx.stroke()


def rain(ctx):
    cols = [TINTS[c] for c in ("red", "orange", "yellow", "green", "blue", "purple")]
    for i, c in enumerate(cols):
        x = 110 + i * 40
        for j in range(2):
            drop(ctx, x + j * 14, 270 + ((i + j) % 3) * 30 + j * 50, 16)
            paint(ctx, c, line=4)
    cloud(ctx, C, 175, 300, 150)
    paint(ctx, (255, 255, 255), line=7)
    art.simple_face(ctx, C, 185, 60, mood="happy")
    cloud(ctx, 310, 100, 110, 60)
    paint(ctx, (235, 245, 255), line=5)


def butterfly(ctx):
    cx, cy = C, 205
    wings = [((-1, -1), (255, 120, 60)), ((1, -1), (255, 120, 60)), ((-1, 1), (80, 170, 255)),
             ((1, 1), (80, 170, 255))]
    for (sx, sy), col in wings:
        ctx.save()
        ctx.translate(cx, cy)
        ctx.scale(sx, 1)
        if sy < 0:
            smooth_closed(ctx, [(4, -10), (60, -100), (140, -90), (150, -20), (90, 20), (10, 10)], 0.6)
        else:
            smooth_closed(ctx, [(6, 10), (90, 20), (120, 80), (70, 130), (10, 60)], 0.6)
        paint(ctx, col, line=6)
        circle(ctx, 90 if sy < 0 else 70, -45 if sy < 0 else 65, 22 if sy < 0 else 16)
        paint(ctx, (255, 230, 90), line=4)
        ctx.restore()
    ellipse(ctx, cx, cy + 20, 18, 80)
    paint(ctx, (90, 60, 120), line=5)
    circle(ctx, cx, cy - 70, 30)
    paint(ctx, (90, 60, 120), line=5)
    for sx in (-1, 1):
        ctx.move_to(cx + sx * 10, cy - 95)
        ctx.curve_to(cx + sx * 20, cy - 130, cx + sx * 40, cy - 140, cx + sx * 48, cy - 130)
        set_colour(ctx, INK)
        ctx.set_line_width(5)
        ctx.stroke()
        circle(ctx, cx + sx * 48, cy - 130, 7)
        paint(ctx, (255, 120, 150), line=3)
        eye(ctx, cx + sx * 11, cy - 74, 8)
    smile(ctx, cx, cy - 56, 18, open_=0.6, line=3)


def hairstyle(ctx):
    cx, cy = C, 225
    cols = [(255, 90, 120), (255, 170, 40), (250, 220, 60), (90, 200, 90), (70, 160, 255), (170, 100, 220)]
    # big curly hair made of coloured curls
    for i in range(14):
        a = math.radians(190 + i * 160 / 13)
        circle(ctx, cx + 118 * math.cos(a), cy - 10 + 110 * math.sin(a), 40)
        paint(ctx, cols[i % len(cols)], line=5)
    for sx in (-1, 1):
        for k in range(3):
            circle(ctx, cx + sx * 120, cy + 30 + k * 45, 34)
            paint(ctx, cols[(k + (sx > 0) * 3) % len(cols)], line=5)
    ellipse(ctx, cx, cy + 20, 92, 100)
    paint(ctx, (255, 216, 180), line=6)
    ctx.new_path()
    ctx.move_to(cx - 96, cy - 10)
    ctx.curve_to(cx - 60, cy - 110, cx + 60, cy - 110, cx + 96, cy - 10)
    ctx.curve_to(cx + 40, cy - 50, cx - 40, cy - 40, cx - 96, cy - 10)
    paint(ctx, (255, 120, 60), line=5)
    art.simple_face(ctx, cx, cy + 30, 80, mood="happy")
    star(ctx, cx + 70, cy - 78, 22, 10)
    paint(ctx, (255, 230, 60), line=4)


def dinosaur(ctx):
    g = (110, 200, 90)
    # tail and body
    smooth_closed(ctx, [(60, 320), (140, 250), (230, 230), (300, 260), (320, 320), (250, 340), (150, 340)], 0.6)
    paint(ctx, g, line=6)
    # back plates
    for i, x in enumerate((150, 190, 230, 270)):
        polygon(ctx, [(x - 20, 246 - (i % 2) * 6), (x, 205 - (i % 2) * 10), (x + 20, 244)])
        paint(ctx, (255, 150, 60), line=5)
    smooth_closed(ctx, [(60, 320), (140, 250), (230, 230), (300, 260), (320, 320), (250, 340), (150, 340)], 0.6)
    paint(ctx, g, line=6)
    # neck and head
    smooth_closed(ctx, [(270, 280), (290, 180), (300, 120), (350, 100), (380, 130), (360, 160), (320, 170), (320, 290)], 0.6)
    paint(ctx, g, line=6)
    eye(ctx, 338, 124, 12)
    smile(ctx, 360, 148, 26, open_=0.3, line=3)
    for x in (150, 260):
        rounded_rect(ctx, x - 20, 320, 40, 60, 14)
        paint(ctx, darker(g, 0.1), line=6)
    for x, y in ((200, 290), (240, 300), (170, 300)):
        circle(ctx, x, y, 10)
        set_colour(ctx, lighter(g, 0.4))
        ctx.fill()


def parade(ctx):
    # three paint pots marching with a flag
    ctx.save()
    for i, col in enumerate(("red", "yellow", "blue")):
        ctx.save()
        ctx.translate(60 + i * 100, 170 + (i % 2) * -16)
        ctx.scale(0.8, 0.8)
        art.paint_pot(ctx, col, 130, 170, t=0.6, excited=True, frame=1)
        ctx.restore()
    ctx.restore()
    ctx.move_to(96, 175)
    ctx.line_to(96, 60)
    set_colour(ctx, INK)
    ctx.set_line_width(7)
    ctx.stroke()
    polygon(ctx, [(96, 60), (176, 82), (96, 104)])
    paint(ctx, (90, 200, 90), line=5)
    for i in range(6):
        sparkle(ctx, 90 + i * 50, 330 + (i % 2) * 20, 12, fill=[(255, 120, 150), (255, 230, 80), (90, 190, 255)][i % 3])


def easter(ctx):
    # basket of decorated eggs
    eggs = [((150, 220), (255, 150, 190)), ((215, 200), (120, 200, 255)), ((280, 222), (255, 220, 80)),
            ((185, 245), (140, 220, 120)), ((250, 248), (200, 150, 255))]
    for (x, y), col in eggs:
        ellipse(ctx, x, y, 38, 50)
        paint(ctx, col, line=5)
        ctx.save()
        ellipse(ctx, x, y, 38, 50)
        ctx.clip()
        ctx.move_to(x - 40, y - 6)
        for k in range(8):
            ctx.line_to(x - 40 + (k + 0.5) * 10, y - 6 + (10 if k % 2 == 0 else 0))
        set_colour(ctx, (255, 255, 255))
        ctx.set_line_width(5)
        ctx.stroke()
        for dx in (-16, 0, 16):
            circle(ctx, x + dx, y + 20, 4)
        ctx.fill()
        ctx.restore()
    ctx.new_path()
    ctx.arc_negative(C, 270, 130, math.radians(-10), math.radians(190))
    set_colour(ctx, INK)
    ctx.set_line_width(16)
    ctx.stroke_preserve()
    set_colour(ctx, (200, 140, 70))
    ctx.set_line_width(8)
    ctx.stroke()
    ctx.new_path()
    ctx.move_to(80, 260)
    ctx.line_to(340, 260)
    ctx.line_to(310, 360)
    ctx.line_to(110, 360)
    ctx.close_path()
    paint(ctx, (220, 160, 80), line=6)
    for y in (290, 325):
        ctx.move_to(95, y)
        ctx.line_to(325, y)
    set_colour(ctx, (180, 120, 50))
    ctx.set_line_width(5)
    ctx.stroke()


def christmas(ctx):
    cx = C
    rounded_rect(ctx, cx - 22, 310, 44, 50, 6)
    paint(ctx, (150, 90, 50), line=6)
    for i, (y, w) in enumerate(((330, 150), (250, 120), (175, 90))):
        polygon(ctx, [(cx - w, y), (cx, y - 120), (cx + w, y)])
        paint(ctx, (40, 160, 70), line=6)
    for (x, y, c) in ((170, 300, (248, 55, 50)), (250, 290, (255, 210, 60)), (210, 230, (70, 160, 255)),
                      (180, 200, (255, 120, 200)), (235, 170, (248, 55, 50)), (150, 250, (255, 210, 60)),
                      (275, 240, (255, 120, 200))):
        circle(ctx, x, y, 12)
        paint(ctx, c, line=4)
    star(ctx, cx, 62, 34, 15)
    paint(ctx, (255, 220, 40), line=5)
    for x, c in ((100, (248, 55, 50)), (320, (70, 160, 255))):
        rounded_rect(ctx, x - 30, 310, 60, 50, 6)
        paint(ctx, c, line=5)
        ctx.move_to(x, 310)
        ctx.line_to(x, 360)
        set_colour(ctx, (255, 230, 80))
        ctx.set_line_width(8)
        ctx.stroke()


def wuffles(ctx):
    # a plate of waffles with cream and a strawberry
    ellipse(ctx, C, 290, 170, 50)
    paint(ctx, (255, 255, 255), line=6)
    ellipse(ctx, C, 284, 130, 32)
    paint(ctx, (230, 240, 250), line=0)
    for (x, y, rot) in ((150, 230, -0.15), (265, 225, 0.15), (C, 190, 0.0)):
        ctx.save()
        ctx.translate(x, y)
        ctx.rotate(rot)
        rounded_rect(ctx, -70, -45, 140, 90, 20)
        paint(ctx, (240, 180, 80), line=6)
        for k in (-35, 0, 35):
            ctx.move_to(k, -40)
            ctx.line_to(k, 40)
            ctx.move_to(-65, k * 0.9)
            ctx.line_to(65, k * 0.9)
        set_colour(ctx, (200, 130, 50))
        ctx.set_line_width(6)
        ctx.stroke()
        ctx.restore()
    smooth_closed(ctx, [(170, 160), (C, 125), (250, 160), (240, 180), (180, 180)], 0.6)
    paint(ctx, (255, 255, 255), line=5)
    heart(ctx, C, 132, 20)
    paint(ctx, (248, 55, 50), line=4)


def drinks(ctx):
    for i, (x, col) in enumerate(((140, (255, 140, 60)), (280, (120, 200, 255)))):
        ctx.move_to(x + 10, 190)
        ctx.line_to(x + 40, 90)
        ctx.line_to(x + 60, 90)
        set_colour(ctx, INK)
        ctx.set_line_width(14)
        ctx.stroke_preserve()
        set_colour(ctx, (255, 90, 120) if i == 0 else (90, 200, 90))
        ctx.set_line_width(7)
        ctx.stroke()
        polygon(ctx, [(x - 60, 170), (x + 60, 170), (x + 45, 350), (x - 45, 350)])
        paint(ctx, (255, 255, 255), line=6)
        polygon(ctx, [(x - 55, 215), (x + 55, 215), (x + 45, 345), (x - 45, 345)])
        paint(ctx, col, line=0)
        polygon(ctx, [(x - 60, 170), (x + 60, 170), (x + 45, 350), (x - 45, 350)])
        paint(ctx, None, line=6)
        for k in range(4):
            circle(ctx, x - 25 + k * 16, 250 + (k % 2) * 40, 7 + k % 3 * 2)
            paint(ctx, (255, 255, 255), line=3)
    for (x, y, r) in ((210, 110, 18), (240, 70, 12), (190, 60, 9), (110, 110, 12)):
        circle(ctx, x, y, r)
        paint(ctx, (220, 245, 255), line=4)


def lollipops(ctx):
    for (x, y, col, rot) in ((140, 150, (255, 90, 120), -0.25), (C, 120, (90, 190, 255), 0.0),
                             (280, 150, (255, 200, 50), 0.25)):
        ctx.save()
        ctx.translate(x, y)
        ctx.rotate(rot)
        rounded_rect(ctx, -7, 40, 14, 200, 6)
        paint(ctx, (255, 255, 255), line=5)
        circle(ctx, 0, 0, 62)
        paint(ctx, col, line=6)
        ctx.new_path()
        for k in range(60):
            a = k * 0.35
            r = k * 1.0
            if k == 0:
                ctx.move_to(0, 0)
            else:
                ctx.line_to(r * math.cos(a), r * math.sin(a))
        set_colour(ctx, (255, 255, 255))
        ctx.set_line_width(8)
        ctx.stroke()
        circle(ctx, 0, 0, 62)
        paint(ctx, None, line=6)
        ctx.restore()


def garden(ctx):
    cols = [(248, 55, 50), (255, 150, 40), (250, 210, 40), (170, 100, 220), (255, 120, 180), (70, 160, 255)]
    for i, x in enumerate((90, 150, 210, 270, 330, 180, 250)):
        y = 230 + (i % 2) * 40 + (30 if i >= 5 else 0)
        ctx.move_to(x, y)
        ctx.line_to(x, 380)
        set_colour(ctx, INK)
        ctx.set_line_width(10)
        ctx.stroke_preserve()
        set_colour(ctx, (70, 170, 70))
        ctx.set_line_width(5)
        ctx.stroke()
        ellipse(ctx, x + 16, y + 70, 16, 8)
        paint(ctx, (90, 190, 80), line=4)
        for k in range(6):
            a = math.radians(k * 60)
            circle(ctx, x + 24 * math.cos(a), y + 24 * math.sin(a), 18)
        paint(ctx, cols[i % len(cols)], line=5)
        circle(ctx, x, y, 14)
        paint(ctx, (255, 220, 70), line=4)
    # a little sun
    circle(ctx, 300, 100, 36)
    paint(ctx, (255, 214, 60), line=5)


UNITS = [
    ("u17button1", (120, 190, 250), rain),
    ("u17button2", (180, 230, 140), butterfly),
    ("u17button3", (255, 200, 220), hairstyle),
    ("u17button4", (250, 220, 140), dinosaur),
    ("u17button5", (200, 180, 250), parade),
    ("u17buttonx11", (170, 230, 200), easter),
    ("u17buttonx12", (120, 160, 230), christmas),
    ("u17buttonx7", (255, 190, 150), wuffles),
    ("u17buttonx8", (250, 240, 150), drinks),
    ("u17buttonx9", (170, 220, 255), lollipops),
    ("u17buttonx10", (140, 210, 255), garden),
]


def button(ctx, w, h, unit):
    base, bg, fn = next(u for u in UNITS if u[0] == unit)
    disc(ctx, bg, fn)


def grey_disc(ctx, w, h):
    circle(ctx, C, C, R + 10)
    set_colour(ctx, (150, 150, 160), 0.62)
    ctx.fill()


for base, _, _ in UNITS:
    add_frame("chooselayerpics", base + ".png", SIZE, SIZE, button, unit=base)
add_file("u17buttonGarry.png", SIZE, SIZE, grey_disc)
