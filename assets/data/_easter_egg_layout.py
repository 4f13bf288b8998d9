"""The Easter egg of the Easter-eggs unit: its outline and its 38 colour areas, shared by the
pictures (assets/pictures/easter_eggs.py) and the data file (assets/data/easter_eggs.py).
Not a content module by itself (the leading underscore keeps the generator from importing it).

The egg's space is the node space of the egg pictures: 900 x 1100 points, origin at the
bottom left, y up; the egg stands on its middle line x = 450. Paths below are built in
points relative to that middle line (x = 0 in the middle) and shifted when drawn.

The egg is coloured band by band from its tip down, and each band sits where it is in view
while it is coloured (the scene raises the egg after each band):

  band 1, tags 21..27   the tip (21) and a ring of six pieces under it
  band 2, tags 28..33   six pieces between wavy lines
  band 3, tags 34..40   a zigzag: five triangles and the two end pieces
  band 4, tags 41..47   three pieces with four polka dots in them (piece, dot, dot, piece,
                        dot, dot, piece); the dots and the middle piece are shown scaled
                        (0.85 and 0.95), so their pictures are drawn that much bigger
  band 5, tags 48..58   five pieces of a fan, the egg's foot (53) and five dots in the foot
Golden ribbons separate the bands; they take no paint.
"""
import math
import os

PATH = os.path.abspath(__file__)

W, H = 900, 1100
MID = 450
BOTTOM, TOP = 20, 1080
STEP = 2  # points between the samples of every outline, so shared edges match exactly

# Where the egg stands while each band is coloured (its centre's y on the layer), and the
# lowest and highest layer y of a comfortable tap (above the paint pots, under the banner).
EGG_Y = {1: -175, 2: 60, 3: 230, 4: 410, 5: 660}
TAP_LOW, TAP_HIGH = 212, 690

RIBBONS = [(910, 930), (680, 700), (500, 520), (320, 340)]
LINE = 7          # the areas' outlines
EGG_LINE = 11     # the egg's outline


def half_width(y):
    """Half the egg's width at height y: round below, pointed at the tip."""
    s = (y - 550) / 530
    if abs(s) >= 1:
        return 0.0
    return 433 * math.sqrt(1 - s * s) * (1 - 0.18 * s)


def rows(y0, y1):
    return list(range(y0, y1 + 1, STEP))


def egg_outline():
    ys = rows(BOTTOM, TOP)
    return [(-half_width(y), y) for y in ys] + [(half_width(y), y) for y in reversed(ys)]


def line(xb, xt, y0, y1, wave=0.0):
    """A divider from (xb, y0) to (xt, y1), bowed by a sine wave of amplitude `wave`."""
    def x(y):
        t = (y - y0) / (y1 - y0)
        return xb + (xt - xb) * t + wave * math.sin(2 * math.pi * t)
    return x


class Area:
    """One colour area: either a piece of a band between two dividers (None: the egg's edge),
    with round holes for the dots it holds, or a dot."""

    def __init__(self, tag, band, y0=None, y1=None, left=None, right=None, holes=(),
                 dot=None, scale=1.0):
        self.tag, self.band = tag, band
        self.y0, self.y1, self.left, self.right = y0, y1, left, right
        self.holes = list(holes)
        self.dot = dot
        self.scale = scale

    def outline(self):
        """The piece's outline (points relative to the middle line), or None for a dot."""
        if self.dot:
            return None
        lefts, rights = [], []
        for y in rows(self.y0, self.y1):
            hw = half_width(y)
            l = -hw if self.left is None else max(self.left(y), -hw)
            r = hw if self.right is None else min(self.right(y), hw)
            if r >= l:
                lefts.append((l, y))
                rights.append((r, y))
        return lefts + list(reversed(rights))

    def box(self):
        if self.dot:
            x, y, r = self.dot
            return x - r, y - r, x + r, y + r
        pts = self.outline()
        xs, ys = [p[0] for p in pts], [p[1] for p in pts]
        return min(xs), min(ys), max(xs), max(ys)

    def centre(self):
        """The sprite's position relative to the middle line: whole points."""
        x0, y0, x1, y1 = self.box()
        return round((x0 + x1) / 2), round((y0 + y1) / 2)

    def frame_size(self):
        """The picture's size: the box around the centre, enlarged by 1 / scale, with a margin."""
        x0, y0, x1, y1 = self.box()
        cx, cy = self.centre()
        w = 2 * math.ceil(max(cx - x0, x1 - cx) / self.scale) + 6
        h = 2 * math.ceil(max(cy - y0, y1 - cy) / self.scale) + 6
        return w, h

    def contains(self, x, y, margin=0.0):
        if self.dot:
            dx, dy, r = self.dot
            return math.hypot(x - dx, y - dy) <= r - margin
        if y < self.y0 + margin or y > self.y1 - margin:
            return False
        hw = half_width(y)
        l = -hw if self.left is None else max(self.left(y), -hw)
        r = hw if self.right is None else min(self.right(y), hw)
        if not (l + margin <= x <= r - margin):
            return False
        return all(math.hypot(x - hx, y - hy) >= hr + margin for hx, hy, hr in self.holes)

    def tap_point(self, egg_y=None, low=TAP_LOW, high=TAP_HIGH):
        """A point well inside the area, in the egg's space (origin bottom left), that lies
        between the layer heights low and high while the egg stands at egg_y (by default
        where it stands while the area's band is coloured)."""
        if self.dot:
            return MID + self.dot[0], self.dot[1]
        lift = (EGG_Y[self.band] if egg_y is None else egg_y) - H / 2
        low, high = low - lift, high - lift
        best, best_margin = None, -1
        x0, y0, x1, y1 = self.box()
        for y in range(int(max(y0, low)), int(min(y1, high)) + 1, 4):
            for x in range(int(x0), int(x1) + 1, 4):
                m = 0
                while m < 60 and self.contains(x, y, m):
                    m += 2
                if m > best_margin:
                    best, best_margin = (x, y), m
        if best is None:
            raise ValueError(f"area {self.tag}: no comfortable point to tap")
        return MID + best[0], best[1]


def _build():
    areas = []
    # band 1: the tip and a ring of six pieces
    areas.append(Area(21, 1, 1006, TOP))
    y0, y1 = 930, 1006
    ring = [line(xb, xb * 0.71, y0, y1) for xb in (-170, -85, 0, 85, 170)]
    for i, (l, r) in enumerate(zip([None] + ring, ring + [None])):
        areas.append(Area(22 + i, 1, y0, y1, l, r))
    # band 2: six pieces between wavy lines
    y0, y1 = 700, 910
    waves = [line(xb, xb * 0.72, y0, y1, wave=18) for xb in (-260, -130, 0, 130, 260)]
    for i, (l, r) in enumerate(zip([None] + waves, waves + [None])):
        areas.append(Area(28 + i, 2, y0, y1, l, r))
    # band 3: a zigzag
    y0, y1 = 520, 680
    zig = [line(xb, xt, y0, y1) for xb, xt in
           ((-200, -300), (-200, -100), (0, -100), (0, 100), (200, 100), (200, 300))]
    for i, (l, r) in enumerate(zip([None] + zig, zig + [None])):
        areas.append(Area(34 + i, 3, y0, y1, l, r))
    # band 4: three pieces with four polka dots
    y0, y1 = 340, 500
    cut = [line(-150, -150, y0, y1), line(150, 150, y0, y1)]
    dots = [(-300, 420, 55), (-70, 420, 55), (70, 420, 55), (300, 420, 55)]
    areas.append(Area(41, 4, y0, y1, None, cut[0], holes=dots[:1]))
    areas.append(Area(42, 4, dot=dots[0], scale=0.85))
    areas.append(Area(43, 4, dot=dots[1], scale=0.85))
    areas.append(Area(44, 4, y0, y1, cut[0], cut[1], holes=dots[1:3], scale=0.95))
    areas.append(Area(45, 4, dot=dots[2], scale=0.85))
    areas.append(Area(46, 4, dot=dots[3], scale=0.85))
    areas.append(Area(47, 4, y0, y1, cut[1], None, holes=dots[3:]))
    # band 5: a fan of five pieces, the foot and five dots in it
    y0, y1 = 200, 320
    fan = [line(xb, xt, y0, y1) for xb, xt in ((-280, -320), (-95, -110), (95, 110), (280, 320))]
    for i, (l, r) in enumerate(zip([None] + fan, fan + [None])):
        areas.append(Area(48 + i, 5, y0, y1, l, r))
    foot_dots = [(x, 140, 36) for x in (-200, -100, 0, 100, 200)]
    areas.append(Area(53, 5, BOTTOM, 200, holes=foot_dots))
    for i, d in enumerate(foot_dots):
        areas.append(Area(54 + i, 5, dot=d))
    return areas


AREAS = _build()
BANDS = {b: [a.tag for a in AREAS if a.band == b] for b in range(1, 6)}
assert [a.tag for a in AREAS] == list(range(21, 59))
assert [len(BANDS[b]) for b in range(1, 6)] == [7, 6, 7, 7, 11]


def y_shift(tag):
    """How far below its written place ("space_y") the scene puts an area."""
    return 45 if tag < 34 or tag == 39 else 43


# --- the layer's pictures ("infoAry"): tag, frame, place (the scene adds 128 to x), z-order
EGG_BACK_TAG, EGG_LINES_TAG, RABBIT_TAG = 9, 10, 2
EGG_START = (550, -600)          # under the shelf; the scene raises it into view at once
RABBIT_PLACE = (850, 349)        # the scene keeps the rabbit far to the right until it comes
RABBIT_SIZE = (240, 320)
MEADOW_TAG, MEADOW_SIZE, MEADOW_PLACE = 5, (1280, 300), (512, 150)
PICTURES = [
    (MEADOW_TAG, "s172Meadow.png", MEADOW_PLACE, -1),
    (EGG_BACK_TAG, "s172EggBack.png", EGG_START, 0),
    (EGG_LINES_TAG, "s172EggLines.png", EGG_START, 0),
    (RABBIT_TAG, "s172Rabbit1.png", (RABBIT_PLACE[0] - 128, RABBIT_PLACE[1]), 2),
]


def area_frame(tag):
    return f"s172Egg{tag}.png"
