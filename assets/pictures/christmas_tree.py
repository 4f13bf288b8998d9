"""Christmas tree: the atlas "s174christmasTree", the night background "s174Bg1.png" and
the sparkle texture "parttextsds.png" of the tree's sparkles "parttextsds.plist".

s174Bg1.png            a snowy night with a pale, dashed ghost of the tree still to be
                       decorated; 1024 x 768, stretched to 1280 wide by the scene
s174Tree.png           the decorated tree (fades in at the finale), 520 x 560
s174Tub.png            the tree's tub, WHITE (takes paint); s174TubLine.png its outline
s174Bulb.png           a light bulb's glass, WHITE; s174Socket.png its outline, shine and
                       socket; s174Glow.png the soft white glow behind it
s174Gift<tag>.png      gift paper, WHITE with pale patterns (takes paint);
                       s174Gift<tag>Line.png its outline and ribbon, s174Gift<tag>Bow.png a bow
s174Teddy.png, s174Star.png, s174Garland.png   a teddy bear, the top star, holly swags
s174Lion0001..0020     the lion in a Santa hat: standing, then talking and waving, and at
                       last both paws up
The sentence pictures u16Sen0007 / u16Sen0010 of s174word(_ch) come from the sentence table.
Where everything stands is assets/data/_christmas_tree_layout.py.
"""
import math

import cairo

from fwcontent.draw import (INK, cheeks, circle, ellipse, eye, drop, lighter, darker, paint,
                            polygon, rounded_rect, rounded_star, set_colour, smile,
                            smooth_closed, smooth_open, star)
from fwcontent.registry import add_file, add_frame

from data import _christmas_tree_layout as L

ATLAS = "s174christmasTree"
DEPS = [L.PATH]
WHITE = (255, 255, 255)
PAPER_MARK = (218, 218, 222)    # pale patterns on white paper: a darker shade once tinted
SHADE = (232, 232, 236)
GREEN, GREEN_DARK, GREEN_LIGHT = (46, 158, 74), (30, 118, 56), (92, 196, 104)
TRUNK_BROWN = (150, 92, 50)
GOLD = (255, 204, 64)
FUR, FUR_DARK, MANE, MANE_DARK, CREAM = (250, 196, 80), (226, 160, 50), (232, 122, 40), \
    (200, 92, 30), (255, 236, 196)
HAT_RED = (222, 48, 52)


# --- the tree -------------------------------------------------------------------------------

def tree_to_px(x, y):
    """Design point -> pixel of the tree frame (y down)."""
    w, h = L.TREE_SIZE
    cx, cy = L.TREE_CENTRE
    return x - (cx - w / 2), (cy + h / 2) - y


def tier_path(ctx, to_px, apex, base, half):
    """One tier: a triangle whose bottom edge is a row of round scallops."""
    cx = L.TREE_CENTRE[0]
    n = max(3, int(half * 2 / 58))
    ax, ay = to_px(cx, apex)
    lx, ly = to_px(cx - half, base)
    rx, _ = to_px(cx + half, base)
    ctx.new_sub_path()
    ctx.move_to(ax, ay)
    ctx.curve_to(ax + (rx - ax) * 0.2, ay + (ly - ay) * 0.25, rx - 14, ly - 30, rx, ly)
    step = (rx - lx) / n
    for i in range(n):
        x0 = rx - i * step
        ctx.curve_to(x0 - step * 0.1, ly + step * 0.42, x0 - step * 0.9, ly + step * 0.42,
                     x0 - step, ly)
    ctx.curve_to(lx + 14, ly - 30, ax - (ax - lx) * 0.2, ay + (ly - ay) * 0.25, ax, ay)
    ctx.close_path()


def wire_points(to_px):
    """The light string through the tops of the sockets, in bulb order."""
    return [to_px(x, y + L.CAP_RISE) for _, (x, y) in sorted(L.LIGHTS.items())]


def draw_wire(ctx, pts, colour, width, dash=None):
    ctx.new_path()
    smooth_open(ctx, pts, 0.6)
    set_colour(ctx, colour)
    ctx.set_line_width(width)
    if dash:
        ctx.set_dash(dash)
    ctx.stroke()
    ctx.set_dash([])


def tree(ctx, w, h):
    to_px = tree_to_px
    x0, x1, y0, y1 = L.TRUNK
    px0, py1 = to_px(x0, y0)
    px1, py0 = to_px(x1, y1)
    rounded_rect(ctx, px0, py0, px1 - px0, py1 - py0, 6)
    paint(ctx, TRUNK_BROWN, line=6)
    for apex, base, half in reversed(L.TIERS):
        tier_path(ctx, to_px, apex, base, half)
        paint(ctx, GREEN, line=7)
        # a lighter sweep on the left of each tier and a darker one under it
        ctx.save()
        tier_path(ctx, to_px, apex, base, half)
        ctx.clip()
        cx = L.TREE_CENTRE[0]
        ax, ay = to_px(cx, apex)
        lx, ly = to_px(cx - half, base)
        polygon(ctx, [(ax, ay), (lx - 20, ly + 30), (lx + half * 0.5, ly + 30)])
        set_colour(ctx, GREEN_LIGHT, 0.55)
        ctx.fill()
        ctx.rectangle(0, ly - 26, w, 60)
        set_colour(ctx, GREEN_DARK, 0.45)
        ctx.fill()
        ctx.restore()
        tier_path(ctx, to_px, apex, base, half)
        paint(ctx, None, line=7)
    # gold tinsel swags between the lights
    for apex, base, half in L.TIERS[1:]:
        cx = L.TREE_CENTRE[0]
        ya = base + (apex - base) * 0.38
        hw = half * (apex - ya) / (apex - base) - 12
        a = to_px(cx - hw, ya + 26)
        b = to_px(cx + hw, ya - 6)
        ctx.new_path()
        ctx.move_to(*a)
        ctx.curve_to(a[0] + 60, a[1] + 34, b[0] - 60, b[1] + 30, *b)
        set_colour(ctx, (200, 150, 30))
        ctx.set_line_width(9)
        ctx.set_dash([3, 9])
        ctx.stroke_preserve()
        set_colour(ctx, GOLD)
        ctx.set_line_width(6)
        ctx.stroke()
        ctx.set_dash([])
    # a few small baubles of fixed colours, clear of the lights
    for (x, y), colour in (((500, 420), (255, 204, 64)), ((640, 420), (190, 200, 220)),
                           ((540, 510), (190, 200, 220)), ((360, 300), (255, 204, 64)),
                           ((700, 310), (255, 204, 64)), ((525, 330), (190, 200, 220))):
        if L.tree_half_width(y) < abs(x - L.TREE_CENTRE[0]) + 14:
            continue
        px, py = to_px(x, y)
        circle(ctx, px, py, 11)
        paint(ctx, colour, line=4)
        circle(ctx, px - 4, py - 4, 3.5)
        set_colour(ctx, WHITE, 0.9)
        ctx.fill()
    draw_wire(ctx, wire_points(to_px), INK, 3.5)


def ghost_tree(ctx):
    """The tree still to be decorated, drawn into the background (design pixels, y down)."""
    cx, cy = L.TREE_CENTRE
    w, h = L.TREE_SIZE

    def to_px(x, y):
        return x, 768 - y

    x0, x1, y0, y1 = L.TRUNK
    rounded_rect(ctx, x0, 768 - y1, x1 - x0, y1 - y0, 6)
    set_colour(ctx, WHITE, 0.18)
    ctx.fill()
    for apex, base, half in reversed(L.TIERS):
        tier_path(ctx, to_px, apex, base, half)
        set_colour(ctx, (190, 235, 205), 0.28)
        ctx.fill_preserve()
        set_colour(ctx, WHITE, 0.85)
        ctx.set_line_width(5)
        ctx.set_dash([14, 10])
        ctx.stroke()
        ctx.set_dash([])
    draw_wire(ctx, wire_points(to_px), WHITE, 2.5, dash=[6, 8])


# --- the night background -------------------------------------------------------------------

def background(ctx, w, h):
    ctx.scale(w / 1280.0, h / 768.0)     # drawn in design pixels; the scene stretches it back
    sky = cairo.LinearGradient(0, 0, 0, 768)
    sky.add_color_stop_rgb(0, 22 / 255, 32 / 255, 86 / 255)
    sky.add_color_stop_rgb(0.7, 58 / 255, 84 / 255, 160 / 255)
    sky.add_color_stop_rgb(1, 92 / 255, 120 / 255, 190 / 255)
    ctx.rectangle(0, 0, 1280, 768)
    ctx.set_source(sky)
    ctx.fill()
    # moon and stars
    circle(ctx, 1130, 150, 52)
    set_colour(ctx, (255, 246, 200), 0.25)
    ctx.fill()
    circle(ctx, 1130, 150, 40)
    paint(ctx, (255, 244, 190), line=0)
    circle(ctx, 1146, 140, 34)
    set_colour(ctx, (22, 32, 86))
    ctx.fill()
    for i, (x, y) in enumerate([(80, 120), (230, 200), (160, 330), (330, 110), (760, 120),
                                (880, 220), (980, 90), (1220, 260), (1010, 330), (60, 420),
                                (1230, 420), (840, 370), (700, 200), (200, 470), (1100, 470)]):
        star(ctx, x, y, 9 if i % 3 else 13, 4 if i % 3 else 5)
        set_colour(ctx, (255, 250, 210), 0.9)
        ctx.fill()
    # distant snowy hills with little pines and a house
    ctx.new_path()
    ctx.move_to(0, 470)
    ctx.curve_to(220, 400, 420, 430, 640, 470)
    ctx.curve_to(860, 510, 1080, 400, 1280, 440)
    ctx.line_to(1280, 768)
    ctx.line_to(0, 768)
    ctx.close_path()
    set_colour(ctx, (196, 214, 240))
    ctx.fill()
    for x, y, s in ((60, 430, 1.0), (120, 440, 0.8), (1180, 420, 1.0), (1240, 430, 0.75),
                    (980, 445, 0.7)):
        polygon(ctx, [(x, y - 70 * s), (x + 28 * s, y), (x - 28 * s, y)])
        paint(ctx, (40, 90, 90), line=0)
        polygon(ctx, [(x, y - 70 * s), (x + 10 * s, y - 45 * s), (x - 10 * s, y - 45 * s)])
        paint(ctx, WHITE, line=0)
    hx, hy = 1060, 438
    rounded_rect(ctx, hx - 40, hy - 50, 80, 55, 4)
    paint(ctx, (170, 90, 80), line=4)
    polygon(ctx, [(hx - 52, hy - 48), (hx, hy - 92), (hx + 52, hy - 48)])
    paint(ctx, WHITE, line=4)
    rounded_rect(ctx, hx - 14, hy - 38, 28, 24, 3)
    paint(ctx, (255, 214, 90), line=3)
    # the near snowfield the tree stands on
    ctx.new_path()
    ctx.move_to(0, 560)
    ctx.curve_to(300, 520, 700, 530, 1280, 545)
    ctx.line_to(1280, 768)
    ctx.line_to(0, 768)
    ctx.close_path()
    set_colour(ctx, (236, 244, 255))
    ctx.fill_preserve()
    set_colour(ctx, (150, 170, 210))
    ctx.set_line_width(4)
    ctx.stroke()
    for x, y, rx in ((180, 640, 120), (560, 700, 160), (1000, 650, 140)):
        ellipse(ctx, x, y, rx, 14)
        set_colour(ctx, (205, 220, 245))
        ctx.fill()
    # falling snow
    for i in range(70):
        x = (i * 197) % 1280
        y = (i * 113) % 560
        circle(ctx, x, y, 2.5 + (i % 3))
        set_colour(ctx, WHITE, 0.8)
        ctx.fill()
    ghost_tree(ctx)


# --- the tub and the lights -----------------------------------------------------------------

TUB_FRAME = (200, 120)


def tub_paths(ctx, w, h):
    tw, th = L.TUB_SIZE
    cx, cy = w / 2, h / 2
    top, bottom = cy - th / 2, cy + th / 2
    rim = 26
    body = [(cx - tw / 2 + 12, top + rim), (cx + tw / 2 - 12, top + rim),
            (cx + tw / 2 - 30, bottom), (cx - tw / 2 + 30, bottom)]
    return (cx - tw / 2, top, tw, rim), body


def tub(ctx, w, h):
    (rx, ry, rw, rh), body = tub_paths(ctx, w, h)
    polygon(ctx, body)
    paint(ctx, WHITE, line=0)
    polygon(ctx, [body[1], body[2], (body[2][0] - 26, body[2][1]), (body[1][0] - 22, body[1][1])])
    paint(ctx, SHADE, line=0)
    rounded_rect(ctx, rx, ry, rw, rh, 8)
    paint(ctx, SHADE, line=0)


def tub_line(ctx, w, h):
    (rx, ry, rw, rh), body = tub_paths(ctx, w, h)
    polygon(ctx, body)
    paint(ctx, None, line=6)
    rounded_rect(ctx, rx, ry, rw, rh, 8)
    paint(ctx, None, line=6)
    # two bands of dots round the tub
    cx = w / 2
    for i in range(-3, 4):
        circle(ctx, cx + i * 22, body[0][1] + 30, 5)
        paint(ctx, None, line=3)


BULB_FRAME = (60, 80)
SOCKET_FRAME = (60, 130)
GLOW_FRAME = (130, 130)


def bulb_path(ctx, w, h):
    bw, bh = L.BULB_SIZE
    drop(ctx, w / 2, h / 2, bh / 2)


def bulb(ctx, w, h):
    bulb_path(ctx, w, h)
    paint(ctx, WHITE, line=0)
    ctx.save()
    bulb_path(ctx, w, h)
    ctx.clip()
    ellipse(ctx, w / 2 + 14, h / 2 + 8, 12, 22)
    set_colour(ctx, SHADE)
    ctx.fill()
    ctx.restore()


def socket(ctx, w, h):
    bulb_path(ctx, w, h)
    paint(ctx, None, line=5)
    bw, bh = L.BULB_SIZE
    top = h / 2 - bh / 2
    # a shine on the glass
    ellipse(ctx, w / 2 - 8, h / 2 + 4, 4.5, 11)
    set_colour(ctx, WHITE, 0.9)
    ctx.fill()
    rounded_rect(ctx, w / 2 - 10, top - 12, 20, 18, 4)
    paint(ctx, (80, 150, 90), line=4)
    ctx.new_path()
    ctx.arc(w / 2, top - 14, 6, math.pi, 2 * math.pi)
    set_colour(ctx, INK)
    ctx.set_line_width(3)
    ctx.stroke()


def glow(ctx, w, h):
    g = cairo.RadialGradient(w / 2, h / 2, 0, w / 2, h / 2, w / 2)
    g.add_color_stop_rgba(0, 1, 1, 1, 0.95)
    g.add_color_stop_rgba(0.35, 1, 1, 1, 0.6)
    g.add_color_stop_rgba(1, 1, 1, 1, 0)
    circle(ctx, w / 2, h / 2, w / 2)
    ctx.set_source(g)
    ctx.fill()


# --- gifts ----------------------------------------------------------------------------------

BOW_ROOM = 48       # frames leave this much above (and below) the box for a bow


def gift_frame(gift):
    return int(gift["w"] + 40), int(gift["h"] + 2 * BOW_ROOM + 20)


def gift_box(gift, w, h):
    """The box's body and lid rectangles (x, y, w, h), frame pixels."""
    bw, bh = gift["w"], gift["h"]
    x, y = w / 2 - bw / 2, h / 2 - bh / 2
    lid = min(26, bh * 0.28)
    return (x + 6, y + lid, bw - 12, bh - lid), (x, y, bw, lid)


def gift_paper(ctx, w, h, tag):
    gift = L.GIFTS[tag]
    body, lid = gift_box(gift, w, h)
    rounded_rect(ctx, *body, 4)
    paint(ctx, WHITE, line=0)
    rounded_rect(ctx, *lid, 5)
    paint(ctx, WHITE, line=0)
    ctx.save()
    rounded_rect(ctx, *body, 4)
    rounded_rect(ctx, *lid, 5)
    ctx.clip()
    x, y, bw, bh = body[0], lid[1], lid[2], body[1] + body[3] - lid[1]
    kind = gift["pattern"]
    if kind == "stripes":
        for i in range(-6, 14):
            x0 = x + i * 26
            polygon(ctx, [(x0, y + bh), (x0 + 12, y + bh), (x0 + 12 + bh * 0.6, y),
                          (x0 + bh * 0.6, y)])
            set_colour(ctx, PAPER_MARK)
            ctx.fill()
    elif kind == "dots":
        for row in range(0, int(bh / 22) + 2):
            for col in range(0, int(bw / 22) + 2):
                circle(ctx, x + col * 22 + (11 if row % 2 else 0), y + row * 22 + 6, 5)
                set_colour(ctx, PAPER_MARK)
                ctx.fill()
    elif kind == "stars":
        for row in range(0, int(bh / 34) + 2):
            for col in range(0, int(bw / 34) + 2):
                star(ctx, x + col * 34 + (17 if row % 2 else 0) + 6, y + row * 34 + 10, 9, 4)
                set_colour(ctx, PAPER_MARK)
                ctx.fill()
    # the lid's shadow on the box
    ctx.rectangle(body[0], body[1], body[2], 8)
    set_colour(ctx, SHADE)
    ctx.fill()
    ctx.restore()


def ribbon_band(ctx, rect, vertical, colour, width=18):
    x, y, bw, bh = rect
    if vertical:
        ctx.rectangle(x + bw / 2 - width / 2, y, width, bh)
    else:
        ctx.rectangle(x, y + bh / 2 - width / 2, bw, width)
    paint(ctx, colour, line=3)


def bow(ctx, cx, cy, size, colour, front=False):
    """Two loops and two tails round a knot at (cx, cy)."""
    for sx in (-1, 1):
        if front:
            polygon(ctx, [(cx, cy), (cx + sx * size * 0.5, cy + size * 1.0),
                          (cx + sx * size * 0.2, cy + size * 0.95)])
            paint(ctx, darker(colour, 0.15), line=3)
        smooth_closed(ctx, [(cx, cy), (cx + sx * size * 0.5, cy - size * 0.62),
                            (cx + sx * size * 1.05, cy - size * 0.5),
                            (cx + sx * size * 0.95, cy + size * 0.05)], 0.6)
        paint(ctx, colour, line=4)
        ctx.new_path()
        ctx.move_to(cx + sx * size * 0.15, cy - size * 0.1)
        ctx.line_to(cx + sx * size * 0.6, cy - size * 0.28)
        set_colour(ctx, darker(colour, 0.25))
        ctx.set_line_width(3)
        ctx.stroke()
    circle(ctx, cx, cy, size * 0.22)
    paint(ctx, darker(colour, 0.1), line=4)


def gift_line(ctx, w, h, tag):
    gift = L.GIFTS[tag]
    body, lid = gift_box(gift, w, h)
    colour = gift["ribbon"]
    ribbon_band(ctx, body, True, colour)
    ribbon_band(ctx, body, False, colour)
    ribbon_band(ctx, lid, True, colour)
    rounded_rect(ctx, *body, 4)
    paint(ctx, None, line=6)
    rounded_rect(ctx, *lid, 5)
    paint(ctx, None, line=6)
    if gift["bow"] is None and gift["bow_at"] == "top":
        bow(ctx, w / 2, lid[1] + 2, 26, colour)


def gift_bow(ctx, w, h, tag):
    gift = L.GIFTS[tag]
    body, lid = gift_box(gift, w, h)
    colour = gift["ribbon"]
    if gift["bow_at"] == "top":
        bow(ctx, w / 2, lid[1] + 2, min(38, gift["w"] * 0.36), colour)
    else:
        bow(ctx, w / 2, body[1] + body[3] / 2, min(30, gift["w"] * 0.26), colour, front=True)


# --- the teddy, the star and the holly ------------------------------------------------------

def teddy(ctx, w, h):
    brown, light = (170, 110, 60), (226, 178, 120)
    cx = w / 2
    for sx in (-1, 1):                       # legs
        ellipse(ctx, cx + sx * 22, h - 18, 18, 14)
        paint(ctx, brown, line=5)
        ellipse(ctx, cx + sx * 24, h - 16, 9, 7)
        paint(ctx, light, line=0)
    ellipse(ctx, cx, h - 46, 30, 30)       # body
    paint(ctx, brown, line=5)
    ellipse(ctx, cx, h - 42, 17, 18)
    paint(ctx, light, line=0)
    for sx in (-1, 1):                       # arms
        ellipse(ctx, cx + sx * 30, h - 50, 10, 17)
        paint(ctx, brown, line=5)
    hy = 40
    for sx in (-1, 1):                       # ears
        circle(ctx, cx + sx * 24, hy - 22, 11)
        paint(ctx, brown, line=5)
        circle(ctx, cx + sx * 24, hy - 22, 5)
        paint(ctx, light, line=0)
    circle(ctx, cx, hy, 29)
    paint(ctx, brown, line=5)
    ellipse(ctx, cx, hy + 10, 13, 10)
    paint(ctx, light, line=3)
    ellipse(ctx, cx, hy + 5, 5, 3.5)
    paint(ctx, INK, line=0)
    for sx in (-1, 1):
        circle(ctx, cx + sx * 11, hy - 5, 3.5)
        paint(ctx, INK, line=0)
    smile(ctx, cx, hy + 12, 10, line=2)
    # a red scarf
    rounded_rect(ctx, cx - 26, hy + 24, 52, 12, 6)
    paint(ctx, HAT_RED, line=4)
    polygon(ctx, [(cx + 8, hy + 32), (cx + 22, hy + 56), (cx + 10, hy + 58), (cx + 2, hy + 34)])
    paint(ctx, HAT_RED, line=4)


def top_star(ctx, w, h):
    cx, cy = w / 2, h / 2
    rounded_star(ctx, cx, cy, w * 0.47, w * 0.22)
    paint(ctx, GOLD, line=6)
    rounded_star(ctx, cx - 3, cy - 3, w * 0.3, w * 0.13)
    set_colour(ctx, (255, 236, 150))
    ctx.fill()
    for sx in (-1, 1):
        circle(ctx, cx + sx * 9, cy - 2, 3.5)
        paint(ctx, INK, line=0)
    smile(ctx, cx, cy + 7, 14, line=2.5)
    cheeks(ctx, cx - 15, cx + 15, cy + 6, 4)


def holly_leaf(ctx, x, y, angle, size):
    ctx.save()
    ctx.translate(x, y)
    ctx.rotate(angle)
    pts = []
    for i in range(7):
        t = i / 6
        pts.append((-size + 2 * size * t, -size * 0.42 * math.sin(math.pi * t) - (4 if i % 2 else 0)))
    for i in range(7):
        t = 1 - i / 6
        pts.append((-size + 2 * size * t, size * 0.42 * math.sin(math.pi * t) + (4 if i % 2 else 0)))
    polygon(ctx, pts)
    paint(ctx, (40, 140, 70), line=4)
    ctx.move_to(-size * 0.8, 0)
    ctx.line_to(size * 0.8, 0)
    set_colour(ctx, (20, 90, 45))
    ctx.set_line_width(2)
    ctx.stroke()
    ctx.restore()


def garland(ctx, w, h):
    ox = L.GARLAND[0] - w / 2     # design x of the frame's left edge
    star_px = L.STAR[0] - ox
    gap = L.STAR_SIZE[0] * 0.9
    for a, b in ((8, star_px - gap), (star_px + gap, w - 8)):
        sag = 46
        ctx.new_path()
        ctx.move_to(a, 14)
        ctx.curve_to(a + (b - a) * 0.3, 14 + sag * 1.6, a + (b - a) * 0.7, 14 + sag * 1.6, b, 14)
        set_colour(ctx, INK)
        ctx.set_line_width(20)
        ctx.stroke_preserve()
        set_colour(ctx, (46, 150, 80))
        ctx.set_line_width(13)
        ctx.stroke()
        n = max(4, int((b - a) / 46))
        for i in range(n + 1):
            t = i / n
            x = (1 - t) ** 3 * a + 3 * (1 - t) ** 2 * t * (a + (b - a) * 0.3) \
                + 3 * (1 - t) * t ** 2 * (a + (b - a) * 0.7) + t ** 3 * b
            y = 14 + (3 * (1 - t) ** 2 * t + 3 * (1 - t) * t ** 2) * sag * 1.6
            holly_leaf(ctx, x - 10, y - 4, -0.5, 15)
            holly_leaf(ctx, x + 10, y - 4, 0.5, 15)
            for dx, dy in ((-4, 2), (4, 2), (0, -5)):
                circle(ctx, x + dx, y + dy, 5)
                paint(ctx, (220, 40, 50), line=2.5)
            if i % 2 == 1:
                ctx.move_to(x, y + 8)
                ctx.line_to(x, y + 26)
                set_colour(ctx, INK)
                ctx.set_line_width(2)
                ctx.stroke()
                circle(ctx, x, y + 34, 11)
                paint(ctx, [GOLD, (90, 130, 230), (230, 60, 70)][(i // 2) % 3], line=4)
                circle(ctx, x - 4, y + 30, 3)
                set_colour(ctx, WHITE, 0.9)
                ctx.fill()


# --- the lion in a Santa hat ----------------------------------------------------------------

def lion(ctx, w, h, number):
    cx = w / 2
    feet = h - 10
    talking = 2 <= number <= 19
    mouth_open = talking and number % 2 == 0
    cheer = number == 20
    wave = math.sin((number - 2) * 0.9) if talking else 0.0
    # tail
    ctx.move_to(cx - 40, feet - 60)
    ctx.curve_to(cx - 90, feet - 60, cx - 110, feet - 110, cx - 96, feet - 140)
    set_colour(ctx, INK)
    ctx.set_line_width(15)
    ctx.stroke_preserve()
    set_colour(ctx, FUR)
    ctx.set_line_width(8)
    ctx.stroke()
    circle(ctx, cx - 96, feet - 148, 14)
    paint(ctx, MANE, line=5)
    # legs and feet
    for sx in (-1, 1):
        rounded_rect(ctx, cx + sx * 24 - 17, feet - 70, 34, 62, 15)
        paint(ctx, FUR, line=6)
        ellipse(ctx, cx + sx * 28, feet - 8, 26, 13)
        paint(ctx, FUR_DARK, line=6)
    # body with a cream belly
    ellipse(ctx, cx, feet - 100, 58, 66)
    paint(ctx, FUR, line=6)
    ellipse(ctx, cx, feet - 90, 36, 44)
    paint(ctx, CREAM, line=0)
    # arms: the left one rests (or cheers), the right one waves
    def arm(shoulder_x, shoulder_y, angle):
        ctx.save()
        ctx.translate(shoulder_x, shoulder_y)
        ctx.rotate(angle)
        rounded_rect(ctx, -15, -8, 30, 72, 15)
        paint(ctx, FUR, line=6)
        circle(ctx, 0, 66, 18)
        paint(ctx, FUR_DARK, line=6)
        ctx.restore()
    left = math.radians(150) if cheer else math.radians(18)
    right = math.radians(-150) if cheer else (math.radians(-130 - 25 * wave) if talking
                                                 else math.radians(-18))
    arm(cx - 44, feet - 140, left)
    arm(cx + 44, feet - 140, right)
    # head with mane
    hx, hy = cx, feet - 210
    pts = []
    for i in range(32):
        a = 2 * math.pi * i / 32
        r = 80 if i % 2 == 0 else 67
        pts.append((hx + r * math.cos(a), hy + r * math.sin(a) * 0.95))
    smooth_closed(ctx, pts, 0.7)
    paint(ctx, MANE, line=6)
    for sx in (-1, 1):
        circle(ctx, hx + sx * 40, hy - 40, 16)
        paint(ctx, FUR, line=5)
        circle(ctx, hx + sx * 40, hy - 40, 7)
        paint(ctx, (255, 170, 170), line=0)
    ellipse(ctx, hx, hy + 4, 54, 50)
    paint(ctx, FUR, line=6)
    ellipse(ctx, hx, hy + 26, 29, 21)
    paint(ctx, CREAM, line=4)
    for sx in (-1, 1):
        if cheer:
            ctx.new_path()
            ctx.move_to(hx + sx * 21 - 10, hy - 4)
            ctx.curve_to(hx + sx * 21 - 5, hy - 16, hx + sx * 21 + 5, hy - 16, hx + sx * 21 + 10, hy - 4)
            set_colour(ctx, INK)
            ctx.set_line_width(4.5)
            ctx.stroke()
        else:
            eye(ctx, hx + sx * 21, hy - 8, 11, look=(0, 0.1), blink=1.0 if number == 11 else 0.0)
    polygon(ctx, [(hx - 10, hy + 10), (hx + 10, hy + 10), (hx, hy + 20)])
    paint(ctx, (120, 60, 50), line=3)
    smile(ctx, hx, hy + 30, 26, open_=0.95 if (mouth_open or cheer) else 0.3, line=3.5)
    cheeks(ctx, hx - 36, hx + 36, hy + 14, 8)
    # the Santa hat, its tip flopping to the side
    flop = 6 * math.sin(number * 0.7)
    ctx.new_path()
    ctx.move_to(hx - 56, hy - 40)
    ctx.curve_to(hx - 40, hy - 100, hx + 10, hy - 128, hx + 58 + flop, hy - 112)
    ctx.curve_to(hx + 40, hy - 100, hx + 44, hy - 70, hx + 56, hy - 40)
    ctx.close_path()
    paint(ctx, HAT_RED, line=6)
    rounded_rect(ctx, hx - 64, hy - 54, 128, 26, 13)
    paint(ctx, WHITE, line=6)
    circle(ctx, hx + 62 + flop, hy - 112, 14)
    paint(ctx, WHITE, line=5)


# --- sparkle texture ------------------------------------------------------------------------

def sparkle_texture(ctx, w, h):
    g = cairo.RadialGradient(w / 2, h / 2, 0, w / 2, h / 2, w / 2)
    g.add_color_stop_rgba(0, 1, 1, 1, 1)
    g.add_color_stop_rgba(0.4, 1, 1, 1, 0.5)
    g.add_color_stop_rgba(1, 1, 1, 1, 0)
    pts = []
    for i in range(12):
        r = w / 2 if i % 2 == 0 else w * 0.1
        a = math.radians(-90 + i * 30)
        pts.append((w / 2 + r * math.cos(a), h / 2 + r * math.sin(a)))
    polygon(ctx, pts)
    ctx.set_source(g)
    ctx.fill()
    circle(ctx, w / 2, h / 2, w * 0.22)
    ctx.set_source(g)
    ctx.fill()


# --- declarations ---------------------------------------------------------------------------

add_file("s174Bg1.png", 1024, 768, background, deps=DEPS)
add_file("parttextsds.png", 64, 64, sparkle_texture)
add_frame(ATLAS, "s174Tree.png", *L.TREE_SIZE, tree, deps=DEPS)
add_frame(ATLAS, "s174Tub.png", *TUB_FRAME, tub, deps=DEPS)
add_frame(ATLAS, "s174TubLine.png", *TUB_FRAME, tub_line, deps=DEPS)
add_frame(ATLAS, "s174Bulb.png", *BULB_FRAME, bulb, deps=DEPS)
add_frame(ATLAS, "s174Socket.png", *SOCKET_FRAME, socket, deps=DEPS)
add_frame(ATLAS, "s174Glow.png", *GLOW_FRAME, glow)
for tag, gift in L.GIFTS.items():
    size = gift_frame(gift)
    add_frame(ATLAS, f"s174Gift{tag}.png", *size, gift_paper, deps=DEPS, tag=tag)
    add_frame(ATLAS, f"s174Gift{tag}Line.png", *size, gift_line, deps=DEPS, tag=tag)
    if gift["bow"] is not None:
        add_frame(ATLAS, f"s174Gift{tag}Bow.png", *size, gift_bow, deps=DEPS, tag=tag)
add_frame(ATLAS, "s174Teddy.png", *L.TEDDY_SIZE, teddy, deps=DEPS)
add_frame(ATLAS, "s174Star.png", *L.STAR_SIZE, top_star, deps=DEPS)
add_frame(ATLAS, "s174Garland.png", *L.GARLAND_SIZE, garland, deps=DEPS)
for n in range(1, L.LION_FRAMES + 1):
    add_frame(ATLAS, f"s174Lion{n:04d}.png", *L.LION_SIZE, lion, deps=DEPS, number=n)
