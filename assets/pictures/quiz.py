"""The word quiz: landscape, ground strips, signs, objects, written words, buttons, stars, win screen.

Atlases:
- "DuzedaRevi2/res/game_model/Zoz_UdOr/images/zoz_UdOr": the sign i13_paizi_0000.png and its
  break-up i13_paizi_0001..0006.png (all 400 x 420: the board fills the upper half, the lower
  half is empty so the sign's centre is the board's bottom edge), the stick i13_paizigun.png.
- "DuzedaRevi2/res/game_model/Zoz_UdOr/images/bg_List": the ground strips i13_bg_1..3.png,
  1140 wide, drawn at 1280 / 1140 from the bottom of the screen. Their top edges dip under
  the slots of the row behind them, so every board stands clear of the ground in front.
- "DuzedaRevi2/res/pub_element/L1U2/images/pub_l1_unit2": the unit's objects, written words
  and the word board (names in WORDS; the data file names the same frames).
- "DuzedaRevi2/res/PublicImage/pub_pics1": the word games' shared twinkle.
Files: the sky, the sound button and speaker, stars, back button, logos, the cross, the
double-decker bus, and the win screen's pictures under winGame/.
"""
import math

import cairo

from fwcontent.draw import (INK, circle, cloud, darker, ellipse, eye, lighter, paint, polygon,
                            rounded_rect, rounded_star, set_colour, smile, sparkle, star, text,
                            cheeks)
from fwcontent.registry import add_file, add_frame

from lib import art

MODEL = "DuzedaRevi2/res/game_model/Zoz_UdOr/images/"
UNIT = "DuzedaRevi2/res/pub_element/L1U2/images/"
SIGNS = MODEL + "zoz_UdOr"
GROUND = MODEL + "bg_List"
UNIT_ATLAS = UNIT + "pub_l1_unit2"

W, H = 1280, 768
GROUND_SCALE = 1280 / 1140

SIGN_W, SIGN_H = 400, 420
PANEL = (22, 12, 356, 188)        # x, y, w, h of the board (cairo, y down)
WOOD = (214, 150, 86)
CREAM = (252, 243, 214)


# --- the landscape ----------------------------------------------------------------------

def sky(ctx, w, h):
    g = cairo.LinearGradient(0, 0, 0, h)
    g.add_color_stop_rgb(0, 0.42, 0.74, 0.98)
    g.add_color_stop_rgb(0.6, 0.78, 0.92, 1.0)
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(g)
    ctx.fill()
    # the sun, top right, away from the stars and the word board
    for i in range(12):
        a = math.radians(i * 30)
        polygon(ctx, [(1190 + 62 * math.cos(a - 0.16), 95 + 62 * math.sin(a - 0.16)),
                      (1190 + 96 * math.cos(a), 95 + 96 * math.sin(a)),
                      (1190 + 62 * math.cos(a + 0.16), 95 + 62 * math.sin(a + 0.16))])
        paint(ctx, (255, 226, 110), line=3)
    circle(ctx, 1190, 95, 56)
    paint(ctx, (255, 206, 50), line=5)
    art.simple_face(ctx, 1190, 100, 46, mood="joy")
    for (x, y, s) in ((140, 230, 0.8), (520, 215, 0.6), (800, 250, 0.75), (1050, 220, 0.55)):
        cloud(ctx, x, y, 230 * s, 110 * s)
        paint(ctx, (255, 255, 255), line=5)
    # far blue hills and a row of round trees behind the ground strips
    ctx.new_path()
    ctx.move_to(0, h)
    for x in range(0, w + 1, 20):
        ctx.line_to(x, 330 + 28 * math.sin(x / 150.0) + 14 * math.sin(x / 61.0 + 1))
    ctx.line_to(w, h)
    ctx.close_path()
    paint(ctx, (150, 196, 232), line=4)
    for i in range(11):
        x = 60 + i * 118
        y = 360 + 10 * math.sin(i * 1.7)
        rounded_rect(ctx, x - 6, y, 12, 40, 4)
        paint(ctx, (150, 100, 60), line=4)
        circle(ctx, x, y - 8, 30)
        paint(ctx, (96, 178, 96), line=4)


def edge(points, x):
    """Height of a ground strip's top edge at design x: cosine steps between the points."""
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        if x0 <= x <= x1:
            t = (x - x0) / (x1 - x0)
            return y0 + (y1 - y0) * (1 - math.cos(math.pi * t)) / 2
    return points[-1][1] if x > points[-1][0] else points[0][1]


# Top edges in design points (x, height above the screen's bottom). The boards of the row
# behind a strip stand above its dips: top row from 390 at x 48..264, 532..748, 1030..1246;
# middle row from 263 at x 287..503, 777..993; bottom row from 121 under the top row's x.
EDGES = {
    3: [(-40, 350), (46, 335), (156, 326), (266, 335), (395, 405), (530, 335), (640, 326),
        (750, 335), (885, 405), (1028, 335), (1138, 326), (1248, 335), (1330, 345)],
    2: [(-40, 300), (156, 292), (287, 226), (395, 212), (503, 226), (640, 292), (777, 226),
        (885, 212), (993, 226), (1138, 292), (1330, 300)],
    1: [(-40, 96), (46, 94), (156, 86), (264, 94), (395, 168), (532, 94), (640, 86), (748, 94),
        (885, 168), (1030, 94), (1138, 86), (1246, 94), (1330, 100)],
}
GROUND_COLOURS = {3: (170, 222, 110), 2: (124, 200, 84), 1: (88, 172, 64)}


def ground(ctx, w, h, strip):
    pts = EDGES[strip]
    colour = GROUND_COLOURS[strip]

    def fx(X):
        return (X - 640) / GROUND_SCALE + w / 2

    def fy(Y):
        return h - Y / GROUND_SCALE

    top = [(fx(X), fy(edge(pts, X))) for X in range(-40, 1341, 8)]
    ctx.new_path()
    ctx.move_to(top[0][0], h + 10)
    for p in top:
        ctx.line_to(*p)
    ctx.line_to(top[-1][0], h + 10)
    ctx.close_path()
    set_colour(ctx, colour)
    ctx.fill()
    # a darker band of grass under the edge, then the outline along the edge only
    ctx.new_path()
    for i, (x, y) in enumerate(top):
        (ctx.move_to if i == 0 else ctx.line_to)(x, y + 16)
    set_colour(ctx, darker(colour, 0.12))
    ctx.set_line_width(12)
    ctx.stroke()
    ctx.new_path()
    for i, p in enumerate(top):
        (ctx.move_to if i == 0 else ctx.line_to)(*p)
    set_colour(ctx, INK)
    ctx.set_line_width(5)
    ctx.stroke()
    # grass tufts and flowers along the slope, below the edge
    cols = [(255, 120, 150), (255, 255, 255), (255, 210, 60), (170, 130, 255)]
    for i in range(18):
        X = 30 + i * 72 + (strip * 23) % 40
        x, y = fx(X), fy(edge(pts, X)) + 34 + (i * 37 + strip * 11) % 24
        if y > h - 12:
            continue
        if i % 3 == 0:
            for k in range(5):
                a = math.radians(k * 72 - 90)
                circle(ctx, x + 8 * math.cos(a), y + 8 * math.sin(a), 6)
            paint(ctx, cols[(i + strip) % 4], line=2.5)
            circle(ctx, x, y, 4.5)
            paint(ctx, (255, 214, 60), line=2)
        else:
            ctx.new_path()
            for dx in (-8, 0, 8):
                ctx.move_to(x + dx * 0.5, y + 8)
                ctx.line_to(x + dx, y - 6)
            set_colour(ctx, darker(colour, 0.3))
            ctx.set_line_width(3)
            ctx.stroke()


# --- the sign -----------------------------------------------------------------------------

def board(ctx):
    x, y, w, h = PANEL
    ctx.save()
    ctx.translate(0, 6)
    rounded_rect(ctx, x, y, w, h, 22)
    set_colour(ctx, (0, 0, 0), 0.18)
    ctx.fill()
    ctx.restore()
    rounded_rect(ctx, x, y, w, h, 22)
    paint(ctx, WOOD, line=6)
    # plank seams and grain on the frame
    for k in (1, 2):
        yy = y + h * k / 3
        ctx.move_to(x + 4, yy)
        ctx.line_to(x + 16, yy)
        ctx.move_to(x + w - 16, yy)
        ctx.line_to(x + w - 4, yy)
    set_colour(ctx, darker(WOOD, 0.25))
    ctx.set_line_width(3)
    ctx.stroke()
    rounded_rect(ctx, x + 18, y + 16, w - 36, h - 32, 14)
    paint(ctx, CREAM, line=4)
    for (nx, ny) in ((x + 10, y + 10), (x + w - 10, y + 10), (x + 10, y + h - 10),
                     (x + w - 10, y + h - 10)):
        circle(ctx, nx, ny, 4.5)
        paint(ctx, (150, 150, 160), line=2)


def sign(ctx, w, h):
    board(ctx)


# The break-up: the board splits along a zig-zag crack into four pieces that fly apart,
# turn and fade, with twinkles where it broke.
CRACK_X = [(200, 8), (186, 60), (212, 110), (190, 160), (206, 206)]
CRACK_Y = [(16, 104), (110, 96), (200, 112), (290, 98), (386, 106)]


def piece_paths(ctx, which):
    xs = CRACK_X
    ys = CRACK_Y
    left = which in (0, 2)
    top = which in (0, 1)
    ctx.new_path()
    # a quadrant bounded by the vertical crack, the horizontal crack and the picture's edge
    if top:
        hpts = ys
        vpts = [p for p in xs if p[1] <= 110]
        ymin = -20
        ctx.move_to(-20 if left else 420, ymin)
        ctx.line_to(vpts[0][0], ymin)
        for p in vpts:
            ctx.line_to(*p)
        seg = [p for p in hpts if (p[0] <= 200 if left else p[0] >= 200)]
        for p in (reversed(seg) if left else seg):
            ctx.line_to(*p)
        ctx.line_to(-20 if left else 420, seg[0][1] if left else seg[-1][1])
    else:
        vpts = [p for p in xs if p[1] >= 110]
        ymax = 440
        ctx.move_to(-20 if left else 420, ymax)
        ctx.line_to(vpts[-1][0], ymax)
        for p in reversed(vpts):
            ctx.line_to(*p)
        seg = [p for p in ys if (p[0] <= 200 if left else p[0] >= 200)]
        for p in (reversed(seg) if left else seg):
            ctx.line_to(*p)
        ctx.line_to(-20 if left else 420, seg[0][1] if left else seg[-1][1])
    ctx.close_path()


def broken_sign(ctx, w, h, step):
    t = step / 6.0
    cx, cy = 200, 106
    dirs = [(-1, -0.8), (1, -0.8), (-1, 0.9), (1, 0.9)]
    for which, (dx, dy) in enumerate(dirs):
        ctx.save()
        ox, oy = dx * 70 * t, dy * 60 * t + 90 * t * t
        ctx.translate(cx + ox, cy + oy)
        ctx.rotate(math.radians(dx * 28 * t * (1 if dy < 0 else -1)))
        ctx.translate(-cx, -cy)
        piece_paths(ctx, which)
        ctx.clip()
        ctx.push_group()
        board(ctx)
        ctx.pop_group_to_source()
        ctx.paint_with_alpha(max(0.0, 1 - t * 0.85))
        ctx.restore()
    # the crack lines while the pieces are still close, then twinkles
    if step <= 2:
        ctx.new_path()
        for i, p in enumerate(CRACK_X):
            (ctx.move_to if i == 0 else ctx.line_to)(*p)
        for i, p in enumerate(CRACK_Y):
            (ctx.move_to if i == 0 else ctx.line_to)(*p)
        set_colour(ctx, INK, 1 - t * 2)
        ctx.set_line_width(5)
        ctx.stroke()
    for k in range(6):
        a = math.radians(k * 60 + 20)
        r = 40 + 150 * t
        s = 20 * math.sin(math.pi * t) + 4
        sparkle(ctx, cx + r * math.cos(a), cy + r * 0.6 * math.sin(a), s, line=2.5)


def stick(ctx, w, h):
    polygon(ctx, [(6, 4), (w - 6, 4), (w - 6, h - 26), (w / 2, h - 4), (6, h - 26)])
    paint(ctx, (176, 118, 64), line=5)
    ctx.move_to(w / 2 - 4, 20)
    ctx.line_to(w / 2 - 4, h - 60)
    set_colour(ctx, darker((176, 118, 64), 0.25))
    ctx.set_line_width(3)
    ctx.stroke()


# --- the unit's objects (drawn to fill their pictures; each is drawn on the sign at the
# scale the quiz gives it, so every object shows about 300 x 150 on the board) -----------

def book(ctx, w, h):
    """An open book with lines of text and a red cover."""
    ctx.save()
    ctx.scale(w / 480, h / 250)
    # cover
    polygon(ctx, [(30, 60), (240, 44), (450, 60), (450, 226), (240, 214), (30, 226)])
    paint(ctx, (220, 60, 60), line=7)
    # pages
    for side in (-1, 1):
        ctx.new_path()
        ctx.move_to(240, 36)
        ctx.curve_to(240 + side * 80, 10, 240 + side * 160, 18, 240 + side * 196, 30)
        ctx.line_to(240 + side * 196, 204)
        ctx.curve_to(240 + side * 160, 192, 240 + side * 80, 186, 240, 208)
        ctx.close_path()
        paint(ctx, (255, 255, 250), line=6)
        for k in range(5):
            y0 = 62 + k * 26
            ctx.move_to(240 + side * 30, y0 + 4)
            ctx.line_to(240 + side * (160 - 12 * (k == 4) * 3), y0)
        set_colour(ctx, (150, 170, 210))
        ctx.set_line_width(5)
        ctx.stroke()
    ctx.move_to(240, 36)
    ctx.line_to(240, 208)
    set_colour(ctx, INK)
    ctx.set_line_width(5)
    ctx.stroke()
    ctx.restore()


def pencil_shape(ctx, x0, y0, length, thick, body=(255, 200, 40), tip_left=False):
    """A pencil lying along x from (x0, y0); the point on the right."""
    r = thick / 2
    tip = thick * 1.5
    # eraser and ferrule
    rounded_rect(ctx, x0, y0 - r, thick * 0.9, thick, r * 0.6)
    paint(ctx, (255, 150, 170), line=5)
    ctx.rectangle(x0 + thick * 0.8, y0 - r, thick * 0.6, thick)
    paint(ctx, (190, 196, 210), line=5)
    bx = x0 + thick * 1.4
    bl = length - thick * 1.4 - tip
    ctx.rectangle(bx, y0 - r, bl, thick)
    paint(ctx, body, line=5)
    ctx.move_to(bx, y0)
    ctx.line_to(bx + bl, y0)
    set_colour(ctx, darker(body, 0.2))
    ctx.set_line_width(3)
    ctx.stroke()
    polygon(ctx, [(bx + bl, y0 - r), (bx + bl + tip, y0), (bx + bl, y0 + r)])
    paint(ctx, (246, 206, 150), line=5)
    polygon(ctx, [(bx + bl + tip * 0.62, y0 - r * 0.38), (bx + bl + tip, y0),
                  (bx + bl + tip * 0.62, y0 + r * 0.38)])
    paint(ctx, (60, 60, 70), line=3)


def pencil(ctx, w, h):
    ctx.save()
    ctx.translate(w / 2, h / 2)
    ctx.rotate(math.radians(-14))
    pencil_shape(ctx, -w * 0.46, 0, w * 0.92, h * 0.34)
    ctx.restore()


def ruler(ctx, w, h):
    ctx.save()
    ctx.translate(w / 2, h / 2)
    ctx.rotate(math.radians(-10))
    L, T = w * 0.9, h * 0.42
    rounded_rect(ctx, -L / 2, -T / 2, L, T, 8)
    paint(ctx, (120, 200, 255), line=5)
    for i in range(21):
        x = -L / 2 + 12 + i * (L - 24) / 20
        ln = T * (0.45 if i % 5 == 0 else 0.25)
        ctx.move_to(x, -T / 2 + 3)
        ctx.line_to(x, -T / 2 + 3 + ln)
    set_colour(ctx, INK)
    ctx.set_line_width(2.5)
    ctx.stroke()
    for i, n in enumerate((0, 5, 10, 15, 20)):
        x = -L / 2 + 12 + n * (L - 24) / 20
        text(ctx, str(i), x, T * 0.22, 16, fill=INK, ink=INK, line=0.5)
    ctx.restore()


def scissors(ctx, w, h):
    """Open scissors: two red finger loops on the left, silver blades in a V to the right."""
    ctx.save()
    ctx.scale(w / 270, h / 136)
    px, py = 140, 68
    for tip_y, loop_y, shade in ((22, 104, 0.0), (114, 32, 0.12)):
        # the blade runs from behind the pivot to its tip; the arm from the pivot to a loop
        polygon(ctx, [(px - 14, py + (loop_y - py) * 0.12 - 6), (264, tip_y),
                      (px - 14, py + (loop_y - py) * 0.12 + 8)])
        paint(ctx, darker((214, 220, 230), shade), line=5)
        ctx.move_to(px, py)
        ctx.line_to(76, loop_y)
        set_colour(ctx, INK)
        ctx.set_line_width(22)
        ctx.stroke_preserve()
        set_colour(ctx, (235, 60, 60))
        ctx.set_line_width(12)
        ctx.stroke()
        ellipse(ctx, 52, loop_y, 40, 26)
        paint(ctx, (235, 60, 60), line=5)
        ellipse(ctx, 52, loop_y, 24, 13)
        paint(ctx, (255, 250, 236), line=4)
    circle(ctx, px, py, 9)
    paint(ctx, (150, 150, 160), line=4)
    ctx.restore()


def pencil_case(ctx, w, h):
    """A zipped pouch with a pencil and a crayon peeking out."""
    ctx.save()
    ctx.scale(w / 560, h / 300)
    ctx.save()
    ctx.translate(330, 70)
    ctx.rotate(math.radians(-30))
    pencil_shape(ctx, -40, 0, 210, 34)
    ctx.restore()
    ctx.save()
    ctx.translate(210, 70)
    ctx.rotate(math.radians(-60))
    pencil_shape(ctx, -40, 0, 170, 32, body=(90, 180, 255))
    ctx.restore()
    rounded_rect(ctx, 40, 96, 480, 180, 60)
    paint(ctx, (150, 110, 220), line=7)
    ctx.move_to(70, 132)
    ctx.line_to(490, 132)
    set_colour(ctx, INK)
    ctx.set_line_width(6)
    ctx.stroke()
    for i in range(24):
        x = 80 + i * 17.5
        ctx.move_to(x, 126)
        ctx.line_to(x, 138)
    set_colour(ctx, (240, 240, 250))
    ctx.set_line_width(4)
    ctx.stroke()
    rounded_rect(ctx, 470, 120, 40, 58, 10)
    paint(ctx, (255, 210, 60), line=5)
    star(ctx, 170, 210, 34, 15)
    paint(ctx, (255, 230, 90), line=4)
    circle(ctx, 300, 215, 22)
    paint(ctx, (255, 140, 170), line=4)
    star(ctx, 410, 212, 26, 11)
    paint(ctx, (130, 230, 160), line=4)
    ctx.restore()


def wheel(ctx, x, y, r):
    circle(ctx, x, y, r)
    paint(ctx, (60, 60, 70), line=5)
    circle(ctx, x, y, r * 0.45)
    paint(ctx, (205, 210, 220), line=3)


def double_decker(ctx, w, h):
    """A red two-storey bus seen from the side."""
    ctx.save()
    ctx.scale(w / 330, h / 190)
    rounded_rect(ctx, 10, 10, 310, 150, 22)
    paint(ctx, (230, 50, 50), line=6)
    ctx.move_to(10, 86)
    ctx.line_to(320, 86)
    set_colour(ctx, (255, 220, 90))
    ctx.set_line_width(8)
    ctx.stroke()
    for row_y in (26, 100):
        for i in range(5):
            rounded_rect(ctx, 26 + i * 56, row_y, 44, 38, 6)
            paint(ctx, (170, 225, 255), line=4)
    rounded_rect(ctx, 282, 100, 26, 54, 5)
    paint(ctx, (120, 190, 240), line=4)
    wheel(ctx, 74, 160, 24)
    wheel(ctx, 256, 160, 24)
    ctx.restore()


def subway(ctx, w, h):
    """An underground train coming out of its tunnel."""
    ctx.save()
    ctx.scale(w / 420, h / 210)
    # tunnel mouth
    ctx.new_path()
    ctx.move_to(292, 206)
    ctx.line_to(292, 80)
    ctx.arc(354, 80, 62, math.pi, 2 * math.pi)
    ctx.line_to(416, 206)
    ctx.close_path()
    paint(ctx, (150, 120, 100), line=6)
    ctx.new_path()
    ctx.move_to(308, 206)
    ctx.line_to(308, 84)
    ctx.arc(354, 84, 46, math.pi, 2 * math.pi)
    ctx.line_to(400, 206)
    ctx.close_path()
    paint(ctx, (50, 44, 60), line=4)
    # the train, its back still in the tunnel
    ctx.new_path()
    ctx.move_to(360, 40)
    ctx.line_to(70, 40)
    ctx.curve_to(30, 40, 10, 80, 10, 120)
    ctx.line_to(10, 176)
    ctx.line_to(360, 176)
    ctx.close_path()
    paint(ctx, (70, 170, 240), line=6)
    rounded_rect(ctx, 10, 122, 350, 22, 4)
    paint(ctx, (255, 210, 60), line=4)
    ctx.new_path()
    ctx.move_to(26, 110)
    ctx.curve_to(30, 80, 46, 60, 76, 58)
    ctx.line_to(98, 58)
    ctx.line_to(98, 110)
    ctx.close_path()
    paint(ctx, (200, 240, 255), line=4)
    for i in range(3):
        rounded_rect(ctx, 120 + i * 62, 58, 46, 50, 6)
        paint(ctx, (200, 240, 255), line=4)
    circle(ctx, 26, 156, 8)
    paint(ctx, (255, 250, 180), line=3)
    ctx.rectangle(0, 184, 420, 10)
    paint(ctx, (120, 120, 130), line=4)
    for x in (60, 150, 240, 330):
        wheel(ctx, x, 178, 11)
    ctx.restore()


def car(ctx, w, h):
    """A small round car."""
    ctx.save()
    ctx.scale(w / 270, h / 136)
    ctx.new_path()
    ctx.move_to(14, 100)
    ctx.line_to(14, 74)
    ctx.curve_to(14, 60, 30, 56, 60, 54)
    ctx.line_to(86, 18)
    ctx.curve_to(96, 8, 170, 8, 184, 18)
    ctx.line_to(214, 54)
    ctx.curve_to(250, 58, 258, 66, 258, 84)
    ctx.line_to(258, 100)
    ctx.close_path()
    paint(ctx, (60, 190, 110), line=6)
    polygon(ctx, [(92, 52), (104, 26), (132, 24), (132, 52)])
    paint(ctx, (190, 236, 255), line=4)
    polygon(ctx, [(144, 52), (144, 24), (174, 26), (198, 52)])
    paint(ctx, (190, 236, 255), line=4)
    circle(ctx, 248, 76, 6)
    paint(ctx, (255, 240, 150), line=3)
    wheel(ctx, 70, 104, 24)
    wheel(ctx, 204, 104, 24)
    ctx.restore()


# frame name -> (drawing, width, height); sizes make the object about 300 x 150 on the sign
OBJECTS = {
    "Stationary_book.png": (book, 480, 250),                  # drawn at 0.6
    "Stationary_pencilcase.png": (pencil_case, 560, 300),     # drawn at 0.5
    "Stationary_pencil.png": (pencil, 270, 136),              # the rest at 1.1
    "Stationary_ruler.png": (ruler, 270, 136),
    "Stationary_scissors.png": (scissors, 270, 136),
    "pub_unit12_subway_word.png": (subway, 420, 210),         # drawn at 0.7
    "pub_unit12_double_word.png": (double_decker, 330, 190),  # the quiz shows the file below
    "pub_unit12_car_word.png": (car, 270, 136),
}

# word id -> its written form
WORDS = {
    "book": "book", "bus": "double-decker bus", "car": "car", "pencil": "pencil",
    "pencilcase": "pencil case", "ruler": "ruler", "scissors": "scissors", "subway": "subway",
}

WORD_W, WORD_H = 600, 150
BOARD_W, BOARD_H = 700, 210


def written_word(ctx, w, h, s):
    text(ctx, s, w / 2, h / 2, 96, fill=(52, 64, 150), ink=INK, line=3, halo=(255, 255, 255),
         max_w=w - 40)


def word_board(ctx, w, h):
    ctx.save()
    ctx.translate(0, 8)
    rounded_rect(ctx, 10, 10, w - 20, h - 24, 40)
    set_colour(ctx, (0, 0, 0), 0.2)
    ctx.fill()
    ctx.restore()
    rounded_rect(ctx, 10, 10, w - 20, h - 24, 40)
    paint(ctx, (255, 200, 70), line=8)
    rounded_rect(ctx, 30, 28, w - 60, h - 60, 28)
    paint(ctx, (255, 252, 236), line=5)
    for x in (54, w - 54):
        sparkle(ctx, x, 40, 16, line=3)


# --- buttons, stars, cross, logo ---------------------------------------------------------

def sound_button(ctx, w, h):
    """A tab that slides in from the left edge: round on the right."""
    ctx.new_path()
    ctx.move_to(-10, 8)
    ctx.line_to(w - h / 2, 8)
    ctx.arc(w - h / 2 - 4, h / 2, h / 2 - 8, -math.pi / 2, math.pi / 2)
    ctx.line_to(-10, h - 8)
    ctx.close_path()
    paint(ctx, (255, 150, 50), line=7)
    ctx.new_path()
    ctx.move_to(-10, 22)
    ctx.line_to(w - h / 2, 22)
    ctx.arc(w - h / 2 - 4, h / 2, h / 2 - 22, -math.pi / 2, math.pi / 2)
    ctx.line_to(-10, h - 22)
    ctx.close_path()
    paint(ctx, (255, 200, 90), line=0)


def speaker(ctx, w, h):
    cy = h / 2
    polygon(ctx, [(8, cy - 16), (28, cy - 16), (52, cy - 36), (52, cy + 36), (28, cy + 16),
                  (8, cy + 16)])
    paint(ctx, (255, 255, 255), line=5)
    for k, r in enumerate((20, 34)):
        ctx.new_path()
        ctx.arc(54, cy, r, -0.9, 0.9)
        set_colour(ctx, INK)
        ctx.set_line_width(10)
        ctx.stroke_preserve()
        set_colour(ctx, (255, 255, 255))
        ctx.set_line_width(4)
        ctx.stroke()


def star_picture(ctx, w, h, gold):
    cx, cy = w / 2, h / 2 + 3
    rounded_star(ctx, cx, cy, w * 0.46, w * 0.21)
    paint(ctx, (255, 208, 40) if gold else (196, 200, 210), line=5)
    if gold:
        rounded_star(ctx, cx, cy, w * 0.28, w * 0.13)
        set_colour(ctx, (255, 238, 140))
        ctx.fill()
        ellipse(ctx, cx - 10, cy - 12, 7, 4)
        set_colour(ctx, (255, 255, 255), 0.8)
        ctx.fill()
    else:
        rounded_star(ctx, cx, cy, w * 0.28, w * 0.13)
        set_colour(ctx, (216, 220, 228))
        ctx.fill()


def back_button(ctx, w, h, pressed):
    body = (110, 200, 90) if not pressed else (80, 160, 66)
    circle(ctx, w / 2, h / 2 + 3, w / 2 - 6)
    set_colour(ctx, (0, 0, 0), 0.2)
    ctx.fill()
    circle(ctx, w / 2, h / 2, w / 2 - 6)
    paint(ctx, body, line=6)
    polygon(ctx, [(w * 0.24, h * 0.5), (w * 0.52, h * 0.26), (w * 0.52, h * 0.4),
                  (w * 0.76, h * 0.4), (w * 0.76, h * 0.6), (w * 0.52, h * 0.6),
                  (w * 0.52, h * 0.74)])
    paint(ctx, (255, 255, 255), line=5)


def cross(ctx, w, h):
    ctx.save()
    ctx.translate(w / 2, h / 2)
    for a in (45, -45):
        ctx.save()
        ctx.rotate(math.radians(a))
        rounded_rect(ctx, -w * 0.44, -w * 0.1, w * 0.88, w * 0.2, w * 0.1)
        set_colour(ctx, (255, 255, 255))
        ctx.set_line_width(22)
        ctx.stroke()
        ctx.restore()
    for a in (45, -45):
        ctx.save()
        ctx.rotate(math.radians(a))
        rounded_rect(ctx, -w * 0.44, -w * 0.1, w * 0.88, w * 0.2, w * 0.1)
        paint(ctx, (240, 50, 50), line=7)
        ctx.restore()
    ctx.restore()


def logo(ctx, w, h, white):
    fill = (255, 255, 255) if white else (150, 90, 50)
    text(ctx, "Fennerwick", w / 2, h / 2, 64, fill=fill, ink=INK, line=4, max_w=w - 20)


def twinkle(ctx, w, h):
    sparkle(ctx, w / 2, h / 2, w / 2 - 4, line=3)


# --- the win screen ------------------------------------------------------------------------

def halo(ctx, w, h):
    cx, cy = w / 2, h / 2
    g = cairo.RadialGradient(cx, cy, 40, cx, cy, w / 2)
    g.add_color_stop_rgba(0, 1.0, 0.95, 0.6, 0.95)
    g.add_color_stop_rgba(0.6, 1.0, 0.85, 0.3, 0.5)
    g.add_color_stop_rgba(1, 1.0, 0.8, 0.2, 0.0)
    for i in range(16):
        a0 = math.radians(i * 22.5 - 6)
        a1 = math.radians(i * 22.5 + 6)
        ctx.move_to(cx, cy)
        ctx.arc(cx, cy, w / 2, a0, a1)
        ctx.close_path()
    ctx.set_source(g)
    ctx.fill()
    circle(ctx, cx, cy, w * 0.22)
    g2 = cairo.RadialGradient(cx, cy, 0, cx, cy, w * 0.22)
    g2.add_color_stop_rgba(0, 1, 1, 0.85, 0.8)
    g2.add_color_stop_rgba(1, 1, 0.9, 0.5, 0.0)
    ctx.set_source(g2)
    ctx.fill()


def ribbon(ctx, w, h, label):
    """A red ribbon banner with folded ends, low in the picture: the happy face sits above it."""
    top, band = 70, 150
    for side in (-1, 1):
        x0 = w / 2 + side * (w / 2 - 8)
        x1 = w / 2 + side * (w / 2 - 110)
        polygon(ctx, [(x0, top + 40), (x1, top + 40), (x1, h - 6), (x0, h - 6),
                      (x0 - side * 40, top + 40 + (h - 46 - top) / 2)])
        paint(ctx, (190, 36, 50), line=6)
    rounded_rect(ctx, 80, top, w - 160, band, 26)
    paint(ctx, (236, 60, 70), line=7)
    rounded_rect(ctx, 96, top + 14, w - 192, band - 28, 18)
    set_colour(ctx, (255, 255, 255), 0.25)
    ctx.set_line_width(4)
    ctx.stroke()
    text(ctx, label, w / 2, top + band / 2, 92, fill=(255, 222, 70), ink=INK, line=4,
         max_w=w - 220)


def sweet_face(ctx, w, h, mood):
    """A round sunny face: "try" looks up brave with a small smile, "joy" laughs among stars."""
    # the laughing face stands high in its picture, clear of the banner's words below it
    cx, cy = w / 2, (h / 2 + 6) if mood == "try" else 80
    r = min(w, h) * 0.42 if mood == "try" else 68
    circle(ctx, cx, cy, r)
    paint(ctx, (255, 210, 70), line=7)
    if mood == "joy":
        art.simple_face(ctx, cx, cy, r, mood="joy")
        for (x, y, s) in ((cx - r - 30, cy - r * 0.5, 26), (cx + r + 30, cy - r * 0.5, 26),
                          (cx - r - 10, cy + r * 0.45, 18), (cx + r + 12, cy + r * 0.45, 18)):
            star(ctx, x, y, s, s * 0.45)
            paint(ctx, (255, 236, 90), line=4)
    else:
        for sx in (-1, 1):
            eye(ctx, cx + sx * r * 0.36, cy - r * 0.12, r * 0.17, look=(0, -0.3))
            ctx.move_to(cx + sx * r * 0.18, cy - r * 0.44)
            ctx.line_to(cx + sx * r * 0.52, cy - r * 0.52)
        set_colour(ctx, INK)
        ctx.set_line_width(5)
        ctx.stroke()
        smile(ctx, cx, cy + r * 0.32, r * 0.45, open_=0.0, line=5)
        cheeks(ctx, cx - r * 0.58, cx + r * 0.58, cy + r * 0.15, r * 0.12)
        # a little drop of effort
        from fwcontent.draw import drop
        drop(ctx, cx + r * 0.85, cy - r * 0.55, r * 0.2)
        paint(ctx, (140, 200, 255), line=4)


def plaque(ctx, w, h, label, colour):
    rounded_rect(ctx, 8, 8, w - 16, h - 16, (h - 16) / 2)
    paint(ctx, colour, line=6)
    text(ctx, label, w / 2, h / 2, 62, fill=(255, 255, 255), ink=INK, line=3.5, max_w=w - 70)


def play_again(ctx, w, h):
    ctx.save()
    ctx.translate(0, 6)
    rounded_rect(ctx, 8, 8, w - 16, h - 20, (h - 20) / 2)
    set_colour(ctx, (0, 0, 0), 0.25)
    ctx.fill()
    ctx.restore()
    rounded_rect(ctx, 8, 8, w - 16, h - 20, (h - 20) / 2)
    paint(ctx, (80, 190, 80), line=6)
    cy = (h - 4) / 2
    circle(ctx, w - 62, cy, 32)
    paint(ctx, (255, 255, 255), line=4)
    polygon(ctx, [(w - 72, cy - 16), (w - 46, cy), (w - 72, cy + 16)])
    paint(ctx, (80, 190, 80), line=3)
    text(ctx, "Play again", (w - 104) / 2 + 8, cy, 46, fill=(255, 255, 255), ink=INK, line=3,
         max_w=w - 136)


# --- declarations ------------------------------------------------------------------------

add_file("DuzedaRevi2/images/CreditGame_bg.png", W, H, sky)
for n in (1, 2, 3):
    add_frame(GROUND, f"i13_bg_{n}.png", 1140, {1: 160, 2: 272, 3: 372}[n], ground, strip=n)

add_frame(SIGNS, "i13_paizi_0000.png", SIGN_W, SIGN_H, sign)
for step in range(1, 7):
    add_frame(SIGNS, f"i13_paizi_000{step}.png", SIGN_W, SIGN_H, broken_sign, step=step)
add_frame(SIGNS, "i13_paizigun.png", 40, 300, stick)

for name, (fn, w, h) in OBJECTS.items():
    add_frame(UNIT_ATLAS, name, w, h, fn)
for word, written in WORDS.items():
    add_frame(UNIT_ATLAS, f"l1u2_word_{word}.png", WORD_W, WORD_H, written_word, s=written)
add_frame(UNIT_ATLAS, "l1u2_word_board.png", BOARD_W, BOARD_H, word_board)
add_frame("DuzedaRevi2/res/PublicImage/pub_pics1", "pub_twinkle.png", 64, 64, twinkle)

add_file(MODEL + "doubledeckerbus_word.png", 330, 190, double_decker)
add_file(MODEL + "i8_chazi.png", 220, 220, cross)
add_file("DuzedaRevi2/images/h7_buttonSound.png", 180, 140, sound_button)
add_file("DuzedaRevi2/images/h7_buttonSound2.png", 100, 90, speaker)
add_file("DuzedaRevi2/images/star_1.png", 84, 80, star_picture, gold=False)
add_file("DuzedaRevi2/images/star_2.png", 84, 80, star_picture, gold=True)
add_file("DuzedaRevi2/images/pub_back_1.png", 100, 100, back_button, pressed=False)
add_file("DuzedaRevi2/images/pub_back_2.png", 100, 100, back_button, pressed=True)
add_file("DuzedaRevi2/res/PublicImage/logo_white.png", 320, 100, logo, white=True)
add_file("DuzedaRevi2/res/PublicImage/logo_brown.png", 320, 100, logo, white=False)

add_file("winGame/guang.png", 760, 760, halo)
add_file("winGame/finish.png", 640, 230, ribbon, label="All done!")
add_file("winGame/lian1.png", 220, 200, sweet_face, mood="try")
add_file("winGame/lian2.png", 300, 200, sweet_face, mood="joy")
add_file("winGame/nuli.png", 480, 120, plaque, label="Keep trying!", colour=(90, 160, 240))
add_file("winGame/jixujixing.png", 320, 116, play_again)
