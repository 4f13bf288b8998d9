"""Easter eggs: the atlases "s172ImgOne" and "s172ImgTwo" and the sparkle's picture.

s172ImgOne
  s172EggBack.png        the egg, 900 x 1100: white with its outline (tag 9, under the areas)
  s172EggLines.png       the egg's pattern over the areas: every area's outline, the golden
                         ribbons between the bands, a shine and the egg's outline; open
                         (transparent) inside the areas (tag 10, which carries the areas)
  s172Egg21..58.png      the 38 colour areas, WHITE on transparent, without outlines (the
                         scene tints them and hit-tests their pixels); 42, 43, 45, 46 and 44
                         are drawn 1 / 0.85 and 1 / 0.95 times bigger, as the scene shrinks them
s172ImgTwo
  s172Meadow.png         spring grass with tulips, daisies and two little eggs, 1280 x 300
  s172Rabbit1..9.png     the rabbit hopping in (9 is standing still), 240 x 320
  s172RabbitSay1..14.png the rabbit talking and waving (14 is a closed smile)
  s172senBg.png          the speech bubble behind the sentences, 480 x 180
  (the sentence pictures s172Sen1/2 and s172Sen_ch1/2 come from the sentence table)
files
  s172FlashEgg.png       the soft sparkle of the burst when the egg lands small
"""
import math

import cairo

from data import _easter_egg_layout as L
from fwcontent.draw import (INK, circle, cheeks, ellipse, eye, lighter, paint, polygon,
                            rounded_rect, set_colour, smile, smooth_closed, star)
from fwcontent.registry import add_file, add_frame

DEPS = [L.PATH]
WHITE = (255, 255, 255)
GOLD = (255, 200, 60)
FUR = (248, 244, 250)
FUR_SHADE = (226, 218, 236)
EAR_PINK = (255, 170, 196)


# --- paths in the egg's space (x from the middle line, y up) ----------------------------

def egg_space(ctx):
    ctx.translate(L.MID, L.H)
    ctx.scale(1, -1)


def closed(ctx, pts):
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    ctx.close_path()


def egg_path(ctx):
    ctx.new_path()
    closed(ctx, L.egg_outline())


def area_path(ctx, area):
    ctx.new_path()
    if area.dot:
        x, y, r = area.dot
        ctx.arc(x, y, r, 0, 2 * math.pi)
        ctx.close_path()
        return
    closed(ctx, area.outline())
    for x, y, r in area.holes:
        ctx.new_sub_path()
        ctx.arc(x, y, r, 0, 2 * math.pi)
        ctx.close_path()


# --- the egg --------------------------------------------------------------------------------

def egg_back(ctx, w, h):
    egg_space(ctx)
    egg_path(ctx)
    paint(ctx, WHITE, line=L.EGG_LINE)


def ribbon(ctx, ya, yb):
    ctx.save()
    egg_path(ctx)
    ctx.clip()
    ctx.new_path()
    ctx.rectangle(-500, ya, 1000, yb - ya)
    paint(ctx, GOLD, line=0)
    # little white dots along the ribbon
    for x in range(-440, 441, 44):
        circle(ctx, x, (ya + yb) / 2, 4)
        paint(ctx, WHITE, line=0)
    for y in (ya, yb):
        ctx.move_to(-500, y)
        ctx.line_to(500, y)
    set_colour(ctx, INK)
    ctx.set_line_width(L.LINE)
    ctx.stroke()
    ctx.restore()


def egg_lines(ctx, w, h):
    egg_space(ctx)
    for ya, yb in L.RIBBONS:
        ribbon(ctx, ya, yb)
    ctx.save()
    egg_path(ctx)
    ctx.clip()
    for area in L.AREAS:
        area_path(ctx, area)
        set_colour(ctx, INK)
        ctx.set_line_width(L.LINE)
        ctx.stroke()
    # a soft shine on the upper left, so painted areas look glossy
    ctx.save()
    ctx.translate(-250, 700)
    ctx.rotate(math.radians(-22))
    ellipse(ctx, 0, 0, 34, 150)
    set_colour(ctx, WHITE, 0.45)
    ctx.fill()
    ctx.restore()
    circle(ctx, -215, 900, 16)
    set_colour(ctx, WHITE, 0.45)
    ctx.fill()
    ctx.restore()
    egg_path(ctx)
    paint(ctx, None, line=L.EGG_LINE)


def area_picture(ctx, w, h, tag):
    area = L.AREAS[tag - 21]
    cx, cy = area.centre()
    ctx.translate(w / 2, h / 2)
    ctx.scale(1 / area.scale, -1 / area.scale)
    ctx.translate(-cx, -cy)
    area_path(ctx, area)
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    set_colour(ctx, WHITE)
    ctx.fill()


# --- the meadow -----------------------------------------------------------------------------

def tulip(ctx, x, base, height, colour):
    ctx.move_to(x, base)
    ctx.curve_to(x - 4, base - height * 0.4, x + 4, base - height * 0.7, x, base - height)
    set_colour(ctx, INK)
    ctx.set_line_width(11)
    ctx.stroke_preserve()
    set_colour(ctx, (70, 160, 60))
    ctx.set_line_width(6)
    ctx.stroke()
    smooth_closed(ctx, [(x - 16, base - height * 0.45), (x - 34, base - height * 0.75),
                        (x - 6, base - height * 0.6)], 0.4)
    paint(ctx, (90, 180, 70), line=4)
    top = base - height
    polygon(ctx, [(x - 22, top + 6), (x - 24, top - 26), (x - 11, top - 14), (x, top - 32),
                  (x + 11, top - 14), (x + 24, top - 26), (x + 22, top + 6)])
    ctx.close_path()
    paint(ctx, colour, line=4)


def daisy(ctx, x, y, r):
    for i in range(8):
        a = 2 * math.pi * i / 8
        ellipse(ctx, x + r * math.cos(a), y + r * math.sin(a), r * 0.6, r * 0.6)
        paint(ctx, WHITE, line=3)
    circle(ctx, x, y, r * 0.6)
    paint(ctx, (255, 210, 50), line=3)


def little_egg(ctx, x, y, colour, stripe):
    ctx.save()
    ctx.translate(x, y)
    ctx.rotate(math.radians(-12))
    ellipse(ctx, 0, 0, 30, 38)
    paint(ctx, colour, line=5)
    ctx.save()
    ellipse(ctx, 0, 0, 30, 38)
    ctx.clip()
    for yy in (-10, 12):
        ctx.rectangle(-40, yy - 5, 80, 10)
        paint(ctx, stripe, line=0)
    ctx.restore()
    ellipse(ctx, 0, 0, 30, 38)
    paint(ctx, None, line=5)
    ctx.restore()


def meadow(ctx, w, h):
    pts = [(x, 70 + 16 * math.sin(x / 90.0) + 10 * math.sin(x / 37.0)) for x in range(0, w + 1, 20)]
    ctx.move_to(-10, h + 10)
    for p in pts:
        ctx.line_to(*p)
    ctx.line_to(w + 10, h + 10)
    ctx.close_path()
    paint(ctx, (140, 210, 90), line=6)
    # tufts of grass along the top
    for x in range(14, w, 46):
        y = 70 + 16 * math.sin(x / 90.0) + 10 * math.sin(x / 37.0)
        polygon(ctx, [(x - 10, y + 6), (x - 4, y - 16), (x + 2, y + 4), (x + 8, y - 12), (x + 12, y + 6)])
        paint(ctx, (120, 196, 78), line=3)
    for x, hh, c in [(70, 150, (255, 90, 120)), (140, 120, (255, 200, 60)), (1150, 140, (190, 110, 230)),
                     (1220, 115, (255, 120, 60)), (230, 95, (120, 160, 255)), (1060, 100, (255, 90, 120))]:
        tulip(ctx, x, h - 20, hh, c)
    for x, y, r in [(330, 150, 12), (400, 200, 10), (900, 170, 12), (960, 220, 10), (60, 250, 11),
                    (1230, 250, 11), (560, 240, 10), (760, 250, 10)]:
        daisy(ctx, x, y, r)
    little_egg(ctx, 300, 230, (120, 200, 255), (255, 255, 255))
    little_egg(ctx, 1000, 240, (255, 170, 200), (255, 230, 120))


# --- the rabbit -----------------------------------------------------------------------------

def rabbit(ctx, w, h, lift=0.0, stretch=0.0, ears=0.0, mouth=0.0, wave=0.0):
    """A white rabbit seen from the front, turned a little to the left (it comes from the
    right). lift raises it off the ground, stretch lets its feet hang, ears tilts the ears
    back (degrees), mouth opens it (0..1), wave raises its left paw (0..1)."""
    cx = w / 2
    ground = h - 6
    ctx.save()
    ctx.translate(0, -lift)
    # feet
    for sx in (-1, 1):
        ellipse(ctx, cx + sx * 32 - 6, ground - 14 + stretch, 30, 15)
        paint(ctx, FUR, line=5)
    # tail peeking out on the right
    circle(ctx, cx + 62, ground - 70, 20)
    paint(ctx, WHITE, line=5)
    # body and belly
    ellipse(ctx, cx, ground - 78, 60, 66)
    paint(ctx, FUR, line=6)
    ellipse(ctx, cx - 6, ground - 70, 36, 44)
    paint(ctx, FUR_SHADE, line=0)
    # ears
    for sx, base in ((-1, (cx - 30, 124)), (1, (cx + 20, 120))):
        ctx.save()
        ctx.translate(*base)
        ctx.rotate(math.radians(sx * (8 + ears) - 6))
        ellipse(ctx, 0, -52, 19, 56)
        paint(ctx, FUR, line=5)
        ellipse(ctx, 0, -48, 9, 40)
        paint(ctx, EAR_PINK, line=0)
        ctx.restore()
    # head
    hx, hy = cx - 6, 150
    ellipse(ctx, hx, hy, 60, 52)
    paint(ctx, FUR, line=6)
    for sx in (-1, 1):
        eye(ctx, hx - 8 + sx * 22, hy - 10, 9, look=(-0.4, 0.1))
    ellipse(ctx, hx - 12, hy + 10, 9, 7)
    paint(ctx, (255, 120, 150), line=3)
    smile(ctx, hx - 12, hy + 24, 30, open_=mouth, line=3.5)
    if mouth > 0.3:
        # two front teeth
        ctx.rectangle(hx - 18, hy + 20, 12, 9)
        paint(ctx, WHITE, line=2.5)
    cheeks(ctx, hx - 46, hx + 26, hy + 16, 9)
    # arms: the right one resting, the left one waving
    ellipse(ctx, cx + 44, ground - 92, 14, 26)
    paint(ctx, FUR, line=5)
    ctx.save()
    ctx.translate(cx - 44, ground - 112)
    ctx.rotate(math.radians(-20 - 110 * wave))
    ellipse(ctx, 0, 24, 14, 28)
    paint(ctx, FUR, line=5)
    ctx.restore()
    ctx.restore()


HOP = 9
SAY = 14
MOUTH = [0.2, 0.8, 0.4, 0.9, 0.3, 0.8, 0.5, 0.9, 0.3, 0.8, 0.5, 0.9, 0.4, 0.0]


# --- the speech bubble and the sparkle ------------------------------------------------------

def speech_bubble(ctx, w, h):
    bx, by, bw, bh = 8, 8, w - 16, h * 0.78
    tx = w * 0.62
    polygon(ctx, [(tx - 30, by + bh - 12), (tx + 28, by + bh - 12), (tx + 44, h - 6)])
    paint(ctx, WHITE, line=6)
    rounded_rect(ctx, bx, by, bw, bh, 46)
    paint(ctx, WHITE, line=6)
    polygon(ctx, [(tx - 24, by + bh - 16), (tx + 22, by + bh - 16), (tx + 38, h - 14)])
    set_colour(ctx, WHITE)
    ctx.fill()
    # little pastel eggs in the corners
    for x, y, c in ((bx + 30, by + 30, (120, 200, 255)), (bx + bw - 30, by + 30, (255, 170, 200)),
                    (bx + bw - 28, by + bh - 28, (255, 220, 90))):
        ellipse(ctx, x, y, 9, 12)
        paint(ctx, c, line=2.5)


def sparkle_picture(ctx, w, h):
    g = cairo.RadialGradient(w / 2, h / 2, 0, w / 2, h / 2, w / 2)
    g.add_color_stop_rgba(0, 1, 1, 1, 1)
    g.add_color_stop_rgba(0.35, 1, 1, 1, 0.75)
    g.add_color_stop_rgba(1, 1, 1, 1, 0)
    star(ctx, w / 2, h / 2, w / 2, w * 0.2, points=4, rot=-90)
    ctx.set_source(g)
    ctx.fill()


# --- declarations ---------------------------------------------------------------------------

add_frame("s172ImgOne", "s172EggBack.png", L.W, L.H, egg_back, DEPS)
add_frame("s172ImgOne", "s172EggLines.png", L.W, L.H, egg_lines, DEPS)
for a in L.AREAS:
    add_frame("s172ImgOne", L.area_frame(a.tag), *a.frame_size(), area_picture, DEPS, tag=a.tag)

add_frame("s172ImgTwo", "s172Meadow.png", *L.MEADOW_SIZE, meadow, DEPS)
for i in range(1, HOP + 1):
    p = (i - 1) / (HOP - 1)
    jump = math.sin(math.pi * p)
    add_frame("s172ImgTwo", f"s172Rabbit{i}.png", *L.RABBIT_SIZE, rabbit, DEPS,
              lift=22 * jump, stretch=8 * jump, ears=14 * jump)
for i in range(1, SAY + 1):
    add_frame("s172ImgTwo", f"s172RabbitSay{i}.png", *L.RABBIT_SIZE, rabbit, DEPS,
              ears=4 * math.sin(i), mouth=MOUTH[i - 1], wave=0.5 + 0.5 * math.sin(i * 1.3) if i < SAY else 0.0)
add_frame("s172ImgTwo", "s172senBg.png", 480, 180, speech_bubble)
add_file("s172FlashEgg.png", 64, 64, sparkle_picture)
