"""Where everything of the dinosaur unit sits: the dinosaur's own space (2048 x 2048, y up,
origin at the picture's bottom left; its centre is the dinosaur's position on the layer) and
the layer's design points.  Shared by the drawing module and the data file; not a content
module by itself (the leading underscore keeps the generator from importing it)."""
import math

SIZE = 2048                      # the dinosaur's picture, and its space
CENTRE = (SIZE / 2, SIZE / 2)
START = (924, -136)              # the dinosaur's first place on the layer: head and neck in view

# The dinosaur faces left: its outline, clockwise from the snout, y up.
OUTLINE = [
    (150, 1585), (210, 1670), (340, 1760), (520, 1800), (700, 1770), (880, 1690),
    (1080, 1660), (1300, 1630), (1520, 1540), (1710, 1370), (1850, 1160), (1950, 900),
    (2000, 640), (2030, 360), (1985, 250), (1930, 380), (1860, 600), (1720, 720),
    (1580, 650), (1510, 330), (1480, 120), (1310, 110), (1300, 400), (1190, 470),
    (1120, 330), (1100, 150), (975, 150), (955, 420), (820, 540), (650, 740), (570, 960),
    (610, 1220), (620, 1390), (420, 1370), (220, 1390), (130, 1470),
]
# The open mouth, clockwise from the snout: upper jaw, corner, lower jaw.
MOUTH = [(140, 1532), (575, 1562), (600, 1445), (195, 1418)]
EYE = (470, 1660)
NOSTRIL = (215, 1610)

# The back plates, from the neck to the tail: (x, y) of the plate's foot on the back, its lean
# (degrees, clockwise from upright), width and height.
PLATES = [
    ((800, 1720), -10, 150, 180), ((960, 1680), -4, 160, 200), ((1120, 1655), 0, 165, 210),
    ((1300, 1620), 10, 170, 220), ((1470, 1555), 22, 170, 220), ((1620, 1450), 35, 165, 215),
    ((1760, 1300), 45, 160, 205), ((1865, 1115), 52, 150, 180), ((1925, 925), 60, 125, 140),
]
# Plate tags by position: the neck first (21..23), then the upper back (27..29), then the
# middle of the back down to the tail (24..26), so that each group is in view in its stage.
PLATE_TAGS = [21, 22, 23, 27, 28, 29, 24, 25, 26]
PLATE_Z = 3

# Teeth: (tag, x, y) of the tooth's centre; 51..53 hang from the upper jaw (the scene flips
# them), 54 is shown 1.2 times bigger.
TOOTH = (46, 62)                 # the tooth picture, pointing up
TEETH = [(51, 240, 1508), (52, 350, 1513), (53, 460, 1518),
         (54, 300, 1465), (55, 410, 1460), (56, 515, 1466)]
TOOTH_Z = 1

# Limbs and feet (children of the dinosaur): the two arms at their first dance spots and the
# feet where the finale puts them back.
ARM = (190, 130)
ARMS = [(3, 483, 819, -1), (4, 637, 887, 3)]
FOOT = (250, 130)
FEET = [(5, 1042, 81, -1), (6, 1392, 34, 2)]

# The layer's pieces besides the dinosaur (design points).
LAND = (1280, 560)
LAND_PLACE = (640, 280)
LAND_TAG, LAND_Z = 2, 0
DINO_Z = 2
LION = (230, 280)
LION_START = (642, 1000)          # above the screen; the finale drops it to (642, 538)
LION_Z = 12
SENTENCE_PLACE = (965, 630)
SENTENCE_BOX_Z, SENTENCE_Z = 20, 21


def plate_shape_points(w, h):
    """A plate standing on (0, 0), pointing up (y up), as a closed outline."""
    return [(-w * 0.42, 0), (-w * 0.5, h * 0.35), (-w * 0.22, h * 0.82), (0, h),
            (w * 0.22, h * 0.82), (w * 0.5, h * 0.35), (w * 0.42, 0)]


def plate_points(i):
    """Plate i's outline in the dinosaur's space; its foot sinks a little into the back."""
    (fx, fy), lean, w, h = PLATES[i]
    a = math.radians(lean)
    out = []
    for x, y in plate_shape_points(w, h):
        y -= 18
        out.append((fx + x * math.cos(a) + y * math.sin(a), fy - x * math.sin(a) + y * math.cos(a)))
    return out


def plate_box(i):
    """The box (x0, y0, x1, y1) of plate i's picture in the dinosaur's space, whole pixels,
    with room for the outline."""
    pts = plate_points(i)
    x0 = math.floor(min(p[0] for p in pts)) - 8
    y0 = math.floor(min(p[1] for p in pts)) - 8
    x1 = math.ceil(max(p[0] for p in pts)) + 8
    y1 = math.ceil(max(p[1] for p in pts)) + 8
    # even sizes keep the centre on whole pixels
    if (x1 - x0) % 2:
        x1 += 1
    if (y1 - y0) % 2:
        y1 += 1
    return x0, y0, x1, y1
