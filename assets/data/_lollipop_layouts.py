"""The three lollipop layouts of the lollipop scene, shared by its pictures
(assets/pictures/lollipops.py) and its data file (assets/data/lollipops.py).

A layout is a row of lollipop heads on a canvas of W x H pixels (y down, cairo's). The
scene shows two pictures of that size at the same place: the sticks and bows (tag 9) and
the heads' outlines (tag 10), and under the outlines one white area sprite per colour
area, tags 21, 22, ... in the order the heads and their areas are listed here.

Head kinds and their areas:
  swirl   n spiral wedges of a round lollipop
  rings   n bands of a bull's-eye lollipop, outside in
  heart   the heart's rim and the heart inside it
  star    the star's rays and the round middle
  flower  five petals and the middle
"""
import math
import os

import cairo

PATH = os.path.abspath(__file__)

FIRST_TAG = 21
X_STRETCH = 1.25   # the scene places a picture at (img_x * 1.25, img_y)


class Head:
    def __init__(self, kind, cx, cy, r, n=0):
        self.kind, self.cx, self.cy, self.r, self.n = kind, cx, cy, r, n

    # ---- shapes (paths only) ------------------------------------------------------------

    def outer(self, ctx):
        """The head's whole outline as a path."""
        k, cx, cy, r = self.kind, self.cx, self.cy, self.r
        if k in ("swirl", "rings"):
            _circle(ctx, cx, cy, r)
        elif k == "heart":
            _heart(ctx, cx, cy, r)
        elif k == "star":
            _star(ctx, cx, cy, r)
        elif k == "flower":
            for i in range(5):
                _circle(ctx, *self.petal(i))
        else:
            raise ValueError(k)

    def petal(self, i):
        a = math.radians(-90 + 72 * i)
        d = 0.64 * self.r
        return self.cx + d * math.cos(a), self.cy + d * math.sin(a), 0.35 * self.r

    def middle_radius(self):
        return {"star": 0.36, "flower": 0.33}[self.kind] * self.r

    def swirl_point(self, i, t):
        """A point of spiral seam i at t (0 centre .. 1 rim)."""
        a = math.radians(-90) + 2 * math.pi * i / self.n + 2.2 * t
        return self.cx + self.r * t * math.cos(a), self.cy + self.r * t * math.sin(a)

    def ring_radius(self, k):
        return self.r * (self.n - k) / self.n

    def area_count(self):
        return {"swirl": self.n, "rings": self.n, "heart": 2, "star": 2, "flower": 6}[self.kind]

    def fill_area(self, ctx, j):
        """Fills area j of the head with the current source."""
        k = self.kind
        ctx.save()
        ctx.new_path()
        if k == "swirl":
            steps = 40
            pts = [self.swirl_point(j, s / steps) for s in range(steps + 1)]
            a0 = math.atan2(pts[-1][1] - self.cy, pts[-1][0] - self.cx)
            a1 = a0 + 2 * math.pi / self.n
            for s in range(1, steps):
                a = a0 + (a1 - a0) * s / steps
                pts.append((self.cx + self.r * math.cos(a), self.cy + self.r * math.sin(a)))
            pts += [self.swirl_point(j + 1, 1 - s / steps) for s in range(steps + 1)]
            ctx.move_to(*pts[0])
            for p in pts[1:]:
                ctx.line_to(*p)
            ctx.close_path()
            ctx.fill()
        elif k == "rings":
            _circle(ctx, self.cx, self.cy, self.ring_radius(j))
            if j + 1 < self.n:
                _circle(ctx, self.cx, self.cy, self.ring_radius(j + 1))
            ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
            ctx.fill()
        elif k == "heart":
            inner = (self.cx, self.cy - 0.08 * self.r, 0.55 * self.r)
            if j == 0:
                _heart(ctx, self.cx, self.cy, self.r)
                _heart(ctx, *inner)
                ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
            else:
                _heart(ctx, *inner)
            ctx.fill()
        elif k in ("star", "flower"):
            middle = self.middle_radius()
            last = 1 if k == "star" else 5
            if j == last:
                _circle(ctx, self.cx, self.cy, middle)
            else:
                if k == "star":
                    _star(ctx, self.cx, self.cy, self.r)
                else:
                    _circle(ctx, *self.petal(j))
                ctx.clip()
                ctx.new_path()
                ctx.rectangle(-10000, -10000, 20000, 20000)
                _circle(ctx, self.cx, self.cy, middle)
                ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
            ctx.fill()
        ctx.restore()

    def seams(self, ctx):
        """The lines between the head's areas, as a path."""
        k = self.kind
        if k == "swirl":
            for i in range(self.n):
                ctx.move_to(*self.swirl_point(i, 0.02))
                for s in range(1, 41):
                    ctx.line_to(*self.swirl_point(i, s / 40))
        elif k == "rings":
            for j in range(1, self.n):
                _circle(ctx, self.cx, self.cy, self.ring_radius(j))
        elif k == "heart":
            _heart(ctx, self.cx, self.cy - 0.08 * self.r, 0.55 * self.r)
        else:
            _circle(ctx, self.cx, self.cy, self.middle_radius())

    def stick_top(self):
        """Where the stick meets the head (just inside its lowest point)."""
        bottom = {"swirl": self.r, "rings": self.r, "heart": 0.95 * self.r,
                  "star": 0.8 * self.r, "flower": 0.64 * self.r * math.cos(math.radians(18))}
        return self.cx, self.cy + bottom[self.kind] - 4


def _circle(ctx, cx, cy, r):
    ctx.new_sub_path()
    ctx.arc(cx, cy, r, 0, 2 * math.pi)


def _heart(ctx, cx, cy, s):
    ctx.new_sub_path()
    ctx.move_to(cx, cy + s * 0.95)
    ctx.curve_to(cx - s * 1.3, cy + s * 0.1, cx - s * 1.1, cy - s * 1.05, cx, cy - s * 0.45)
    ctx.curve_to(cx + s * 1.1, cy - s * 1.05, cx + s * 1.3, cy + s * 0.1, cx, cy + s * 0.95)
    ctx.close_path()


def _star(ctx, cx, cy, r):
    pts = []
    for i in range(10):
        rr = r if i % 2 == 0 else r * 0.55
        a = math.radians(-90 + i * 36)
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    n = len(pts)
    ctx.new_sub_path()
    ctx.move_to(*pts[0])
    for i in range(n):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[(i + 1) % n], pts[(i + 2) % n]
        t = 0.25
        c1 = (p1[0] + (p2[0] - p0[0]) * t / 3, p1[1] + (p2[1] - p0[1]) * t / 3)
        c2 = (p2[0] - (p3[0] - p1[0]) * t / 3, p2[1] - (p3[1] - p1[1]) * t / 3)
        ctx.curve_to(c1[0], c1[1], c2[0], c2[1], p2[0], p2[1])
    ctx.close_path()


class Layout:
    def __init__(self, number, key, w, h, img_x, img_y, heads):
        self.number, self.key = number, key
        self.w, self.h = w, h
        self.img_x, self.img_y = img_x, img_y
        self.heads = heads

    def areas(self):
        """(tag, head, index within the head) of every area, in tag order."""
        out = []
        for head in self.heads:
            for j in range(head.area_count()):
                out.append((FIRST_TAG + len(out), head, j))
        return out

    def sticks_frame(self):
        return f"s169Pops{self.key}Sticks.png"

    def heads_frame(self):
        return f"s169Pops{self.key}.png"

    def area_frame(self, tag):
        return f"s169Pops{self.key}Area{tag}.png"


H = 500
LAYOUTS = [
    Layout(1, "One", 760, H, 519, 440, [
        Head("swirl", 200, 190, 160, 4),
        Head("heart", 470, 175, 102),
        Head("star", 650, 300, 100),
    ]),
    Layout(2, "Two", 800, H, 515, 440, [
        Head("rings", 160, 215, 145, 4),
        Head("flower", 445, 165, 128),
        Head("heart", 680, 315, 95),
    ]),
    Layout(3, "Three", 840, H, 520, 440, [
        Head("swirl", 128, 175, 118, 6),
        Head("heart", 322, 300, 82),
        Head("rings", 522, 165, 115, 4),
        Head("star", 730, 285, 102),
    ]),
]
AREA_COUNTS = {1: 8, 2: 12, 3: 14}


def area_mask(layout, head, j):
    s = cairo.ImageSurface(cairo.FORMAT_A8, layout.w, layout.h)
    ctx = cairo.Context(s)
    ctx.set_source_rgba(1, 1, 1, 1)
    head.fill_area(ctx, j)
    s.flush()
    return s


def mask_box(s):
    """Pixel bounding box (x, y, w, h) of the non-zero pixels of an A8 surface."""
    w, h, stride = s.get_width(), s.get_height(), s.get_stride()
    data = bytes(s.get_data())
    rows = [y for y in range(h) if data[y * stride:y * stride + w].strip(b"\0")]
    x0, x1 = w, 0
    for y in rows:
        row = data[y * stride:y * stride + w]
        x0 = min(x0, w - len(row.lstrip(b"\0")))
        x1 = max(x1, len(row.rstrip(b"\0")))
    return x0, rows[0], x1 - x0, rows[-1] + 1 - rows[0]


_boxes = {}


def area_box(layout, tag):
    if (layout.number, tag) not in _boxes:
        for t, head, j in layout.areas():
            if t == tag:
                _boxes[(layout.number, tag)] = mask_box(area_mask(layout, head, j))
    return _boxes[(layout.number, tag)]
