"""Cairo drawing primitives for the game's flat, outlined cartoon style.

Coordinates are pixels of the picture, y down (cairo's).  Colours are
(r, g, b) or (r, g, b, a) tuples of 0..255 bytes, or hex strings "#rrggbb".
"""
import math
import os

import cairo

FONT_FILE = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
FONT_FAMILY = "WenQuanYi Micro Hei"
FONT_PACKAGE = "fonts-wqy-microhei"
# Latin letters with every accent and Cyrillic: the lettering of the other languages
LATIN_FONT = ("DejaVu Sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
              "fonts-dejavu-core")

INK = (46, 34, 40)          # the dark outline colour
LINE = 6                    # default outline width

# The catalogue tints of the game, by colour name; pictures of a colour use them.
TINTS = {
    "blue": (20, 70, 133), "brown": (144, 46, 35), "green": (20, 180, 30),
    "orange": (254, 66, 20), "pink": (255, 85, 88), "yellow": (236, 209, 14),
    "purple": (127, 31, 95), "red": (248, 55, 50), "gray": (178, 178, 178),
    "black": (21, 21, 21), "white": (255, 255, 255),
}
COLOUR_ORDER = ["blue", "brown", "green", "orange", "pink", "yellow", "purple",
                "red", "gray", "black", "white"]
COLOUR_TAGS = {c: 411 + i for i, c in enumerate(COLOUR_ORDER)}


def rgb(c):
    if isinstance(c, str):
        c = c.lstrip("#")
        return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))
    return tuple(c)


def set_colour(ctx, c, alpha=None):
    c = rgb(c)
    a = alpha if alpha is not None else (c[3] / 255.0 if len(c) > 3 else 1.0)
    ctx.set_source_rgba(c[0] / 255.0, c[1] / 255.0, c[2] / 255.0, a)


def mix(a, b, t):
    a, b = rgb(a), rgb(b)
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def lighter(c, t=0.35):
    return mix(c, (255, 255, 255), t)


def darker(c, t=0.35):
    return mix(c, (0, 0, 0), t)


def luminance(c):
    c = rgb(c)
    return (0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]) / 255.0


def new_surface(w, h):
    return cairo.ImageSurface(cairo.FORMAT_ARGB32, int(w), int(h))


def new_context(surface):
    ctx = cairo.Context(surface)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_antialias(cairo.ANTIALIAS_GOOD)
    fo = cairo.FontOptions()
    fo.set_antialias(cairo.ANTIALIAS_GRAY)
    fo.set_hint_style(cairo.HINT_STYLE_NONE)
    fo.set_hint_metrics(cairo.HINT_METRICS_OFF)
    ctx.set_font_options(fo)
    return ctx


def render(pic):
    """Draw a registry Picture onto a new transparent surface and return it."""
    surface = new_surface(pic.w, pic.h)
    ctx = new_context(surface)
    pic.fn(ctx, pic.w, pic.h, **pic.params)
    surface.flush()
    return surface


# --- painting -------------------------------------------------------------

def paint(ctx, fill=None, line=LINE, ink=INK):
    """Fill the current path with `fill` (None: no fill), then outline it."""
    if fill is not None:
        set_colour(ctx, fill)
        if line:
            ctx.fill_preserve()
        else:
            ctx.fill()
            return
    if line:
        set_colour(ctx, ink)
        ctx.set_line_width(line)
        ctx.stroke()
    else:
        ctx.new_path()


def outline_under(ctx, fill, line=LINE, ink=INK):
    """Outline drawn under the fill: the stroke shows only outside the shape."""
    set_colour(ctx, ink)
    ctx.set_line_width(line * 2)
    ctx.stroke_preserve()
    set_colour(ctx, fill)
    ctx.fill()


# --- paths ----------------------------------------------------------------

def ellipse(ctx, cx, cy, rx, ry):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(max(rx, 1e-3), max(ry, 1e-3))
    ctx.new_sub_path()
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()


def circle(ctx, cx, cy, r):
    ctx.new_sub_path()
    ctx.arc(cx, cy, r, 0, 2 * math.pi)


def rounded_rect(ctx, x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 1.5 * math.pi)
    ctx.close_path()


def polygon(ctx, pts):
    ctx.new_sub_path()
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    ctx.close_path()


def smooth_closed(ctx, pts, tension=0.5):
    """A closed Catmull-Rom curve through the points."""
    n = len(pts)
    ctx.new_sub_path()
    ctx.move_to(*pts[0])
    for i in range(n):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[(i + 1) % n], pts[(i + 2) % n]
        c1 = (p1[0] + (p2[0] - p0[0]) * tension / 3, p1[1] + (p2[1] - p0[1]) * tension / 3)
        c2 = (p2[0] - (p3[0] - p1[0]) * tension / 3, p2[1] - (p3[1] - p1[1]) * tension / 3)
        ctx.curve_to(c1[0], c1[1], c2[0], c2[1], p2[0], p2[1])
    ctx.close_path()


def smooth_open(ctx, pts, tension=0.5):
    n = len(pts)
    ctx.move_to(*pts[0])
    for i in range(n - 1):
        p0 = pts[max(i - 1, 0)]
        p1, p2 = pts[i], pts[i + 1]
        p3 = pts[min(i + 2, n - 1)]
        c1 = (p1[0] + (p2[0] - p0[0]) * tension / 3, p1[1] + (p2[1] - p0[1]) * tension / 3)
        c2 = (p2[0] - (p3[0] - p1[0]) * tension / 3, p2[1] - (p3[1] - p1[1]) * tension / 3)
        ctx.curve_to(c1[0], c1[1], c2[0], c2[1], p2[0], p2[1])


def star(ctx, cx, cy, r_out, r_in, points=5, rot=-90):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / points)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    polygon(ctx, pts)


def rounded_star(ctx, cx, cy, r_out, r_in, points=5, rot=-90):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / points)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    smooth_closed(ctx, pts, tension=0.25)


def heart(ctx, cx, cy, s):
    """A heart about 2s wide, centred on (cx, cy)."""
    ctx.new_sub_path()
    ctx.move_to(cx, cy + s * 0.95)
    ctx.curve_to(cx - s * 1.3, cy + s * 0.1, cx - s * 1.1, cy - s * 1.05, cx, cy - s * 0.45)
    ctx.curve_to(cx + s * 1.1, cy - s * 1.05, cx + s * 1.3, cy + s * 0.1, cx, cy + s * 0.95)
    ctx.close_path()


def drop(ctx, cx, cy, s):
    """A water drop about 1.4s wide, 2s high, centred on (cx, cy)."""
    ctx.new_sub_path()
    ctx.move_to(cx, cy - s)
    ctx.curve_to(cx + s * 0.25, cy - s * 0.45, cx + s * 0.75, cy - s * 0.05, cx + s * 0.72, cy + s * 0.38)
    ctx.curve_to(cx + s * 0.7, cy + s * 0.8, cx + s * 0.35, cy + s, cx, cy + s)
    ctx.curve_to(cx - s * 0.35, cy + s, cx - s * 0.7, cy + s * 0.8, cx - s * 0.72, cy + s * 0.38)
    ctx.curve_to(cx - s * 0.75, cy - s * 0.05, cx - s * 0.25, cy - s * 0.45, cx, cy - s)
    ctx.close_path()


def cloud(ctx, cx, cy, w, h, bumps=None):
    """A fluffy cloud exactly filling w x h around (cx, cy): the outline of a union of
    circles (x, y offsets relative to the size, r relative to the height)."""
    if bumps is None:
        bumps = [(-0.3, 0.12, 0.3), (-0.1, -0.12, 0.4), (0.16, -0.18, 0.42),
                 (0.34, 0.06, 0.3), (0.02, 0.16, 0.34)]
    n = 180
    raw = []
    for i in range(n):
        a = 2 * math.pi * i / n
        dx, dy = math.cos(a), math.sin(a)
        best = 0.0
        for (bx, by, br) in bumps:
            ox, oy = bx * w, by * h
            rr = br * h
            # ray from the centre: |t*d - o| = rr
            b = dx * ox + dy * oy
            c = ox * ox + oy * oy - rr * rr
            disc = b * b - c
            if disc >= 0:
                best = max(best, b + math.sqrt(disc))
        raw.append((dx * best, dy * best))
    x0 = min(p[0] for p in raw)
    x1 = max(p[0] for p in raw)
    y0 = min(p[1] for p in raw)
    y1 = max(p[1] for p in raw)
    sx, sy = w / (x1 - x0), h / (y1 - y0)
    pts = [(cx + (p[0] - (x0 + x1) / 2) * sx, cy + (p[1] - (y0 + y1) / 2) * sy) for p in raw]
    polygon(ctx, pts)


# --- text -----------------------------------------------------------------

class typeface:
    """`with typeface(LATIN_FONT):` draws every text inside with that (family, file, package)."""

    def __init__(self, face):
        self.face = face

    def __enter__(self):
        global FONT_FAMILY, FONT_FILE, FONT_PACKAGE
        self.saved = FONT_FAMILY, FONT_FILE, FONT_PACKAGE
        FONT_FAMILY, FONT_FILE, FONT_PACKAGE = self.face

    def __exit__(self, *exc):
        global FONT_FAMILY, FONT_FILE, FONT_PACKAGE
        FONT_FAMILY, FONT_FILE, FONT_PACKAGE = self.saved


def font(ctx, size, bold=True):
    if not os.path.exists(FONT_FILE):
        raise RuntimeError(f"font {FONT_FILE} is missing (install {FONT_PACKAGE})")
    ctx.select_font_face(FONT_FAMILY, cairo.FONT_SLANT_NORMAL,
                         cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)


def text_extent(ctx, s, size, bold=True):
    font(ctx, size, bold)
    return ctx.text_extents(s)


def fit_size(ctx, s, size, max_w, bold=True):
    """The largest size <= size at which s is at most max_w wide."""
    ext = text_extent(ctx, s, size, bold)
    if ext.width > max_w:
        size = size * max_w / ext.width
    return size


def text(ctx, s, cx, cy, size, fill=(255, 255, 255), ink=INK, line=None, halo=None,
         bold=True, max_w=None):
    """Centred text (the ink box centred on cx, cy), outlined, optionally with a white halo."""
    if max_w:
        size = fit_size(ctx, s, size, max_w, bold)
    font(ctx, size, bold)
    ext = ctx.text_extents(s)
    x = cx - ext.width / 2 - ext.x_bearing
    y = cy - ext.height / 2 - ext.y_bearing
    if line is None:
        line = max(2.0, size * 0.12)
    ctx.new_path()
    ctx.move_to(x, y)
    ctx.text_path(s)
    if halo:
        set_colour(ctx, halo)
        ctx.set_line_width(line * 2 + size * 0.16)
        ctx.stroke_preserve()
    set_colour(ctx, ink)
    ctx.set_line_width(line * 2)
    ctx.stroke_preserve()
    set_colour(ctx, fill)
    ctx.fill()
    return size


# --- faces ----------------------------------------------------------------

def eye(ctx, x, y, r, look=(0.0, 0.15), blink=0.0, ink=INK, white=(255, 255, 255), shine=True):
    """A cartoon eye: white ball, dark pupil, highlight.  blink 0 open .. 1 closed."""
    if blink >= 0.85:
        ctx.new_path()
        ctx.move_to(x - r, y)
        ctx.curve_to(x - r * 0.5, y + r * 0.6, x + r * 0.5, y + r * 0.6, x + r, y)
        set_colour(ctx, ink)
        ctx.set_line_width(max(2, r * 0.35))
        ctx.stroke()
        return
    ry = r * (1 - blink)
    ellipse(ctx, x, y, r * 0.85, ry)
    paint(ctx, white, line=max(2, r * 0.25), ink=ink)
    pr = r * 0.5
    ellipse(ctx, x + look[0] * r * 0.35, y + look[1] * ry * 0.5, pr, min(pr, ry * 0.7))
    set_colour(ctx, ink)
    ctx.fill()
    if shine and blink < 0.5:
        circle(ctx, x + look[0] * r * 0.35 - pr * 0.35, y + look[1] * ry * 0.5 - pr * 0.35, pr * 0.33)
        set_colour(ctx, (255, 255, 255))
        ctx.fill()


def smile(ctx, x, y, w, open_=0.0, ink=INK, tongue=(240, 100, 110), line=None):
    """A smile w wide centred on (x, y); open_ 0 (a line) .. 1 (wide open mouth)."""
    line = line or max(2, w * 0.12)
    if open_ <= 0.05:
        ctx.new_path()
        ctx.move_to(x - w / 2, y - w * 0.08)
        ctx.curve_to(x - w * 0.25, y + w * 0.3, x + w * 0.25, y + w * 0.3, x + w / 2, y - w * 0.08)
        set_colour(ctx, ink)
        ctx.set_line_width(line)
        ctx.stroke()
        return
    d = w * 0.55 * open_
    ctx.new_path()
    ctx.move_to(x - w / 2, y - w * 0.1)
    ctx.curve_to(x - w * 0.3, y - w * 0.02, x + w * 0.3, y - w * 0.02, x + w / 2, y - w * 0.1)
    ctx.curve_to(x + w * 0.4, y + d, x - w * 0.4, y + d, x - w / 2, y - w * 0.1)
    ctx.close_path()
    set_colour(ctx, (120, 30, 45))
    ctx.fill_preserve()
    ctx.save()
    ctx.clip_preserve()
    ellipse(ctx, x, y + d * 0.8, w * 0.28, d * 0.45)
    set_colour(ctx, tongue)
    ctx.fill()
    ctx.restore()
    set_colour(ctx, ink)
    ctx.set_line_width(line)
    ctx.stroke()


def frown_o(ctx, x, y, w, h, ink=INK):
    """A small open 'oh!' mouth (fright)."""
    ellipse(ctx, x, y, w / 2, h / 2)
    set_colour(ctx, (120, 30, 45))
    ctx.fill_preserve()
    set_colour(ctx, ink)
    ctx.set_line_width(max(2, w * 0.15))
    ctx.stroke()


def cheeks(ctx, x1, x2, y, r, colour=(255, 130, 140), alpha=0.7):
    for x in (x1, x2):
        ellipse(ctx, x, y, r, r * 0.65)
        set_colour(ctx, colour, alpha)
        ctx.fill()


def sparkle(ctx, cx, cy, r, fill=(255, 240, 120), ink=INK, line=3):
    """A four-pointed twinkle."""
    pts = []
    for i in range(8):
        rr = r if i % 2 == 0 else r * 0.3
        a = math.radians(-90 + i * 45)
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    polygon(ctx, pts)
    paint(ctx, fill, line=line, ink=ink)
