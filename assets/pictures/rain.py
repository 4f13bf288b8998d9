"""Rain clouds: the atlas "DrawcloudImage".

s170Cloud<k>A.png   the back of cloud k (1..7): its dark silhouette, the cloud's outline
s170Cloud<k>B.png   the body of cloud k: the same shape in white (the scene tints it and
                    draws it at scale 0.95 x 0.9 over the back, which then shows as a rim)
s170Face0001..0011  a face for each colour (1 blue .. 11 white, catalogue order), drawn on
                    a body of that colour at the body's centre
s170aindrop.png     a white raindrop (tinted with its cloud's colour)
s170Worm0001..0006  the worm talking;  s170WormGo0001..0006  the worm walking (it faces left)
"""
import math

from fwcontent.draw import (COLOUR_ORDER, INK, TINTS, circle, cloud, darker, drop, ellipse, eye,
                            lighter, luminance, paint, set_colour, smile, cheeks)
from fwcontent.registry import add_frame

ATLAS = "DrawcloudImage"
# (width, height) of each cloud and the bumps of its outline (x, y, r relative to the size)
CLOUDS = {
    1: ((220, 140), [(-0.3, 0.1, 0.3), (-0.06, -0.14, 0.42), (0.22, -0.06, 0.36), (0.33, 0.14, 0.28), (0.0, 0.18, 0.32)]),
    2: ((240, 150), [(-0.34, 0.12, 0.28), (-0.14, -0.12, 0.38), (0.14, -0.2, 0.42), (0.36, 0.06, 0.3), (0.02, 0.18, 0.32)]),
    3: ((220, 140), [(-0.32, 0.08, 0.3), (-0.08, -0.18, 0.4), (0.2, -0.12, 0.36), (0.34, 0.12, 0.28), (0.0, 0.16, 0.32)]),
    4: ((240, 150), [(-0.35, 0.1, 0.28), (-0.12, -0.16, 0.36), (0.12, -0.1, 0.42), (0.36, 0.1, 0.28), (0.0, 0.18, 0.32)]),
    5: ((270, 170), [(-0.36, 0.1, 0.28), (-0.16, -0.16, 0.38), (0.1, -0.22, 0.42), (0.34, -0.02, 0.32), (0.0, 0.18, 0.34)]),
    6: ((240, 150), [(-0.33, 0.06, 0.3), (-0.1, -0.2, 0.4), (0.18, -0.14, 0.38), (0.36, 0.1, 0.28), (0.02, 0.18, 0.32)]),
    7: ((220, 140), [(-0.34, 0.12, 0.28), (-0.1, -0.14, 0.4), (0.18, -0.16, 0.38), (0.35, 0.1, 0.3), (0.0, 0.18, 0.32)]),
}
MARGIN = 10


def cloud_shape(ctx, k):
    (w, h), bumps = CLOUDS[k]
    cloud(ctx, w / 2 + MARGIN, h / 2 + MARGIN, w - 8, h - 8, bumps)


def cloud_back(ctx, w, h, k):
    cloud_shape(ctx, k)
    set_colour(ctx, INK)
    ctx.set_line_width(10)
    ctx.stroke_preserve()
    ctx.fill()


def cloud_body(ctx, w, h, k):
    cloud_shape(ctx, k)
    set_colour(ctx, (255, 255, 255))
    ctx.fill()


def face(ctx, w, h, colour):
    body = TINTS[colour]
    light = luminance(body) < 0.3
    fink = (250, 245, 240) if light else INK
    cx, cy = w / 2, h / 2
    for sx in (-1, 1):
        eye(ctx, cx + sx * 34, cy - 12, 19, look=(0.15 * sx, 0.2), ink=INK)
    smile(ctx, cx, cy + 24, 48, open_=0.85, ink=fink, line=5)
    cheek = lighter(body, 0.45) if light or colour in ("gray", "green") else darker(body, 0.15)
    if colour == "white":
        cheek = (255, 150, 170)
    for sx in (-1, 1):
        ellipse(ctx, cx + sx * 62, cy + 12, 14, 9)
        paint(ctx, cheek, line=2.5, ink=fink)


def raindrop(ctx, w, h):
    drop(ctx, w / 2, h / 2, h / 2 - 5)
    paint(ctx, (255, 255, 255), line=4)
    ellipse(ctx, w / 2 - 6, h / 2 + 2, 4, 8)
    set_colour(ctx, (210, 210, 210))
    ctx.fill()


WORM_GREEN, WORM_LIGHT = (120, 206, 70), (190, 240, 120)


def worm(ctx, w, h, phase, talk, walk):
    """A caterpillar facing left: a head with a face and five round segments behind it.
    phase 0..1 moves the wave along the body (walking) or opens the mouth (talking)."""
    base = h - 20
    segs = 5
    # body, tail first so the head draws on top
    for i in range(segs, 0, -1):
        x = 110 + i * 42
        lift = 0.0
        if walk:
            lift = 16 * max(0.0, math.sin(2 * math.pi * (phase - i / segs)))
        r = 38 - i * 2
        y = base - r - lift
        for lx in (-10, 10):
            ctx.move_to(x + lx, base - 8 - lift * 0.3)
            ctx.line_to(x + lx * 1.3, base)
        set_colour(ctx, INK)
        ctx.set_line_width(6)
        ctx.stroke()
        circle(ctx, x, y, r)
        paint(ctx, WORM_GREEN if i % 2 else WORM_LIGHT, line=6)
        circle(ctx, x + 6, y - r * 0.4, 6)
        set_colour(ctx, (255, 230, 90))
        ctx.fill()
    # head
    bob = 6 * math.sin(2 * math.pi * phase) if walk else 4 * math.sin(2 * math.pi * phase)
    hx, hy = 90, base - 110 + bob
    for sx in (-1, 1):
        ctx.move_to(hx + sx * 16, hy - 48)
        ctx.curve_to(hx + sx * 22, hy - 80, hx + sx * 36, hy - 90, hx + sx * 40, hy - 96)
        set_colour(ctx, INK)
        ctx.set_line_width(5)
        ctx.stroke()
        circle(ctx, hx + sx * 40, hy - 96, 9)
        paint(ctx, (255, 110, 140), line=4)
    circle(ctx, hx, hy, 58)
    paint(ctx, WORM_GREEN, line=6)
    for sx in (-1, 1):
        eye(ctx, hx - 12 + sx * 22, hy - 12, 14, look=(-0.4, 0.1))
    mouth = (0.25 + 0.75 * abs(math.sin(math.pi * phase * 2))) if talk else 0.4
    smile(ctx, hx - 14, hy + 22, 38, open_=mouth, line=4)
    cheeks(ctx, hx - 50, hx + 28, hy + 8, 9)


for k in range(1, 8):
    (w, h), _ = CLOUDS[k]
    add_frame(ATLAS, f"s170Cloud{k}A.png", w + 2 * MARGIN, h + 2 * MARGIN, cloud_back, k=k)
    add_frame(ATLAS, f"s170Cloud{k}B.png", w + 2 * MARGIN, h + 2 * MARGIN, cloud_body, k=k)
for i, colour in enumerate(COLOUR_ORDER, start=1):
    add_frame(ATLAS, f"s170Face{i:04d}.png", 170, 120, face, colour=colour)
add_frame(ATLAS, "s170aindrop.png", 44, 64, raindrop)
for i in range(1, 7):
    add_frame(ATLAS, f"s170Worm{i:04d}.png", 360, 300, worm, phase=(i - 1) / 6, talk=True, walk=False)
    add_frame(ATLAS, f"s170WormGo{i:04d}.png", 360, 300, worm, phase=(i - 1) / 6, talk=False, walk=True)
