"""Shared cartoon pieces: the paint pot, the colour symbols, simple characters' faces.

Every picture that uses these depends on this file (the generator re-renders them
when it changes).
"""
import math

from fwcontent.draw import (INK, TINTS, circle, cloud, darker, drop, ellipse, eye, heart,
                            lighter, luminance, paint, polygon, rounded_rect, set_colour,
                            smile, smooth_closed, sparkle, star, text, cheeks)

# One symbol per colour, so a child who cannot tell two colours apart can tell the pots apart.
SYMBOLS = {
    "blue": "drop", "brown": "square", "green": "triangle", "orange": "circle",
    "pink": "flower", "yellow": "star", "purple": "diamond", "red": "heart",
    "gray": "cloud", "black": "moon", "white": "snowflake",
}


def symbol(ctx, kind, cx, cy, r, fill=(255, 255, 255), ink=INK, line=3):
    if kind == "drop":
        drop(ctx, cx, cy, r)
    elif kind == "square":
        rounded_rect(ctx, cx - r * 0.8, cy - r * 0.8, r * 1.6, r * 1.6, r * 0.25)
    elif kind == "triangle":
        polygon(ctx, [(cx, cy - r), (cx + r * 0.95, cy + r * 0.75), (cx - r * 0.95, cy + r * 0.75)])
    elif kind == "circle":
        circle(ctx, cx, cy, r * 0.85)
    elif kind == "flower":
        for i in range(5):
            a = math.radians(-90 + i * 72)
            circle(ctx, cx + r * 0.55 * math.cos(a), cy + r * 0.55 * math.sin(a), r * 0.45)
        paint(ctx, fill, line=line, ink=ink)
        circle(ctx, cx, cy, r * 0.35)
        paint(ctx, (255, 220, 80), line=line * 0.7, ink=ink)
        return
    elif kind == "star":
        star(ctx, cx, cy, r, r * 0.45)
    elif kind == "diamond":
        polygon(ctx, [(cx, cy - r), (cx + r * 0.75, cy), (cx, cy + r), (cx - r * 0.75, cy)])
    elif kind == "heart":
        heart(ctx, cx, cy + r * 0.05, r * 0.9)
    elif kind == "cloud":
        cloud(ctx, cx, cy, r * 2.1, r * 1.4)
    elif kind == "moon":
        ctx.new_sub_path()
        ctx.arc(cx, cy, r, math.radians(-70), math.radians(250))
        ctx.arc_negative(cx + r * 0.45, cy - r * 0.25, r * 0.78, math.radians(205), math.radians(-35))
        ctx.close_path()
    elif kind == "snowflake":
        for i in range(3):
            a = math.radians(90 + i * 60)
            dx, dy = r * math.cos(a), r * math.sin(a)
            ctx.move_to(cx - dx, cy - dy)
            ctx.line_to(cx + dx, cy + dy)
        set_colour(ctx, ink)
        ctx.set_line_width(r * 0.42 + line)
        ctx.stroke_preserve()
        set_colour(ctx, fill)
        ctx.set_line_width(r * 0.42 - line * 0.3)
        ctx.stroke()
        return
    else:
        raise ValueError(f"unknown symbol {kind!r}")
    paint(ctx, fill, line=line, ink=ink)


def feature_ink(body):
    """Ink for face lines drawn on a body of this colour (light on very dark bodies)."""
    return (245, 235, 225) if luminance(body) < 0.22 else INK


def paint_pot(ctx, colour, w, h, t=0.0, excited=False, frame=0):
    """A paint pot character.  The pot stands on y = h - 10; t shapes the pose:
    idle: t is the breath (0..1); excited: t is the bounce height (0..1), frame picks the squash."""
    body = TINTS[colour]
    fink = feature_ink(body)
    base = h - 10
    cx = w / 2
    if excited:
        lift = 18 * t
        sq = [(1.08, 0.9), (0.97, 1.05), (0.95, 1.08), (1.0, 1.0)][frame % 4]
    else:
        lift = 0
        sq = (1 - 0.02 * t, 1 + 0.045 * t)
    ctx.save()
    ctx.translate(cx, base - lift)
    ctx.scale(sq[0], sq[1])
    # pot geometry, relative to the bottom centre, y up is negative
    bw, tw, bh = 44, 50, 102         # half bottom width, half top width, body height
    rim_y = -bh
    # shadow drawn outside the transform (below)
    # handle
    ctx.new_path()
    ctx.move_to(-tw + 6, rim_y + 4)
    ctx.curve_to(-tw + 4, rim_y - 46, tw - 4, rim_y - 46, tw - 6, rim_y + 4)
    set_colour(ctx, INK)
    ctx.set_line_width(9)
    ctx.stroke_preserve()
    set_colour(ctx, (190, 196, 205))
    ctx.set_line_width(4)
    ctx.stroke()
    # body
    ctx.new_path()
    ctx.move_to(-tw, rim_y)
    ctx.line_to(-bw, -8)
    ctx.curve_to(-bw + 4, 2, bw - 4, 2, bw, -8)
    ctx.line_to(tw, rim_y)
    ctx.close_path()
    paint(ctx, body, line=6)
    # a soft highlight down the left side for roundness
    ctx.new_path()
    ctx.move_to(-tw + 12, rim_y + 16)
    ctx.line_to(-bw + 10, -18)
    set_colour(ctx, lighter(body, 0.45), 0.8)
    ctx.set_line_width(7)
    ctx.stroke()
    # rim and paint surface
    ellipse(ctx, 0, rim_y, tw, 13)
    paint(ctx, (205, 210, 218), line=5)
    ellipse(ctx, 0, rim_y + 1, tw - 8, 8)
    paint(ctx, body if colour != "white" else (250, 250, 250), line=3)
    ellipse(ctx, -12, rim_y - 1, 12, 3)
    set_colour(ctx, lighter(body, 0.5), 0.9)
    ctx.fill()
    # drips over the rim
    for dx, ln in ((-28, 9), (-6, 15), (20, 6)):
        ctx.new_path()
        ctx.move_to(dx - 7, rim_y + 8)
        ctx.line_to(dx - 6, rim_y + 8 + ln)
        ctx.arc_negative(dx, rim_y + 8 + ln, 6, math.pi, 0)
        ctx.line_to(dx + 7, rim_y + 8)
        ctx.close_path()
        paint(ctx, body if colour != "white" else (250, 250, 250), line=3)
    # face
    ey = rim_y + 38
    if excited:
        for ex in (-17, 17):
            ctx.new_path()
            ctx.move_to(ex - 9, ey + 3)
            ctx.curve_to(ex - 5, ey - 9, ex + 5, ey - 9, ex + 9, ey + 3)
            set_colour(ctx, (255, 255, 255) if fink != INK else INK)
            ctx.set_line_width(5)
            ctx.stroke()
        smile(ctx, 0, ey + 17, 28, open_=0.9, ink=fink, line=3.5)
    else:
        look = [(0, 0.1), (0.3, 0.1), (0, 0.1), (-0.3, 0.1)][frame % 4]
        for ex in (-17, 17):
            eye(ctx, ex, ey, 10, look=look, ink=INK)
        smile(ctx, 0, ey + 16, 22, open_=0.3 * t, ink=fink, line=3.5)
    cheeks(ctx, -31, 31, ey + 11, 6, colour=lighter((255, 110, 130), 0.1), alpha=0.6)
    # symbol badge
    symbol(ctx, SYMBOLS[colour], 0, -21, 12, fill=(255, 255, 255), ink=INK, line=3)
    ctx.restore()
    if excited and frame in (1, 2):
        sparkle(ctx, 14, 40 - 6 * frame, 8, line=2.5)
        sparkle(ctx, w - 14, 52 - 6 * frame, 6, line=2.5)


def simple_face(ctx, cx, cy, s, mood="happy", ink=INK, blink=0.0, look=(0, 0.15), mouth_open=None):
    """Eyes and mouth for a round character face of radius about s."""
    er = s * 0.16
    ex = s * 0.36
    ey = cy - s * 0.12
    if mood == "scared":
        for sx in (-1, 1):
            eye(ctx, cx + sx * ex, ey, er * 1.15, look=(0, -0.4), blink=0, ink=ink)
            # worried brows
            ctx.new_path()
            ctx.move_to(cx + sx * (ex - er), ey - er * 1.8)
            ctx.line_to(cx + sx * (ex + er), ey - er * 1.3 - er * 0.9)
            set_colour(ctx, ink)
            ctx.set_line_width(max(2, s * 0.06))
            ctx.stroke()
        from fwcontent.draw import frown_o
        frown_o(ctx, cx, cy + s * 0.3, s * 0.22, s * 0.26 * (1 if mouth_open is None else 0.6 + mouth_open), ink=ink)
        return
    for sx in (-1, 1):
        if mood == "joy":
            ctx.new_path()
            ctx.move_to(cx + sx * ex - er, ey + er * 0.3)
            ctx.curve_to(cx + sx * ex - er * 0.5, ey - er, cx + sx * ex + er * 0.5, ey - er,
                         cx + sx * ex + er, ey + er * 0.3)
            set_colour(ctx, ink)
            ctx.set_line_width(max(2, s * 0.07))
            ctx.stroke()
        else:
            eye(ctx, cx + sx * ex, ey, er, look=look, blink=blink, ink=ink)
    mo = (0.8 if mood == "joy" else 0.3) if mouth_open is None else mouth_open
    smile(ctx, cx, cy + s * 0.28, s * 0.5, open_=mo, ink=ink, line=max(2, s * 0.06))
    cheeks(ctx, cx - s * 0.58, cx + s * 0.58, cy + s * 0.15, s * 0.12)


def language_button(ctx, w, h, left_active, left="EN", right="中"):
    """A pill with two languages' short names; the active one sits on a bright half."""
    ctx.save()
    ctx.translate(0, 5)
    rounded_rect(ctx, 6, 6, w - 12, h - 12, (h - 12) / 2)
    set_colour(ctx, (0, 0, 0), 0.2)
    ctx.fill()
    ctx.restore()
    rounded_rect(ctx, 6, 6, w - 12, h - 12, (h - 12) / 2)
    paint(ctx, (255, 255, 255), line=6)
    half = (w - 12) / 2
    ctx.save()
    rounded_rect(ctx, 6, 6, w - 12, h - 12, (h - 12) / 2)
    ctx.clip()
    x0 = 6 if left_active else 6 + half
    ctx.rectangle(x0, 0, half, h)
    set_colour(ctx, (255, 200, 40))
    ctx.fill()
    ctx.restore()
    rounded_rect(ctx, 6, 6, w - 12, h - 12, (h - 12) / 2)
    paint(ctx, None, line=6)
    ctx.move_to(w / 2, 14)
    ctx.line_to(w / 2, h - 14)
    set_colour(ctx, INK)
    ctx.set_line_width(4)
    ctx.stroke()
    on, off = (255, 255, 255), (170, 170, 185)
    for label, cx, active in ((left, 6 + half / 2, left_active),
                              (right, 6 + half * 1.5, not left_active)):
        size = 44 if is_cjk(label) else 40
        text(ctx, label, cx, h / 2, size, fill=on if active else off, line=3.5)


def is_cjk(s):
    return any(ord(c) >= 0x2e80 for c in s)
