"""Drinks: the atlas "s168drinksPics" and the confetti picture "s168particle.png".

s168cupA.png          an empty drinking glass: outline, rim, glass foot and shine, clear inside
                      (drawn over the drink)
s168cupC.png          the inside of an empty glass, plain WHITE (what the child paints)
s168cupB0001..0011    the inside filled with a drink: 1 blue, 2 orange, 3 gray, 4 yellow, 5 red,
                      6 brown, 7 purple, 8 green, 9 black, 10 white (milk), 11 pink
s168pipe.png          the bendy tube from the lion's mouth, up through the blowing mouthpiece,
                      along the top and down to a nozzle over each glass; drawn for the glass
                      and mouthpiece points of the scene, centred on (551, 467)
s168port1.png         a nozzle, its collar at the top and its bell opening downwards
s168port2.png         the same nozzle puffing: a swollen bell and a puff of air
s168Lion0001..0003    the lion walking in (it faces right; all of it lies left of x = +110 from
                      the frame's centre, so it is off screen at the start)
s168Lion0004..0014    the lion blowing into the tube: cheeks swell, then empty
s168LionB0001..0021   the lion talking, and waving goodbye at the end
s168soak<L>10001..    a bubble (WHITE, tinted by the scene) in the shape of letter L:
                      A bear, B heart, C flower, D clover, E bunny, F star, G fish, H drop
                      (3 wobble frames each), O round (5 frames)
s168soak<L>20001..    the bubble's shine, untinted, one per body frame
s168bubbleBao.png     a popping bubble: a splash of drops (WHITE, tinted)
"""
import math

import cairo

from fwcontent.draw import (INK, TINTS, circle, darker, ellipse, eye, heart, lighter, paint,
                            polygon, rounded_rect, rounded_star, set_colour, smile,
                            smooth_closed, cheeks, drop)
from fwcontent.registry import add_file, add_frame

ATLAS = "s168drinksPics"

# ---- the scene's layout (design points, y up) the pictures are drawn for -------------------

GLASSES = {1: (412, 448), 2: (608, 448), 3: (805, 448), 4: (324, 229), 5: (522, 236),
           6: (718, 236), 7: (914, 236)}
# glass -> (mouthpiece point, rotation in degrees clockwise)
MOUTHPIECES = {1: ((426, 538), -17), 2: ((616, 546), 30), 3: ((785, 543), 1.5),
               4: ((353, 380), -17), 5: ((514, 437), -34), 6: ((710, 428), 30),
               7: ((868, 395), 8.8)}
BLOWING = (286, 592)
PIPE_POINT = (551, 467)
PIPE_SIZE = (780, 400)
LION_POINT = (110, 397)          # where the lion stands once it has walked in
LION_SIZE = (220, 400)
# the tube's end, held in the lion's mouth (design points)
LION_MOUTH = (LION_POINT[0] + 100, LION_POINT[1] - 6)

# ---- the glass -----------------------------------------------------------------------------

GLASS_W, GLASS_H = 170, 200
RIM_Y, FOOT_Y, BOTTOM_Y = 14, 170, 192        # rim line, inside bottom, underside of the foot
TOP_HALF, FOOT_HALF = 74, 54


def glass_side_x(y, sign):
    t = (y - RIM_Y) / (BOTTOM_Y - RIM_Y)
    return GLASS_W / 2 + sign * (TOP_HALF + (FOOT_HALF - TOP_HALF) * t)


def inside_path(ctx, top=RIM_Y):
    """The inside of the glass from the line `top` down to the thick bottom."""
    inset = 3
    pts = [(glass_side_x(top, -1) + inset, top), (glass_side_x(top, 1) - inset, top),
           (glass_side_x(FOOT_Y, 1) - inset, FOOT_Y - 6)]
    ctx.new_path()
    ctx.move_to(*pts[0])
    ctx.line_to(*pts[1])
    ctx.line_to(*pts[2])
    ctx.curve_to(glass_side_x(FOOT_Y, 1) - inset - 8, FOOT_Y + 2, glass_side_x(FOOT_Y, -1) + inset + 8,
                 FOOT_Y + 2, glass_side_x(FOOT_Y, -1) + inset, FOOT_Y - 6)
    ctx.close_path()


def glass(ctx, w, h):
    # the thick glass foot
    ctx.new_path()
    ctx.move_to(glass_side_x(FOOT_Y - 6, -1), FOOT_Y - 6)
    ctx.line_to(glass_side_x(FOOT_Y - 6, 1), FOOT_Y - 6)
    ctx.line_to(glass_side_x(BOTTOM_Y, 1), BOTTOM_Y - 8)
    ctx.curve_to(glass_side_x(BOTTOM_Y, 1), BOTTOM_Y, glass_side_x(BOTTOM_Y, 1) - 8, BOTTOM_Y,
                 glass_side_x(BOTTOM_Y, 1) - 12, BOTTOM_Y)
    ctx.line_to(glass_side_x(BOTTOM_Y, -1) + 12, BOTTOM_Y)
    ctx.curve_to(glass_side_x(BOTTOM_Y, -1) + 8, BOTTOM_Y, glass_side_x(BOTTOM_Y, -1), BOTTOM_Y,
                 glass_side_x(BOTTOM_Y, -1), BOTTOM_Y - 8)
    ctx.close_path()
    paint(ctx, (200, 232, 246), line=0)
    # the two walls and the bottom, one outline
    ctx.new_path()
    ctx.move_to(glass_side_x(RIM_Y, -1), RIM_Y)
    ctx.line_to(glass_side_x(BOTTOM_Y, -1), BOTTOM_Y - 8)
    ctx.curve_to(glass_side_x(BOTTOM_Y, -1), BOTTOM_Y, glass_side_x(BOTTOM_Y, -1) + 8, BOTTOM_Y,
                 glass_side_x(BOTTOM_Y, -1) + 12, BOTTOM_Y)
    ctx.line_to(glass_side_x(BOTTOM_Y, 1) - 12, BOTTOM_Y)
    ctx.curve_to(glass_side_x(BOTTOM_Y, 1) - 8, BOTTOM_Y, glass_side_x(BOTTOM_Y, 1), BOTTOM_Y,
                 glass_side_x(BOTTOM_Y, 1), BOTTOM_Y - 8)
    ctx.line_to(glass_side_x(RIM_Y, 1), RIM_Y)
    set_colour(ctx, INK)
    ctx.set_line_width(6)
    ctx.stroke()
    # the inside line of the foot
    inside_path(ctx)
    ctx.new_path()
    x1, x2 = glass_side_x(FOOT_Y, -1) + 6, glass_side_x(FOOT_Y, 1) - 6
    ctx.move_to(x1, FOOT_Y - 6)
    ctx.curve_to(x1 + 8, FOOT_Y + 2, x2 - 8, FOOT_Y + 2, x2, FOOT_Y - 6)
    set_colour(ctx, INK, 0.6)
    ctx.set_line_width(3)
    ctx.stroke()
    # the rim: an ellipse seen from a little above
    ellipse(ctx, w / 2, RIM_Y, TOP_HALF, 9)
    set_colour(ctx, (255, 255, 255), 0.35)
    ctx.fill_preserve()
    set_colour(ctx, INK)
    ctx.set_line_width(5)
    ctx.stroke()
    # shine on the left wall
    ctx.new_path()
    ctx.move_to(glass_side_x(40, -1) + 16, 40)
    ctx.line_to(glass_side_x(130, -1) + 14, 130)
    set_colour(ctx, (255, 255, 255), 0.85)
    ctx.set_line_width(9)
    ctx.stroke()
    circle(ctx, glass_side_x(150, -1) + 14, 150, 4.5)
    ctx.fill()


def glass_inside(ctx, w, h):
    inside_path(ctx)
    set_colour(ctx, (255, 255, 255))
    ctx.fill()


# drink picture number -> colour
DRINK_COLOURS = {1: "blue", 2: "orange", 3: "gray", 4: "yellow", 5: "red", 6: "brown",
                 7: "purple", 8: "green", 9: "black", 10: "white", 11: "pink"}
SURFACE_Y = 46


def drink(ctx, w, h, colour):
    body = TINTS[colour]
    glass_inside(ctx, w, h)
    inside_path(ctx, top=SURFACE_Y)
    set_colour(ctx, body)
    ctx.fill()
    # the surface, lighter (milk gets a grey edge so it still shows)
    half = glass_side_x(SURFACE_Y, 1) - w / 2 - 6
    ellipse(ctx, w / 2, SURFACE_Y, half, 8)
    surface = lighter(body, 0.35) if colour != "white" else (250, 250, 250)
    set_colour(ctx, surface)
    ctx.fill_preserve()
    set_colour(ctx, darker(body, 0.25) if colour != "white" else (190, 190, 196))
    ctx.set_line_width(3)
    ctx.stroke()
    # fizz rising inside
    fizz = lighter(body, 0.5) if colour not in ("white", "yellow") else darker(body, 0.12)
    for (x, y, r) in ((w / 2 + 22, 120, 6), (w / 2 + 30, 92, 4.5), (w / 2 + 18, 70, 3.5),
                      (w / 2 - 20, 140, 4), (w / 2 - 10, 104, 3)):
        circle(ctx, x, y, r)
        set_colour(ctx, fizz)
        ctx.fill()


add_frame(ATLAS, "s168cupA.png", GLASS_W, GLASS_H, glass)
add_frame(ATLAS, "s168cupC.png", GLASS_W, GLASS_H, glass_inside)
for n, colour in DRINK_COLOURS.items():
    add_frame(ATLAS, f"s168cupB{n:04d}.png", GLASS_W, GLASS_H, drink, colour=colour)


# ---- the nozzles and the pipe ----------------------------------------------------------------

PORT_W, PORT_H = 80, 90
COLLAR = 30            # the collar's top lies this far above the nozzle's centre
TUBE = (120, 200, 235)
TUBE_LINE = 22


def nozzle(ctx, w, h, puff):
    cx, top = w / 2, h / 2 - COLLAR
    swell = 1.25 if puff else 1.0
    # the bell
    bw = 26 * swell
    ctx.new_path()
    ctx.move_to(cx - 11, top + 24)
    ctx.curve_to(cx - 12, top + 40, cx - bw, top + 46, cx - bw, top + 58 * (1 + 0.1 * puff))
    ctx.line_to(cx + bw, top + 58 * (1 + 0.1 * puff))
    ctx.curve_to(cx + bw, top + 46, cx + 12, top + 40, cx + 11, top + 24)
    ctx.close_path()
    paint(ctx, (255, 196, 60), line=5)
    ellipse(ctx, cx, top + 58 * (1 + 0.1 * puff), bw, 6)
    paint(ctx, (200, 120, 30), line=4)
    # the collar
    rounded_rect(ctx, cx - 15, top, 30, 26, 6)
    paint(ctx, (255, 120, 80), line=5)
    ctx.new_path()
    ctx.move_to(cx - 8, top + 6)
    ctx.line_to(cx - 8, top + 18)
    set_colour(ctx, (255, 255, 255), 0.8)
    ctx.set_line_width(4)
    ctx.stroke()
    if puff:
        for (dx, dy, r) in ((-14, 78, 7), (2, 82, 9), (16, 77, 6)):
            circle(ctx, cx + dx, top + dy, r)
            paint(ctx, (255, 255, 255), line=3)


add_frame(ATLAS, "s168port1.png", PORT_W, PORT_H, nozzle, puff=0)
add_frame(ATLAS, "s168port2.png", PORT_W, PORT_H, nozzle, puff=1)


def axis(rotation):
    """The nozzle's up direction in design points after a clockwise turn."""
    a = math.radians(rotation)
    return (math.sin(a), math.cos(a))


def to_pipe(p):
    w, h = PIPE_SIZE
    return (w / 2 + p[0] - PIPE_POINT[0], h / 2 - (p[1] - PIPE_POINT[1]))


MANIFOLD_Y = 640


def pipe_paths():
    """Each tube as a cubic Bezier in design points: (start, control 1, control 2, end)."""
    paths = []
    # lion's mouth -> up into the blowing mouthpiece's bell
    bell = (BLOWING[0], BLOWING[1] - 20)
    paths.append((LION_MOUTH, (LION_MOUTH[0] + 60, LION_MOUTH[1]), (bell[0], bell[1] - 90), bell))
    # out of its collar and along the top
    collar = (BLOWING[0], BLOWING[1] + COLLAR - 4)
    right = max(p[0] for p, _ in MOUTHPIECES.values()) + 40
    paths.append((collar, (collar[0], MANIFOLD_Y), (collar[0] + 20, MANIFOLD_Y), (collar[0] + 40, MANIFOLD_Y)))
    paths.append(((collar[0] + 40, MANIFOLD_Y), (collar[0] + 200, MANIFOLD_Y),
                  (right - 200, MANIFOLD_Y), (right, MANIFOLD_Y)))
    for k, (p, rot) in sorted(MOUTHPIECES.items()):
        ux, uy = axis(rot)
        end = (p[0] + ux * (COLLAR - 4), p[1] + uy * (COLLAR - 4))
        reach = 60 if k <= 3 else 110
        c2 = (end[0] + ux * reach, end[1] + uy * reach)
        start = (c2[0], MANIFOLD_Y)
        paths.append((start, (start[0], MANIFOLD_Y - 30), c2, end))
    return paths


def pipe(ctx, w, h):
    paths = pipe_paths()

    def trace(path):
        (a, b, c, d) = [to_pipe(p) for p in path]
        ctx.new_path()
        ctx.move_to(*a)
        ctx.curve_to(*b, *c, *d)

    # every outline first, so joints melt together
    for path in paths:
        trace(path)
        set_colour(ctx, INK)
        ctx.set_line_width(TUBE_LINE + 10)
        ctx.stroke()
    for path in paths:
        trace(path)
        set_colour(ctx, TUBE)
        ctx.set_line_width(TUBE_LINE)
        ctx.stroke()
    for path in paths:
        trace(path)
        set_colour(ctx, (230, 248, 255))
        ctx.set_line_width(5)
        ctx.save()
        ctx.translate(-4, -4)
        ctx.stroke()
        ctx.restore()
    # the ribbed bends of a bendy straw near each nozzle
    ctx.set_line_width(3)
    for path in paths[3:]:
        a, b, c, d = [to_pipe(p) for p in path]
        for t in (0.72, 0.78, 0.84):
            x = (1 - t) ** 3 * a[0] + 3 * (1 - t) ** 2 * t * b[0] + 3 * (1 - t) * t * t * c[0] + t ** 3 * d[0]
            y = (1 - t) ** 3 * a[1] + 3 * (1 - t) ** 2 * t * b[1] + 3 * (1 - t) * t * t * c[1] + t ** 3 * d[1]
            circle(ctx, x, y, TUBE_LINE / 2 - 2)
            set_colour(ctx, darker(TUBE, 0.2))
            ctx.stroke()
    # the end in the lion's mouth
    mx, my = to_pipe(LION_MOUTH)
    rounded_rect(ctx, mx - 10, my - 15, 22, 30, 6)
    paint(ctx, (255, 120, 80), line=5)


add_frame(ATLAS, "s168pipe.png", PIPE_SIZE[0], PIPE_SIZE[1], pipe)


# ---- the lion ------------------------------------------------------------------------------

FUR, FUR_DARK, MANE, MANE_DARK, CREAM = (250, 196, 80), (226, 160, 50), (232, 122, 40), \
    (200, 92, 30), (255, 236, 196)


def to_lion(dx, dy):
    """A point given from the lion's node position (design offsets, y up) in the frame."""
    return (LION_SIZE[0] / 2 + dx, LION_SIZE[1] / 2 - dy)


def lion(ctx, w, h, walk=0, puff=0.0, blow=0.0, talk=None, wave=0.0, blink=False):
    """walk: 0 standing, 1..3 the steps; puff 0..1 how full the cheeks are; blow 0..1 air out;
    talk: mouth opening while speaking (None: lips on the tube); wave 0..1 the paw raised."""
    bob = (0, 5, 0, 5)[walk] if walk else 0
    # tail, behind everything
    tx, ty = to_lion(-62, -150 + bob)
    ctx.new_path()
    ctx.move_to(tx, ty)
    ctx.curve_to(tx - 40, ty + 10, tx - 50, ty - 40, tx - 38, ty - 70)
    set_colour(ctx, INK)
    ctx.set_line_width(14)
    ctx.stroke_preserve()
    set_colour(ctx, FUR)
    ctx.set_line_width(7)
    ctx.stroke()
    tip = (tx - 38, ty - 70)
    circle(ctx, tip[0], tip[1], 12)
    paint(ctx, MANE, line=5)
    # legs (alternate while walking)
    swing = {0: 0, 1: 12, 2: 0, 3: -12}[walk]
    for side, s in ((-1, swing), (1, -swing)):
        hx, hy = to_lion(-10 + side * 24, -150 + bob)
        fx, fy = to_lion(-10 + side * 24 + s, -190)
        ctx.new_path()
        ctx.move_to(hx, hy)
        ctx.line_to(fx, fy - 10)
        set_colour(ctx, INK)
        ctx.set_line_width(34)
        ctx.stroke_preserve()
        set_colour(ctx, FUR)
        ctx.set_line_width(24)
        ctx.stroke()
        ellipse(ctx, fx + 6, fy - 6, 21, 12)
        paint(ctx, FUR_DARK, line=5)
    # body
    bx, by = to_lion(-10, -108 + bob)
    ellipse(ctx, bx, by, 50, 62)
    paint(ctx, FUR, line=6)
    ellipse(ctx, bx + 8, by + 8, 30, 40)
    paint(ctx, CREAM, line=0)
    # the far arm, at the side
    ax, ay = to_lion(-48, -70 + bob)
    ctx.new_path()
    ctx.move_to(ax, ay)
    ctx.line_to(ax - 8, ay + 52)
    set_colour(ctx, INK)
    ctx.set_line_width(28)
    ctx.stroke_preserve()
    set_colour(ctx, FUR)
    ctx.set_line_width(18)
    ctx.stroke()
    # head: the mane, ears, face and a muzzle turned to the right
    hx, hy = to_lion(22, 8 + bob)
    pts = []
    for i in range(32):
        a = 2 * math.pi * i / 32
        r = 72 if i % 2 == 0 else 60
        pts.append((hx + r * math.cos(a), hy + r * math.sin(a) * 0.95))
    smooth_closed(ctx, pts, 0.7)
    paint(ctx, MANE, line=6)
    smooth_closed(ctx, [(hx + 54 * math.cos(2 * math.pi * i / 16), hy + 52 * math.sin(2 * math.pi * i / 16))
                        for i in range(16)], 0.6)
    paint(ctx, MANE_DARK, line=0)
    for ex in (-30, 30):
        circle(ctx, hx + ex, hy - 40, 13)
        paint(ctx, FUR, line=5)
        circle(ctx, hx + ex, hy - 40, 6)
        paint(ctx, (255, 170, 170), line=0)
    circle(ctx, hx, hy, 46)
    paint(ctx, FUR, line=6)
    # eyes look right (towards the glasses); squeezed while blowing hard
    squeeze = 0.55 if blow > 0.3 else 0.0
    for ex in (-6, 22):
        eye(ctx, hx + ex, hy - 14, 11, look=(0.6, 0.1), blink=1.0 if blink else squeeze)
    # cheeks swell while the lion fills up with air
    pr = 12 + 14 * puff
    for ex in (-24, 40):
        circle(ctx, hx + ex, hy + 16, pr)
        paint(ctx, lighter(FUR, 0.25) if puff > 0.1 else FUR, line=4 if puff > 0.1 else 0)
    cheeks(ctx, hx - 24, hx + 40, hy + 16, 7 + 4 * puff)
    # muzzle
    mx, my = hx + 26, hy + 16
    ellipse(ctx, mx, my, 26, 18)
    paint(ctx, CREAM, line=5)
    # nose
    polygon(ctx, [(mx - 2, my - 16), (mx + 14, my - 16), (mx + 6, my - 6)])
    paint(ctx, (120, 60, 50), line=3)
    if talk is None:
        # lips pursed round the tube's end
        circle(ctx, mx + 22, my + 5, 7 + 2 * blow)
        paint(ctx, (170, 70, 70), line=4)
    else:
        smile(ctx, mx + 2, my + 8, 30, open_=talk, line=3.5)
    # air lines while blowing out
    if blow > 0.3:
        for i, (dx, dy) in enumerate(((-70, -20), (-74, 0), (-70, 20))):
            x0, y0 = hx + dx, hy + dy
            ctx.new_path()
            ctx.move_to(x0, y0)
            ctx.line_to(x0 - 14 * blow, y0 + (i - 1) * 3)
            set_colour(ctx, INK)
            ctx.set_line_width(3)
            ctx.stroke()
    # the near arm: holds the tube while blowing, waves goodbye at the end
    sx, sy = to_lion(20, -62 + bob)
    if talk is None:
        px, py = to_lion(78, -26 + bob)
    else:
        lift = wave
        px, py = to_lion(40 + 30 * lift, -112 + 150 * lift + bob)
    ctx.new_path()
    ctx.move_to(sx, sy)
    ctx.line_to(px, py)
    set_colour(ctx, INK)
    ctx.set_line_width(28)
    ctx.stroke_preserve()
    set_colour(ctx, FUR)
    ctx.set_line_width(18)
    ctx.stroke()
    circle(ctx, px, py, 15)
    paint(ctx, FUR_DARK, line=5)


for n, step in ((1, 1), (2, 2), (3, 3)):
    add_frame(ATLAS, f"s168Lion{n:04d}.png", *LION_SIZE, lion, walk=step)
# blow: frames 4..9 fill the cheeks, 10..14 let the air out
for n in range(4, 15):
    if n <= 9:
        puff, blow = (n - 3) / 6, 0.0
    else:
        puff, blow = 1 - (n - 9) / 5, 1 - (n - 10) / 6
    add_frame(ATLAS, f"s168Lion{n:04d}.png", *LION_SIZE, lion, puff=puff, blow=blow)
# talk: the mouth opens and closes; 16..21 wave goodbye
TALK = [0.2, 0.6, 0.9, 0.4, 0.1, 0.7, 1.0, 0.5, 0.2, 0.8, 0.35, 0.9, 0.5, 0.15, 0.75,
        0.6, 0.3, 0.8, 0.4, 0.6, 0.1]
for n in range(1, 22):
    wave = 0.0 if n < 16 else (0.6, 1.0, 0.8, 1.0, 0.8, 1.0)[n - 16]
    add_frame(ATLAS, f"s168LionB{n:04d}.png", *LION_SIZE, lion, talk=TALK[n - 1], wave=wave,
              blink=(n == 6))


# ---- bubbles -------------------------------------------------------------------------------

BUBBLE = 110
WOBBLE = {3: [(1.0, 1.0), (1.06, 0.94), (0.95, 1.05)],
          5: [(1.0, 1.0), (1.05, 0.95), (1.08, 0.92), (1.0, 1.0), (0.94, 1.06)]}


def shape_path(ctx, letter, s):
    """The outline of a bubble of letter `letter`, about 2s across, centred on (0, 0)."""
    if letter == "O":
        circle(ctx, 0, 0, s)
    elif letter == "A":                         # a bear's head
        circle(ctx, -s * 0.62, -s * 0.62, s * 0.36)
        circle(ctx, s * 0.62, -s * 0.62, s * 0.36)
        circle(ctx, 0, s * 0.08, s * 0.88)
    elif letter == "B":
        heart(ctx, 0, s * 0.05, s * 0.95)
    elif letter == "C":                         # a flower
        for i in range(5):
            a = math.radians(-90 + i * 72)
            circle(ctx, s * 0.52 * math.cos(a), s * 0.52 * math.sin(a), s * 0.46)
        circle(ctx, 0, 0, s * 0.5)
    elif letter == "D":                         # a four-leaf clover
        for i in range(4):
            a = math.radians(45 + i * 90)
            heart_leaf(ctx, a, s)
    elif letter == "E":                         # a bunny's head
        ellipse(ctx, -s * 0.32, -s * 0.72, s * 0.2, s * 0.42)
        ellipse(ctx, s * 0.32, -s * 0.72, s * 0.2, s * 0.42)
        circle(ctx, 0, s * 0.2, s * 0.75)
    elif letter == "F":
        rounded_star(ctx, 0, s * 0.08, s * 1.05, s * 0.5)
    elif letter == "G":                         # a fish
        ellipse(ctx, -s * 0.15, 0, s * 0.78, s * 0.6)
        ctx.new_sub_path()
        ctx.move_to(s * 0.45, 0)
        ctx.line_to(s * 1.0, -s * 0.5)
        ctx.line_to(s * 1.0, s * 0.5)
        ctx.close_path()
    elif letter == "H":
        drop(ctx, 0, s * 0.05, s * 0.95)
    else:
        raise ValueError(letter)


def heart_leaf(ctx, a, s):
    ctx.save()
    ctx.rotate(a + math.pi / 2)
    heart(ctx, 0, -s * 0.48, s * 0.5)
    ctx.restore()


def bubble_body(ctx, w, h, letter, frame):
    sx, sy = WOBBLE[5 if letter == "O" else 3][frame - 1]
    ctx.save()
    ctx.translate(w / 2, h / 2)
    ctx.scale(sx, sy)
    # Overlapping pieces make one shape: stroke every piece, then clear the inside of the
    # union, so only the outside of the outline is left (an ink line round a white rim).
    ctx.set_fill_rule(cairo.FILL_RULE_WINDING)
    shape_path(ctx, letter, 38)
    set_colour(ctx, INK)
    ctx.set_line_width(18)
    ctx.stroke_preserve()
    set_colour(ctx, (255, 255, 255))
    ctx.set_line_width(9)
    ctx.stroke_preserve()
    ctx.set_operator(cairo.OPERATOR_CLEAR)
    ctx.fill_preserve()
    ctx.set_operator(cairo.OPERATOR_OVER)
    set_colour(ctx, (255, 255, 255), 0.6)
    ctx.fill()
    if letter == "A":                           # the bear's snout and eyes
        ellipse(ctx, 0, 16, 12, 9)
        set_colour(ctx, (255, 255, 255))
        ctx.fill()
        for ex in (-13, 13):
            circle(ctx, ex, -2, 4)
            set_colour(ctx, INK)
            ctx.fill()
    if letter in ("E", "G"):                    # bunny's and fish's eye
        circle(ctx, -20 if letter == "G" else -10, 0, 4.5)
        set_colour(ctx, INK)
        ctx.fill()
        if letter == "E":
            circle(ctx, 10, 0, 4.5)
            ctx.fill()
    ctx.restore()


def bubble_shine(ctx, w, h, letter, frame):
    count = 5 if letter == "O" else 3
    sx, sy = WOBBLE[count][frame - 1]
    turn = math.radians(8 * math.sin(2 * math.pi * (frame - 1) / count))
    ctx.save()
    ctx.translate(w / 2, h / 2)
    ctx.scale(sx, sy)
    ctx.rotate(turn)
    ctx.new_path()
    ctx.arc(0, 0, 26, math.radians(200), math.radians(255))
    set_colour(ctx, (255, 255, 255), 0.95)
    ctx.set_line_width(7)
    ctx.stroke()
    circle(ctx, 14, -22, 4)
    ctx.fill()
    ctx.restore()


for letter in "ABCDEFGHO":
    count = 5 if letter == "O" else 3
    for f in range(1, count + 1):
        add_frame(ATLAS, f"s168soak{letter}1{f:04d}.png", BUBBLE, BUBBLE, bubble_body, letter=letter, frame=f)
        add_frame(ATLAS, f"s168soak{letter}2{f:04d}.png", BUBBLE, BUBBLE, bubble_shine, letter=letter, frame=f)


def bubble_pop(ctx, w, h):
    cx, cy = w / 2, h / 2
    for i in range(8):
        a = math.radians(i * 45 + 22)
        ctx.save()
        ctx.translate(cx + 40 * math.cos(a), cy + 40 * math.sin(a))
        ctx.rotate(a + math.pi / 2)
        drop(ctx, 0, 0, 10)
        ctx.restore()
        paint(ctx, (255, 255, 255), line=4)
    rounded_star(ctx, cx, cy, 26, 14, points=8, rot=0)
    set_colour(ctx, (255, 255, 255), 0.7)
    ctx.fill_preserve()
    set_colour(ctx, INK)
    ctx.set_line_width(4)
    ctx.stroke()


add_frame(ATLAS, "s168bubbleBao.png", BUBBLE, BUBBLE, bubble_pop)


# ---- the confetti of the finale ----------------------------------------------------------

def confetti(ctx, w, h):
    rounded_star(ctx, w / 2, h / 2 + 1, w / 2 - 2, w / 4 - 1)
    set_colour(ctx, (255, 255, 255))
    ctx.fill()


add_file("s168particle.png", 32, 32, confetti)
