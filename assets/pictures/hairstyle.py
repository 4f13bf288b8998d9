"""Hairstyle: the atlases "HairstyleImage" and "HairstyleImage_add" and the confetti texture
"toufawanc.png".

Every big picture is drawn on the same 1082 x 808 canvas (y down), the size of the head
picture, so that the pictures placed over each other line up and scale about one centre.

s171Bigheadbg.png, s171Bighead2Bg.png
                    the hair of the child and of the hedgehog, plain white (the parts are
                    its children and cover it once painted)
s171hair<n>.png     hair part n (1..13), WHITE on transparent, one canvas-sized picture each
                    cut down to a box centred on the part's place in the head picture
                    (TWIN_AT), so the scene can place it by its centre; 1..10 are locks,
                    11 a flower clip, 12 a bow, 13 a star clip
s171Bighead0.png / s171Bighead00.png
                    the child's face and neck, everything of the head the hair does not
                    cover: sleeping, or plain for the eyes and the mouth to go on
s171Bighead.png     every outline of the child's head, drawn over the hair and the face
s171eye0001..0023   the child's eyes, blinking;  s171mouth0001..0022  the child talking
s171Bighead2a.png / s171Bighead2b.png / s171Bighead2.png
                    the hedgehog's body (curled up / standing) and its outlines
s171Bighead2d.png   the hedgehog's sleeping snout;  s171Bighead2c.png  its tucked-in paws
s171Leg0001..0032   the hedgehog's legs walking;  s171Face0001..0032  its face, talking
s171Apple0001..0004 an apple that lands on the spines and wobbles
The eyes, mouth, face and legs are drawn at the size they are shown after the head has
shrunk to 0.7.
"""
import math

import cairo

from fwcontent.draw import (INK, circle, cheeks, ellipse, eye, lighter, darker, paint,
                            rounded_star, set_colour, smile, smooth_closed, smooth_open,
                            sparkle, star)
from fwcontent.registry import add_file, add_frame

ATLAS = "HairstyleImage"
ATLAS_ADD = "HairstyleImage_add"
W, H = 1082, 808
# The face pictures sit 2.5 points left of the hair picture in the scene; they are drawn
# that much to the right so that both line up.
FACE_SHIFT = 2.5
SHRUNK = 0.7

# Where each part's centre is in the hair picture (y down): the scene places part n there.
TWIN_AT = {1: (278, 295), 2: (353, 308), 3: (398, 293), 4: (431, 302), 5: (487, 290),
           6: (558, 282), 7: (660, 316), 8: (775, 340), 9: (800, 332), 10: (835, 337),
           11: (317, 263), 12: (584, 239), 13: (693, 269)}

SKIN, SKIN_DARK = (255, 214, 178), (236, 170, 130)
SPINE_BODY, BELLY = (176, 120, 78), (244, 214, 170)
WHITE = (255, 255, 255)

# --- the hair's geometry ----------------------------------------------------------------------

# Boundaries between locks i and i + 1 (x where they meet the top), i = 1..9.
BOUNDS = [315, 375, 435, 495, 560, 640, 720, 790, 860]


def valley(x):
    return 215 + ((x - 560) / 330.0) ** 2 * 90


def fringe(x):
    return 366 + abs(x - 560) * 0.17


def V(i):
    x = BOUNDS[i - 1]
    return (x, valley(x))


def F(i):
    x = BOUNDS[i - 1]
    return (x + (x - 560) * 0.06, fringe(x))


def lock_path(ctx, n):
    """The outline of lock n (1..10); neighbours share their boundary line exactly."""
    ctx.new_sub_path()
    if n == 1:
        ctx.move_to(*V(1))
        ctx.curve_to(250, 215, 190, 175, 140, 150)          # to the tip
        ctx.curve_to(120, 260, 90, 420, 130, 560)
        ctx.curve_to(150, 640, 200, 700, 235, 720)          # the lock's end
        ctx.curve_to(250, 660, 262, 560, 282, 500)
        f = F(1)
        ctx.curve_to(288, 470, f[0] - 6, f[1] + 10, *f)
        ctx.close_path()
        return
    if n == 10:
        v, f = V(9), F(9)
        ctx.move_to(*f)
        ctx.line_to(*v)
        ctx.curve_to(900, 250, 960, 215, 1000, 165)          # to the tip
        ctx.curve_to(1010, 280, 1030, 430, 985, 560)
        ctx.curve_to(965, 630, 915, 690, 870, 720)          # the lock's end
        ctx.curve_to(860, 660, 850, 570, 836, 510)
        ctx.curve_to(830, 480, f[0] + 6, f[1] + 10, *f)
        ctx.close_path()
        return
    v0, v1, f0, f1 = V(n - 1), V(n), F(n - 1), F(n)
    cx = (v0[0] + v1[0]) / 2
    lean = (cx - 560) * 0.32
    tip = (cx + lean, min(v0[1], v1[1]) - 120 - 20 * (n % 3))
    bang = ((f0[0] + f1[0]) / 2 + lean * 0.2, max(f0[1], f1[1]) + 34 + 8 * (n % 2))
    ctx.move_to(*v0)
    ctx.curve_to(v0[0] + 8, v0[1] - 50, tip[0] - 10, tip[1] + 40, *tip)
    ctx.curve_to(tip[0] + 6, tip[1] + 50, v1[0] - 4, v1[1] - 40, *v1)
    ctx.line_to(*f1)
    ctx.curve_to(f1[0] - 6, f1[1] + 20, bang[0] + 10, bang[1] - 6, *bang)
    ctx.curve_to(bang[0] - 10, bang[1] - 6, f0[0] + 6, f0[1] + 20, *f0)
    ctx.close_path()


def flower_clip(ctx):
    cx, cy = TWIN_AT[11]
    for i in range(5):
        a = math.radians(-90 + i * 72)
        circle(ctx, cx + 24 * math.cos(a), cy + 24 * math.sin(a), 21)


def bow(ctx):
    cx, cy = TWIN_AT[12]
    ctx.new_sub_path()
    ctx.move_to(cx, cy)
    ctx.curve_to(cx - 30, cy - 48, cx - 78, cy - 50, cx - 74, cy - 6)
    ctx.curve_to(cx - 72, cy + 36, cx - 30, cy + 40, cx, cy)
    ctx.curve_to(cx + 30, cy - 48, cx + 78, cy - 50, cx + 74, cy - 6)
    ctx.curve_to(cx + 72, cy + 36, cx + 30, cy + 40, cx, cy)
    ctx.close_path()
    circle(ctx, cx, cy, 17)


def star_clip(ctx):
    cx, cy = TWIN_AT[13]
    rounded_star(ctx, cx, cy + 4, 46, 22, rot=-90)


CLIPS = {11: flower_clip, 12: bow, 13: star_clip}
# Every clip's region reaches this far past its outline over the locks beneath it: a touch
# on a clip's outline belongs to the lock (lower parts win).
CLIP_RIM = 14


def clips_path(ctx):
    for fn in CLIPS.values():
        fn(ctx)


def hair_path(ctx):
    for n in range(1, 11):
        lock_path(ctx, n)


def _clip_out(ctx, shape):
    ctx.new_path()
    ctx.rectangle(-10000, -10000, 20000, 20000)
    shape(ctx)
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    ctx.clip()
    ctx.set_fill_rule(cairo.FILL_RULE_WINDING)
    ctx.new_path()


def part_fill(ctx, n):
    """Part n in white at its place on the canvas."""
    ctx.save()
    if n in CLIPS:
        ctx.new_path()
        CLIPS[n](ctx)
        set_colour(ctx, WHITE)
        ctx.fill_preserve()
        ctx.set_line_width(CLIP_RIM)
        ctx.stroke()
    else:
        for fn in CLIPS.values():
            _clip_out(ctx, fn)
        ctx.new_path()
        lock_path(ctx, n)
        set_colour(ctx, WHITE)
        ctx.fill()
    ctx.restore()


def _extent(n):
    """The part's pixel box (x0, y0, x1, y1) on the canvas."""
    s = cairo.ImageSurface(cairo.FORMAT_A8, W, H)
    ctx = cairo.Context(s)
    part_fill(ctx, n)
    s.flush()
    data, stride = bytes(s.get_data()), s.get_stride()
    rows = [y for y in range(H) if data[y * stride:y * stride + W].strip(b"\0")]
    x0, x1 = W, 0
    for y in rows:
        row = data[y * stride:y * stride + W]
        x0 = min(x0, W - len(row.lstrip(b"\0")))
        x1 = max(x1, len(row.rstrip(b"\0")))
    return x0, rows[0], x1, rows[-1] + 1


def _centred_box(n):
    """The smallest box centred on TWIN_AT[n] that holds part n: (left, top, w, h)."""
    x0, y0, x1, y1 = _extent(n)
    cx, cy = TWIN_AT[n]
    hw = math.ceil(max(cx - x0, x1 - cx)) + 2
    hh = math.ceil(max(cy - y0, y1 - cy)) + 2
    return cx - hw, cy - hh, 2 * hw, 2 * hh


BOXES = {n: _centred_box(n) for n in TWIN_AT}


def hair_part(ctx, w, h, n):
    x, y, _, _ = BOXES[n]
    ctx.translate(-x, -y)
    part_fill(ctx, n)


def white_hair(ctx, w, h):
    ctx.new_path()
    hair_path(ctx)
    clips_path(ctx)
    set_colour(ctx, WHITE)
    ctx.fill()


def hair_lines(ctx):
    """Outlines of the locks, the clips and their details."""
    ctx.new_path()
    hair_path(ctx)
    set_colour(ctx, INK)
    ctx.set_line_width(6)
    ctx.stroke()
    # a strand line down each middle lock, so the hair reads as hair
    for n in range(2, 10):
        v0, v1, f0, f1 = V(n - 1), V(n), F(n - 1), F(n)
        mx, my = (v0[0] + v1[0]) / 2, (v0[1] + v1[1]) / 2
        bx, by = (f0[0] + f1[0]) / 2, (f0[1] + f1[1]) / 2
        ctx.move_to(mx + (mx - 560) * 0.15, my - 20)
        ctx.curve_to(mx, my + 30, bx + 4, by - 60, bx, by - 18)
    ctx.move_to(190, 260)
    ctx.curve_to(170, 380, 190, 520, 222, 640)
    ctx.move_to(950, 270)
    ctx.curve_to(960, 400, 940, 520, 900, 640)
    set_colour(ctx, INK, 0.45)
    ctx.set_line_width(4)
    ctx.stroke()
    # the clips, over the locks
    ctx.save()
    ctx.new_path()
    clips_path(ctx)
    ctx.clip()
    ctx.restore()
    ctx.new_path()
    for fn in CLIPS.values():
        fn(ctx)
    set_colour(ctx, INK)
    ctx.set_line_width(CLIP_RIM - 6)
    ctx.stroke()
    cx, cy = TWIN_AT[11]
    circle(ctx, cx, cy, 12)
    set_colour(ctx, INK)
    ctx.set_line_width(4)
    ctx.stroke()
    cx, cy = TWIN_AT[12]
    for sx in (-1, 1):
        ctx.move_to(cx + sx * 24, cy - 14)
        ctx.curve_to(cx + sx * 40, cy - 18, cx + sx * 52, cy - 8, cx + sx * 56, cy + 2)
    set_colour(ctx, INK, 0.6)
    ctx.set_line_width(4)
    ctx.stroke()


# --- the child ---------------------------------------------------------------------------------

FACE_C, FACE_R = (525, 590), 300


def child_skin(ctx):
    circle(ctx, FACE_C[0], FACE_C[1], FACE_R)
    # the neck
    ctx.rectangle(445, 830, 160, 60)


def child_face(ctx, w, h, sleeping):
    ctx.translate(FACE_SHIFT, 0)
    ctx.save()
    _clip_out(ctx, hair_path)
    _clip_out(ctx, clips_path)
    # ears, peeking out under the side locks, behind the face
    for x in (232, 818):
        ellipse(ctx, x, 600, 36, 52)
        paint(ctx, SKIN, line=6)
    child_skin(ctx)
    set_colour(ctx, SKIN)
    ctx.fill()
    # nose and cheeks
    ctx.move_to(515, 570)
    ctx.curve_to(500, 600, 515, 612, 535, 604)
    set_colour(ctx, SKIN_DARK)
    ctx.set_line_width(6)
    ctx.stroke()
    cheeks(ctx, 375, 675, 610, 34, alpha=0.55)
    if sleeping:
        for ex in (430, 590):
            ctx.move_to(ex - 40, 520)
            ctx.curve_to(ex - 20, 545, ex + 20, 545, ex + 40, 520)
        set_colour(ctx, INK)
        ctx.set_line_width(8)
        ctx.stroke()
        smile(ctx, 535, 650, 90, open_=0.0, line=7)
    ctx.restore()


def child_head(ctx, w, h):
    ctx.translate(FACE_SHIFT, 0)
    ctx.save()
    _clip_out(ctx, hair_path)
    _clip_out(ctx, clips_path)
    child_skin(ctx)
    set_colour(ctx, INK)
    ctx.set_line_width(8)
    ctx.stroke()
    ctx.restore()
    ctx.translate(-FACE_SHIFT, 0)
    hair_lines(ctx)


def child_eyes(ctx, w, h, blink, look):
    cx, cy = w / 2, h / 2 + 6
    for sx in (-1, 1):
        eye(ctx, cx + sx * 56, cy, 26, look=look, blink=blink)
        # brows
        ctx.move_to(cx + sx * 56 - 22, cy - 42)
        ctx.curve_to(cx + sx * 56 - 8, cy - 52, cx + sx * 56 + 8, cy - 52, cx + sx * 56 + 22, cy - 44)
    set_colour(ctx, INK)
    ctx.set_line_width(6)
    ctx.stroke()


def child_mouth(ctx, w, h, open_):
    smile(ctx, w / 2, h / 2 - 8, 76, open_=open_, line=6)


# --- the hedgehog ------------------------------------------------------------------------------

BODY_C, BODY_R = (555, 445), (445, 185)
SNOUT_AT = (112, 610)        # the sleeping snout, in the hedgehog picture
FACE_AT = (185, 561)         # the talking face's centre, in the hedgehog picture


def hedgehog_body_path(ctx):
    ellipse(ctx, BODY_C[0], BODY_C[1], BODY_R[0], BODY_R[1])


def hedgehog_body(ctx, w, h, standing):
    ctx.translate(FACE_SHIFT, 0)
    ctx.save()
    _clip_out(ctx, hair_path)
    _clip_out(ctx, clips_path)
    hedgehog_body_path(ctx)
    set_colour(ctx, SPINE_BODY)
    ctx.fill()
    ellipse(ctx, 470, 560, 250, 80)
    set_colour(ctx, BELLY)
    ctx.fill()
    if standing:
        cheeks(ctx, 330, 330, 560, 24, alpha=0.5)
    ctx.restore()


def hedgehog_head(ctx, w, h):
    ctx.translate(FACE_SHIFT, 0)
    ctx.save()
    _clip_out(ctx, hair_path)
    _clip_out(ctx, clips_path)
    hedgehog_body_path(ctx)
    set_colour(ctx, INK)
    ctx.set_line_width(8)
    ctx.stroke()
    ellipse(ctx, 470, 560, 250, 80)
    set_colour(ctx, darker(BELLY, 0.25))
    ctx.set_line_width(4)
    ctx.stroke()
    ctx.restore()
    ctx.translate(-FACE_SHIFT, 0)
    hair_lines(ctx)


def snout(ctx, cx, cy, s, eye_open, blink=0.0, mouth=0.0):
    """A hedgehog's face looking left, about 2.6s wide, centred on (cx, cy)."""
    ctx.new_sub_path()
    ctx.move_to(cx + s * 1.1, cy - s * 0.9)
    ctx.curve_to(cx + s * 0.3, cy - s * 1.2, cx - s * 0.6, cy - s * 0.5, cx - s * 1.25, cy - s * 0.05)
    ctx.curve_to(cx - s * 1.4, cy + s * 0.1, cx - s * 1.3, cy + s * 0.35, cx - s * 1.0, cy + s * 0.45)
    ctx.curve_to(cx - s * 0.3, cy + s * 0.9, cx + s * 0.8, cy + s * 1.0, cx + s * 1.2, cy + s * 0.5)
    ctx.curve_to(cx + s * 1.4, cy + s * 0.1, cx + s * 1.35, cy - s * 0.6, cx + s * 1.1, cy - s * 0.9)
    ctx.close_path()
    paint(ctx, BELLY, line=max(4, s * 0.07))
    # ear
    ellipse(ctx, cx + s * 0.75, cy - s * 0.85, s * 0.22, s * 0.28)
    paint(ctx, BELLY, line=max(3, s * 0.06))
    # nose
    circle(ctx, cx - s * 1.28, cy + s * 0.12, s * 0.16)
    paint(ctx, INK, line=0)
    ex, ey = cx - s * 0.2, cy - s * 0.25
    if eye_open:
        eye(ctx, ex, ey, s * 0.24, look=(-0.35, 0.1), blink=blink)
        smile(ctx, cx - s * 0.55, cy + s * 0.42, s * 0.7, open_=mouth, line=max(3, s * 0.07))
    else:
        ctx.move_to(ex - s * 0.22, ey)
        ctx.curve_to(ex - s * 0.1, ey + s * 0.16, ex + s * 0.1, ey + s * 0.16, ex + s * 0.22, ey)
        set_colour(ctx, INK)
        ctx.set_line_width(max(3, s * 0.08))
        ctx.stroke()
        smile(ctx, cx - s * 0.55, cy + s * 0.42, s * 0.6, open_=0.0, line=max(3, s * 0.07))
    cheeks(ctx, cx + s * 0.25, cx + s * 0.25, cy + s * 0.3, s * 0.14, alpha=0.55)


def sleeping_snout(ctx, w, h):
    snout(ctx, w / 2, h / 2, 92, eye_open=False)


def tucked_paws(ctx, w, h):
    for dx in (-80, 80):
        ellipse(ctx, w / 2 + dx, h / 2, 46, 26)
        paint(ctx, darker(SPINE_BODY, 0.3), line=6)


def talking_face(ctx, w, h, phase):
    blink = 1.0 if 22 <= phase * 32 < 25 else 0.0
    mouth = 0.15 + 0.8 * abs(math.sin(math.pi * phase * 6))
    snout(ctx, w / 2, h / 2 + 4, 64, eye_open=True, blink=blink, mouth=mouth)


LEG_W, LEG_H = 520, 120


def legs(ctx, w, h, phase):
    """Four short legs under a body 620 points wide, stepping: diagonal pairs swing."""
    for i, x in enumerate((90, 210, 320, 440)):
        swing = math.sin(2 * math.pi * (phase * 2 + (0.5 if i % 2 else 0.0)))
        lift = max(0.0, swing) * 14
        top = (x, 10)
        foot = (x + swing * 18, h - 22 - lift)
        ctx.move_to(*top)
        ctx.line_to(*foot)
        set_colour(ctx, INK)
        ctx.set_line_width(34)
        ctx.stroke()
        ctx.move_to(*top)
        ctx.line_to(*foot)
        set_colour(ctx, darker(SPINE_BODY, 0.2))
        ctx.set_line_width(22)
        ctx.stroke()
        ellipse(ctx, foot[0] - 8, foot[1] + 2, 26, 14)
        paint(ctx, darker(SPINE_BODY, 0.35), line=5)


def apple(ctx, w, h, frame):
    squash = [(1.0, 1.0), (1.18, 0.82), (0.92, 1.1), (1.0, 1.0)][frame - 1]
    ctx.save()
    ctx.translate(w / 2, h - 12)
    ctx.scale(squash[0], squash[1])
    ctx.new_sub_path()
    ctx.move_to(0, -78)
    ctx.curve_to(-30, -104, -76, -84, -72, -44)
    ctx.curve_to(-70, -10, -34, 6, 0, -4)
    ctx.curve_to(34, 6, 70, -10, 72, -44)
    ctx.curve_to(76, -84, 30, -104, 0, -78)
    ctx.close_path()
    paint(ctx, (232, 52, 48), line=6)
    ellipse(ctx, -34, -60, 10, 16)
    set_colour(ctx, (255, 160, 150))
    ctx.fill()
    ctx.move_to(0, -78)
    ctx.curve_to(2, -92, 6, -100, 10, -108)
    set_colour(ctx, INK)
    ctx.set_line_width(7)
    ctx.stroke()
    tilt = [0, -8, 8, 0][frame - 1]
    smooth_closed(ctx, [(10, -100), (34, -112 + tilt), (52, -102 + tilt), (28, -94)], 0.6)
    paint(ctx, (90, 190, 70), line=5)
    ctx.restore()
    if frame in (2, 3):
        sparkle(ctx, 18, h - 40, 10, line=2.5)
        sparkle(ctx, w - 18, h - 50, 8, line=2.5)


# --- the confetti ------------------------------------------------------------------------------

def confetti(ctx, w, h):
    star(ctx, w / 2, h / 2, w / 2 - 2, w / 5)
    set_colour(ctx, WHITE)
    ctx.fill()


# --- declarations ------------------------------------------------------------------------------

add_frame(ATLAS, "s171Bigheadbg.png", W, H, white_hair)
for n in sorted(TWIN_AT):
    _, _, bw, bh = BOXES[n]
    add_frame(ATLAS, f"s171hair{n}.png", bw, bh, hair_part, n=n)
add_frame(ATLAS, "s171Bighead0.png", W, H, child_face, sleeping=True)
add_frame(ATLAS, "s171Bighead00.png", W, H, child_face, sleeping=False)
add_frame(ATLAS, "s171Bighead.png", W, H, child_head)
for i in range(1, 24):
    blink = {19: 0.5, 20: 1.0, 21: 1.0, 22: 0.5}.get(i, 0.0)
    look = (0.3 * math.sin(2 * math.pi * (i - 1) / 23), 0.15)
    add_frame(ATLAS, f"s171eye{i:04d}.png", 200, 110, child_eyes, blink=blink, look=look)
for i in range(1, 23):
    open_ = 0.0 if i in (1, 22) else 0.2 + 0.75 * abs(math.sin(math.pi * (i - 1) / 5))
    add_frame(ATLAS, f"s171mouth{i:04d}.png", 110, 80, child_mouth, open_=round(open_, 3))

add_frame(ATLAS_ADD, "s171Bighead2Bg.png", W, H, white_hair)
add_frame(ATLAS_ADD, "s171Bighead2a.png", W, H, hedgehog_body, standing=False)
add_frame(ATLAS_ADD, "s171Bighead2b.png", W, H, hedgehog_body, standing=True)
add_frame(ATLAS_ADD, "s171Bighead2.png", W, H, hedgehog_head)
add_frame(ATLAS_ADD, "s171Bighead2d.png", 280, 220, sleeping_snout)
add_frame(ATLAS_ADD, "s171Bighead2c.png", 280, 70, tucked_paws)
for i in range(1, 33):
    add_frame(ATLAS_ADD, f"s171Leg{i:04d}.png", LEG_W, LEG_H, legs, phase=(i - 1) / 32)
    add_frame(ATLAS, f"s171Face{i:04d}.png", 200, 160, talking_face, phase=(i - 1) / 32)
for i in range(1, 5):
    add_frame(ATLAS_ADD, f"s171Apple{i:04d}.png", 170, 140, apple, frame=i)
add_file("toufawanc.png", 48, 48, confetti)
