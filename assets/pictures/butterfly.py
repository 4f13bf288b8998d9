"""Butterfly: the atlas "s173images", the part list "s173sprites.plist" and the
sparkle burst "fudiedexiaogo.plist".

s173Worm_wingBg.png   both wings, plain white: the node the wing parts are children of
s173Worm_wing.png     every outline of the wings and of their parts, drawn over the parts
s173Wing<n>.png       wing part n (1..7) of the left wing, WHITE on transparent (the scene
                      tints it and hit-tests its pixels); the right wing uses the same
                      pictures mirrored ("flip"), tag + 100
s173Worm_terrified0001..0009, s173Worm_happy0001..0020, s173Worm_happyB0001..0005
                      the caterpillar that is the butterfly's body: trembling, smiling and
                      swaying, then jumping for joy
The sentence pictures u16Sen0004 / u16Sen0017 of s173word(_ch) come from the sentence table.
"""
import math

import cairo

from fwcontent.draw import (INK, circle, ellipse, eye, frown_o, lighter, paint, polygon,
                            rounded_rect, set_colour, smile, smooth_closed, sparkle, cheeks)
from fwcontent.registry import add_data, add_file, add_frame

ATLAS = "s173images"
W, H = 940, 440                 # the wings' picture; its centre is the butterfly's middle
CX, CY = W / 2, H / 2


# --- the left wing's geometry, in the wing picture's pixels (y down) -------------------------

def forewing(ctx):
    smooth_closed(ctx, [(CX - 30, CY - 20), (CX - 120, CY - 170), (CX - 280, CY - 212),
                        (CX - 430, CY - 180), (CX - 452, CY - 90), (CX - 380, CY - 10),
                        (CX - 200, CY + 20)], 0.55)


def hindwing(ctx):
    smooth_closed(ctx, [(CX - 34, CY + 0), (CX - 200, CY + 10), (CX - 330, CY + 60),
                        (CX - 350, CY + 150), (CX - 250, CY + 208), (CX - 120, CY + 190),
                        (CX - 40, CY + 90)], 0.55)


def fore_band(ctx):
    # the forewing's outer edge: everything of the forewing beyond this curve
    ctx.new_sub_path()
    ctx.move_to(CX - 170, CY - 260)
    ctx.curve_to(CX - 300, CY - 170, CX - 360, CY - 100, CX - 330, CY + 60)
    ctx.line_to(CX - 520, CY + 60)
    ctx.line_to(CX - 520, CY - 260)
    ctx.close_path()


def fore_spot(ctx):
    ellipse(ctx, CX - 185, CY - 95, 62, 50)


def fore_dot(ctx):
    circle(ctx, CX - 92, CY - 40, 24)


def hind_spot(ctx):
    ellipse(ctx, CX - 180, CY + 95, 52, 44)


def hind_tail(ctx):
    # the hindwing's lower edge
    ctx.new_sub_path()
    ctx.move_to(CX - 400, CY + 110)
    ctx.curve_to(CX - 300, CY + 150, CX - 180, CY + 170, CX - 60, CY + 120)
    ctx.line_to(CX - 20, CY + 260)
    ctx.line_to(CX - 400, CY + 260)
    ctx.close_path()


def _clip(ctx, *shapes):
    for s in shapes:
        ctx.new_path()
        s(ctx)
        ctx.clip()


def _clip_out(ctx, *shapes):
    """Clip away the inside of each shape (even-odd against a huge rectangle)."""
    for s in shapes:
        ctx.new_path()
        ctx.rectangle(-10000, -10000, 20000, 20000)
        s(ctx)
        ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
        ctx.clip()
        ctx.set_fill_rule(cairo.FILL_RULE_WINDING)


# part n: (name, inside, outside) -- the region is the intersection of `inside` shapes minus
# the `outside` shapes; the seven regions tile the left wing exactly
REGIONS = {
    1: ((forewing, fore_band), ()),                                # forewing edge
    2: ((forewing,), (fore_band, fore_spot, fore_dot)),            # forewing middle
    3: ((forewing, fore_spot), (fore_band,)),                      # forewing big spot
    4: ((forewing, fore_dot), (fore_band,)),                       # forewing small spot
    5: ((hindwing,), (hind_tail, hind_spot)),                      # hindwing middle
    6: ((hindwing, hind_spot), (hind_tail,)),                      # hindwing spot
    7: ((hindwing, hind_tail), ()),                                # hindwing edge
}
TAGS = {n: 100 + n for n in REGIONS}          # left parts 101..107, right parts 201..207


def region_fill(ctx, n):
    inside, outside = REGIONS[n]
    ctx.save()
    _clip(ctx, *inside)
    _clip_out(ctx, *outside)
    ctx.rectangle(-10000, -10000, 20000, 20000)
    set_colour(ctx, (255, 255, 255))
    ctx.fill()
    ctx.restore()


def region_box(n):
    """Pixel bounding box (x, y, w, h) of region n in the wing picture."""
    s = cairo.ImageSurface(cairo.FORMAT_A8, W, H)
    ctx = cairo.Context(s)
    region_fill(ctx, n)
    s.flush()
    data = bytes(s.get_data())
    stride = s.get_stride()
    rows = [y for y in range(H) if data[y * stride:y * stride + W].strip(b"\0")]
    x0, x1 = W, 0
    for y in rows:
        row = data[y * stride:y * stride + W]
        x0 = min(x0, W - len(row.lstrip(b"\0")))
        x1 = max(x1, len(row.rstrip(b"\0")))
    y0, y1 = rows[0], rows[-1] + 1
    return x0, y0, x1 - x0, y1 - y0


BOXES = {n: region_box(n) for n in REGIONS}


def part(ctx, w, h, n):
    x, y, _, _ = BOXES[n]
    ctx.translate(-x, -y)
    region_fill(ctx, n)


def both_sides(ctx, fn):
    fn(ctx)
    ctx.save()
    ctx.translate(W, 0)
    ctx.scale(-1, 1)
    fn(ctx)
    ctx.restore()


def wing_background(ctx, w, h):
    def white_wings(c):
        c.new_path()
        forewing(c)
        hindwing(c)
        set_colour(c, (252, 252, 255))
        c.fill()
    both_sides(ctx, white_wings)


def wing_outline(ctx, w, h):
    def lines(c):
        c.save()
        c.new_path()
        forewing(c)
        c.clip()
        c.new_path()
        fore_band(c)
        fore_spot(c)
        fore_dot(c)
        set_colour(c, INK)
        c.set_line_width(5)
        c.stroke()
        c.restore()
        c.save()
        c.new_path()
        hindwing(c)
        c.clip()
        c.new_path()
        hind_tail(c)
        hind_spot(c)
        set_colour(c, INK)
        c.set_line_width(5)
        c.stroke()
        c.restore()
        c.new_path()
        forewing(c)
        hindwing(c)
        set_colour(c, INK)
        c.set_line_width(8)
        c.stroke()
    both_sides(ctx, lines)


# --- the caterpillar: the butterfly's body ------------------------------------------------

BODY, BODY_LIGHT = (150, 110, 200), (200, 170, 240)
CAT_W, CAT_H = 180, 380


def caterpillar(ctx, w, h, mood, phase):
    """A standing caterpillar; mood "terrified" trembles, "happy" sways, "joy" jumps."""
    cx = w / 2
    base = h - 14
    shake = 0.0
    sway = 0.0
    lift = 0.0
    if mood == "terrified":
        shake = [0, 3, -3, 2, -2, 3, -1, 2, -3][int(phase * 9) % 9]
    elif mood == "happy":
        sway = math.sin(2 * math.pi * phase) * 8
    else:
        lift = 26 * math.sin(math.pi * phase)
    ctx.save()
    ctx.translate(shake, -lift)
    # five body segments from the bottom up, then the head
    for i in range(5):
        y = base - 34 - i * 46
        x = cx + sway * (i / 5.0)
        r = 34 - i * 1.5
        circle(ctx, x, y, r)
        paint(ctx, BODY if i % 2 == 0 else BODY_LIGHT, line=6)
        for sx in (-1, 1):
            ctx.move_to(x + sx * (r - 2), y + 6)
            arm = 16 if mood != "joy" else 22
            up = -arm if (mood == "joy" and i >= 3) else (arm * 0.3)
            ctx.line_to(x + sx * (r + arm), y + up)
        set_colour(ctx, INK)
        ctx.set_line_width(5)
        ctx.stroke()
    hx, hy = cx + sway, base - 34 - 5 * 46 - 30
    for sx in (-1, 1):
        wob = math.sin(2 * math.pi * phase + sx) * 6 if mood != "terrified" else shake
        ctx.move_to(hx + sx * 14, hy - 40)
        ctx.curve_to(hx + sx * 18, hy - 70, hx + sx * 30 + wob, hy - 80, hx + sx * 38 + wob, hy - 86)
        set_colour(ctx, INK)
        ctx.set_line_width(5)
        ctx.stroke()
        circle(ctx, hx + sx * 38 + wob, hy - 86, 9)
        paint(ctx, (255, 200, 60), line=4)
    circle(ctx, hx, hy, 50)
    paint(ctx, BODY, line=6)
    if mood == "terrified":
        for sx in (-1, 1):
            eye(ctx, hx + sx * 19, hy - 8, 14, look=(0, -0.5))
            ctx.move_to(hx + sx * 8, hy - 30)
            ctx.line_to(hx + sx * 30, hy - 36)
        set_colour(ctx, INK)
        ctx.set_line_width(4)
        ctx.stroke()
        frown_o(ctx, hx, hy + 22, 18, 16 + 4 * abs(shake) / 3)
        # a drop of sweat
        from fwcontent.draw import drop
        drop(ctx, hx + 44, hy - 24, 10)
        paint(ctx, (150, 210, 255), line=3)
    else:
        blink = 1.0 if (mood == "happy" and int(phase * 20) == 12) else 0.0
        for sx in (-1, 1):
            if mood == "joy":
                ctx.move_to(hx + sx * 19 - 10, hy - 6)
                ctx.curve_to(hx + sx * 19 - 5, hy - 18, hx + sx * 19 + 5, hy - 18, hx + sx * 19 + 10, hy - 6)
                set_colour(ctx, INK)
                ctx.set_line_width(5)
                ctx.stroke()
            else:
                eye(ctx, hx + sx * 19, hy - 8, 13, look=(0.2 * math.sin(2 * math.pi * phase), 0.1), blink=blink)
        smile(ctx, hx, hy + 18, 36, open_=0.9 if mood == "joy" else 0.5, line=4)
        cheeks(ctx, hx - 34, hx + 34, hy + 8, 8)
    ctx.restore()
    if mood == "joy":
        sparkle(ctx, 20, 60 + 20 * phase, 12, line=3)
        sparkle(ctx, w - 20, 90 - 20 * phase, 10, line=3)


# --- sparkle burst texture ------------------------------------------------------------------

def sparkle_texture(ctx, w, h):
    g = cairo.RadialGradient(w / 2, h / 2, 0, w / 2, h / 2, w / 2)
    g.add_color_stop_rgba(0, 1, 1, 1, 1)
    g.add_color_stop_rgba(0.35, 1, 1, 1, 0.55)
    g.add_color_stop_rgba(1, 1, 1, 1, 0)
    pts = []
    for i in range(8):
        r = w / 2 if i % 2 == 0 else w * 0.12
        a = math.radians(-90 + i * 45)
        pts.append((w / 2 + r * math.cos(a), h / 2 + r * math.sin(a)))
    polygon(ctx, pts)
    ctx.set_source(g)
    ctx.fill()
    circle(ctx, w / 2, h / 2, w * 0.3)
    ctx.set_source(g)
    ctx.fill()


# --- the part list --------------------------------------------------------------------------

def part_list():
    out = []
    for n in sorted(REGIONS):
        x, y, w, h = BOXES[n]
        # the part's centre in the wing background's node space (y up, origin bottom left)
        px, py = x + w / 2.0, H - (y + h / 2.0)
        name = f"s173Wing{n}.png"
        out.append({"tag": TAGS[n], "x": int(round(px)), "y": int(round(py)), "scale": 1.0,
                    "flip": False, "image-n": name})
        out.append({"tag": TAGS[n] + 100, "x": int(round(W - px)), "y": int(round(py)),
                    "scale": 1.0, "flip": True, "image-n": name})
    return out


add_frame(ATLAS, "s173Worm_wingBg.png", W, H, wing_background)
add_frame(ATLAS, "s173Worm_wing.png", W, H, wing_outline)
for n in sorted(REGIONS):
    x, y, w, h = BOXES[n]
    add_frame(ATLAS, f"s173Wing{n}.png", w, h, part, n=n)
for i in range(1, 10):
    add_frame(ATLAS, f"s173Worm_terrified{i:04d}.png", CAT_W, CAT_H, caterpillar,
              mood="terrified", phase=(i - 1) / 9)
for i in range(1, 21):
    add_frame(ATLAS, f"s173Worm_happy{i:04d}.png", CAT_W, CAT_H, caterpillar, mood="happy",
              phase=(i - 1) / 20)
for i in range(1, 6):
    add_frame(ATLAS, f"s173Worm_happyB{i:04d}.png", CAT_W, CAT_H, caterpillar, mood="joy",
              phase=(i - 1) / 5)
add_data("s173sprites.plist", part_list)
add_file("fudiedexiaogo.png", 64, 64, sparkle_texture)
