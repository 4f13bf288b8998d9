"""Lollipops: the atlases "s169ImgOne", "s169ImgTwo", "s169ImgThree" and the star burst's
picture "s169FlshStar.png".

s169ImgOne
  s169PopsOne.png, s169PopsTwo.png          layouts 1 and 2: the heads' outlines and shine,
                                            transparent inside the heads
  s169PopsOneSticks.png, s169PopsTwoSticks.png   their sticks and bows, drawn under the heads
  s169Pops<layout>Area<tag>.png             one colour area, WHITE on transparent (the
                                            scene tints it and hit-tests its pixels)
  s169bg1.png .. s169bg4.png                the rabbit's bites: the meadow behind the scene
                                            drawn over the eaten part of the lollipops,
                                            a bite further left each time (1280 x 768)
s169ImgTwo
  layout 3's pictures and areas, the sentence box s169senBg.png and the sentence pictures
  s169Sen1/2.png, s169Sen_ch1/2.png (from the sentence table)
s169ImgThree
  s169Rabbit1..9.png (hopping), s169RabbitSay1..10.png (talking),
  s169RabbitEat1..18.png (munching), all facing left, the same 250 x 360 box
"""
import math
import os
import sys

import cairo

from fwcontent.draw import (INK, circle, ellipse, eye, lighter, paint, polygon, rounded_rect,
                            set_colour, smile, cheeks)
from fwcontent.registry import ContentError, add_file, add_frame

from data import _lollipop_layouts as L

ATLAS_OF_LAYOUT = {1: "s169ImgOne", 2: "s169ImgOne", 3: "s169ImgTwo"}
STAGE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "stage.py")

STICK = (250, 240, 222)
BOW = (255, 120, 170)


# --- the lollipops ----------------------------------------------------------------------

def area(ctx, w, h, layout, tag):
    lay = L.LAYOUTS[layout - 1]
    x, y, _, _ = L.area_box(lay, tag)
    ctx.translate(-x, -y)
    for t, head, j in lay.areas():
        if t == tag:
            set_colour(ctx, (255, 255, 255))
            head.fill_area(ctx, j)


def _clip_out_heads(ctx, lay):
    ctx.new_path()
    ctx.rectangle(-10000, -10000, 20000, 20000)
    for head in lay.heads:
        head.outer(ctx)
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    ctx.clip()
    ctx.set_fill_rule(cairo.FILL_RULE_WINDING)


def sticks(ctx, w, h, layout):
    lay = L.LAYOUTS[layout - 1]
    ctx.save()
    _clip_out_heads(ctx, lay)
    for head in lay.heads:
        x, top = head.stick_top()
        rounded_rect(ctx, x - 10, top - 20, 20, h - 6 - (top - 20), 9)
        paint(ctx, STICK, line=5)
        # a stripe of shade down the stick's right side
        ctx.move_to(x + 4, top + 10)
        ctx.line_to(x + 4, h - 18)
        set_colour(ctx, (226, 212, 188))
        ctx.set_line_width(4)
        ctx.stroke()
        # a bow just under the head
        by = top + 22
        for sx in (-1, 1):
            polygon(ctx, [(x, by), (x + sx * 34, by - 18), (x + sx * 30, by + 20)])
            paint(ctx, BOW, line=4)
        for sx in (-1, 1):
            polygon(ctx, [(x, by + 2), (x + sx * 10, by + 38), (x + sx * 22, by + 30)])
            paint(ctx, lighter(BOW, 0.2), line=4)
        circle(ctx, x, by, 9)
        paint(ctx, lighter(BOW, 0.3), line=4)
    ctx.restore()


def heads(ctx, w, h, layout):
    lay = L.LAYOUTS[layout - 1]
    for head in lay.heads:
        ctx.new_path()
        head.seams(ctx)
        set_colour(ctx, INK)
        ctx.set_line_width(5)
        ctx.stroke()
        ctx.new_path()
        head.outer(ctx)
        set_colour(ctx, INK)
        ctx.set_line_width(8)
        ctx.stroke()
        # the shine of a hard candy, up and to the left
        ctx.save()
        ctx.new_path()
        head.outer(ctx)
        ctx.clip()
        ctx.new_path()
        r = head.r * (0.72 if head.kind != "star" else 0.45)
        ctx.arc(head.cx, head.cy, r, math.radians(200), math.radians(250))
        set_colour(ctx, (255, 255, 255), 0.75)
        ctx.set_line_width(max(8, head.r * 0.09))
        ctx.stroke()
        circle(ctx, head.cx + r * math.cos(math.radians(265)), head.cy + r * math.sin(math.radians(265)),
               max(4, head.r * 0.045))
        set_colour(ctx, (255, 255, 255), 0.75)
        ctx.fill()
        ctx.restore()


# A mask's byte to 1 where it covers its pixel more than half, else to 0.
_OVER_HALF = bytes(int(v > 128) for v in range(256))


def check_layouts():
    """Every layout has its count of areas; areas are not empty and no two overlap."""
    for lay in L.LAYOUTS:
        areas = lay.areas()
        if len(areas) != L.AREA_COUNTS[lay.number]:
            raise ContentError(f"lollipop layout {lay.number}: {len(areas)} areas, "
                               f"not {L.AREA_COUNTS[lay.number]}")
        masks = [bytes(L.area_mask(lay, head, j).get_data()) for _, head, j in areas]
        # The pixels some earlier area covers more than half, one bit each (at the low bit of
        # its byte): an area's pixels over half covered that are in it too are shared.
        covered = 0
        for (tag, _, _), m in zip(areas, masks):
            if not m.strip(b"\0"):
                raise ContentError(f"lollipop layout {lay.number}: area {tag} is empty")
            # Shared edges are smoothed on both sides; a few such pixels are no overlap.
            mine = int.from_bytes(m.translate(_OVER_HALF), "little")
            shared = (mine & covered).bit_count()
            covered |= mine
            if shared > 6:
                raise ContentError(f"lollipop layout {lay.number}: area {tag} overlaps another")


# --- the rabbit's bites -----------------------------------------------------------------

# The eaten part reaches from the right edge of the lollipops to this x (design, y up is
# irrelevant here) after bites 1..4; each edge is a row of round bite marks.
BITE_EDGES = [880, 730, 580, 430]
EATEN_TOP, EATEN_BOTTOM = 52, 630     # y down: just under the banner to just over the shelf
EATEN_RIGHT = 1140
BITE_R = 58


def eaten_region(ctx, bite):
    x = BITE_EDGES[bite - 1]
    ctx.new_path()
    ctx.rectangle(x, EATEN_TOP, EATEN_RIGHT - x, EATEN_BOTTOM - EATEN_TOP)
    for i, y in enumerate(range(EATEN_TOP + 30, EATEN_BOTTOM, 76)):
        circle(ctx, x - (10 if (i + bite) % 2 else -6), y, BITE_R)
    ctx.set_fill_rule(cairo.FILL_RULE_WINDING)


def bitten(ctx, w, h, bite):
    stage = sys.modules.get("assets_pictures_stage")
    if stage is None:
        raise ContentError("s169bg: the stage's background is not loaded")
    ctx.save()
    eaten_region(ctx, bite)
    ctx.clip()
    stage.bg1(ctx, w, h)
    ctx.restore()


# --- the sentence box -------------------------------------------------------------------

def sentence_box(ctx, w, h):
    # the finale places the box 5 px past the screen's right edge: the body keeps clear of the
    # frame's last 20 px
    bx, by, bw, bh = 8, 16, w - 28, h - 62
    tx = w * 0.62
    ctx.new_path()
    rounded_rect(ctx, bx, by + 5, bw, bh, 50)
    set_colour(ctx, (0, 0, 0), 0.12)
    ctx.fill()
    polygon(ctx, [(tx - 36, by + bh - 12), (tx + 28, by + bh - 12), (tx + 30, h - 6)])
    paint(ctx, (255, 250, 252), line=6)
    rounded_rect(ctx, bx, by, bw, bh, 50)
    paint(ctx, (255, 250, 252), line=6)
    polygon(ctx, [(tx - 30, by + bh - 16), (tx + 22, by + bh - 16), (tx + 24, h - 14)])
    set_colour(ctx, (255, 250, 252))
    ctx.fill()
    # candy dots in the corners
    for (x, y, r, c) in ((bx + 30, by + 28, 9, (255, 120, 170)), (bx + bw - 30, by + 28, 8, (90, 190, 255)),
                         (bx + 28, by + bh - 28, 7, (255, 214, 60))):
        circle(ctx, x, y, r)
        paint(ctx, c, line=2.5)


# --- the rabbit -------------------------------------------------------------------------

RW, RH = 250, 360
FUR, FUR_SHADE, INNER_EAR, NOSE = (252, 250, 250), (226, 222, 232), (255, 170, 190), (255, 110, 150)


def rabbit(ctx, w, h, pose, phase):
    """A white rabbit standing on its hind legs, turned to the left. pose: "hop" (phase 0..1
    is one hop), "say" (mouth open or shut), "eat" (leaning left, chewing)."""
    lift = 0.0
    lean = 0.0
    mouth = 0.0
    chew = 0.0
    ear_back = 0.0
    if pose == "hop":
        lift = 46 * math.sin(math.pi * phase)
        ear_back = 0.35 * math.sin(math.pi * phase)
    elif pose == "say":
        mouth = 0.8 if phase > 0.5 else 0.25
        lift = 3 * math.sin(2 * math.pi * phase)
    else:
        lean = 0.16 * math.sin(math.pi * phase)
        chew = abs(math.sin(3 * math.pi * phase))
    feet_y = h - 14 - lift
    cx = w / 2 + 10
    ctx.save()
    # feet
    for dx in (-30, 28):
        ellipse(ctx, cx + dx - 10, feet_y - 10, 36, 14)
        paint(ctx, FUR, line=5)
    ctx.translate(cx, feet_y - 20)
    ctx.rotate(-lean)
    # tail on the right (the rabbit looks left)
    circle(ctx, 62, -70, 24)
    paint(ctx, (255, 255, 255), line=5)
    # body
    ellipse(ctx, 0, -95, 68, 92)
    paint(ctx, FUR, line=6)
    ellipse(ctx, -8, -82, 40, 58)
    set_colour(ctx, (255, 236, 240))
    ctx.fill()
    # head
    hx, hy = -14, -205
    for i, (dx, tilt) in enumerate(((-18, -0.18), (18, 0.22))):
        ctx.save()
        ctx.translate(hx + dx, hy - 40)
        ctx.rotate(tilt + ear_back * (1 if i else 0.7))
        ellipse(ctx, 0, -52, 19, 60)
        paint(ctx, FUR, line=5)
        ellipse(ctx, 0, -50, 9, 44)
        set_colour(ctx, INNER_EAR)
        ctx.fill()
        ctx.restore()
    ellipse(ctx, hx, hy, 64, 56)
    paint(ctx, FUR, line=6)
    cheeks(ctx, hx - 44, hx + 34, hy + 18, 11 + 4 * chew)
    for ex in (-36, 6):
        eye(ctx, hx + ex, hy - 10, 13, look=(-0.5, 0.1))
    # nose and mouth, turned a little to the left
    nx, ny = hx - 18, hy + 12
    polygon(ctx, [(nx - 9, ny - 5), (nx + 9, ny - 5), (nx, ny + 5)])
    paint(ctx, NOSE, line=3)
    if pose == "eat":
        w_m = 26 + 8 * chew
        ellipse(ctx, nx, ny + 20, w_m / 2, 5 + 10 * chew)
        paint(ctx, (120, 30, 45), line=3.5)
        ellipse(ctx, nx - 2, ny + 20 - 5 - 8 * chew, 6, 5)
        paint(ctx, (255, 255, 255), line=2.5)
        ellipse(ctx, nx + 6, ny + 20 - 5 - 8 * chew, 6, 5)
        paint(ctx, (255, 255, 255), line=2.5)
    else:
        smile(ctx, nx, ny + 18, 30, open_=mouth, line=3.5)
    # whiskers
    for sy in (-4, 4):
        for sx in (-1, 1):
            ctx.move_to(nx + sx * 14, ny + 4 + sy)
            ctx.line_to(nx + sx * 42, ny + sy * 2.5 + 2)
    set_colour(ctx, INK)
    ctx.set_line_width(2.5)
    ctx.stroke()
    # paws held up in front (stretched out towards the candy while eating)
    reach = 22 * lean / 0.16 if pose == "eat" else 0
    for dy in (0, 16):
        ellipse(ctx, -46 - reach, -150 + dy - (6 if pose == "say" and phase > 0.5 else 0), 18, 13)
        paint(ctx, FUR, line=5)
    ctx.restore()


# --- the star burst's picture -----------------------------------------------------------

def star_texture(ctx, w, h):
    g = cairo.RadialGradient(w / 2, h / 2, 0, w / 2, h / 2, w / 2)
    g.add_color_stop_rgba(0, 1, 1, 1, 1)
    g.add_color_stop_rgba(0.5, 1, 1, 1, 0.8)
    g.add_color_stop_rgba(1, 1, 1, 1, 0)
    pts = []
    for i in range(10):
        r = w / 2 if i % 2 == 0 else w * 0.2
        a = math.radians(-90 + i * 36)
        pts.append((w / 2 + r * math.cos(a), h / 2 + r * math.sin(a)))
    polygon(ctx, pts)
    ctx.set_source(g)
    ctx.fill()


# --- declarations -----------------------------------------------------------------------

check_layouts()
for lay in L.LAYOUTS:
    atlas = ATLAS_OF_LAYOUT[lay.number]
    add_frame(atlas, lay.sticks_frame(), lay.w, lay.h, sticks, deps=[L.PATH], layout=lay.number)
    add_frame(atlas, lay.heads_frame(), lay.w, lay.h, heads, deps=[L.PATH], layout=lay.number)
    for tag, _, _ in lay.areas():
        _, _, bw, bh = L.area_box(lay, tag)
        add_frame(atlas, lay.area_frame(tag), bw, bh, area, deps=[L.PATH], layout=lay.number,
                  tag=tag)
for bite in range(1, 5):
    add_frame("s169ImgOne", f"s169bg{bite}.png", 1280, 768, bitten, deps=[STAGE], bite=bite)
add_frame("s169ImgTwo", "s169senBg.png", 520, 240, sentence_box)
for i in range(1, 10):
    add_frame("s169ImgThree", f"s169Rabbit{i}.png", RW, RH, rabbit, pose="hop", phase=(i - 1) / 8)
for i in range(1, 11):
    add_frame("s169ImgThree", f"s169RabbitSay{i}.png", RW, RH, rabbit, pose="say",
              phase=0.75 if i % 2 else 0.25)
for i in range(1, 19):
    add_frame("s169ImgThree", f"s169RabbitEat{i}.png", RW, RH, rabbit, pose="eat",
              phase=(i - 1) / 17)
add_file("s169FlshStar.png", 64, 64, star_texture)
