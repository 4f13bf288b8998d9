"""Where the wuffles stand on their plates, shared by the pictures
(assets/pictures/wuffles.py) and the piece list (assets/data/wuffles.py).

Coordinates are the picture root's: the shadow "s193BgShadow.png" is ROOT x ROOT with its
origin at the bottom left and y up; the plate is centred on it. The scene turns the root
by half a turn once halfway, so every plate has an upper set of pieces (seen first, above
the palette) and a lower set (hidden behind the palette until the turn). A lower piece is
the half-turned twin of an upper one: (-x, -y) from the centre, turned 180 degrees more,
so after the turn it looks as the upper one did. Pieces keep MARGIN clear of the centre
line, so that before the turn no lower piece reaches above the picture's touch line and
after it no upper piece does.

Rotations are what the scene shows, in degrees clockwise; the data file encodes them by
each plate's reading rule.
"""
import os

PATH = os.path.abspath(__file__)

ROOT = 1000
CENTRE = ROOT / 2
PLATE_R = 485            # the plate's outer edge
WELL_R = 440             # inside the rim
MARGIN = 75

ROUND = 170              # frame size of a round wuffle (plate 0)
ROUND_R = 75             # the pastry's radius
ROUND_ICE_R = 64         # the colour layer's radius
HEART = 190              # frame size of a heart wuffle (plate 1)
HEART_S = 78             # heart() size parameter: about 2 s wide
SQUARE = 180             # frame size of a square wuffle (plate 2)
SQUARE_SIDE = 160
SQUARE_ICE = 132

TOPPINGS = ["strawberry", "cream", "butter"]


def twin(x, y, rotation):
    return (-x, -y, rotation + 180)


# Plate 0: twelve round wuffles; seven above, five below. (x, y, shown rotation) from the
# centre; tags 1..12 in list order.
ROUND_UPPER = [(-330, 160, 60), (-165, 160, -30), (0, 160, 15), (165, 160, 0), (330, 160, -20),
               (-95, 330, 45), (95, 330, -50)]
ROUND_LOWER = [twin(250, 160, 30), twin(85, 160, -15), twin(-85, 160, 10),
               twin(-250, 160, -45), twin(0, 330, 20)]

# Plate 1: eight heart wuffles on a fan; four above and their four twins below.
HEART_UPPER = [(-294, 180, -47), (-109, 301, -8), (109, 301, 12), (294, 180, 40)]
# The first twin shows -227 degrees, the same as 133.
HEART_LOWER = [(294, -180, -227)] + [twin(*h) for h in HEART_UPPER[1:]]

# Plate 2: seven square wuffles drawn into the two figure pictures; three above, four below.
SQUARE_UPPER = [(-250, 190), (0, 290), (250, 190)]
SQUARE_LOWER = [(-300, -170), (-100, -250), (100, -250), (300, -170)]


def round_pieces():
    return ROUND_UPPER + ROUND_LOWER


def heart_pieces():
    return HEART_UPPER + HEART_LOWER


def square_pieces():
    """(x, y, upside down) from the centre."""
    return [(x, y, False) for x, y in SQUARE_UPPER] + [(x, y, True) for x, y in SQUARE_LOWER]


def to_root(x, y):
    """A point from the centre (y up) in the root's node space."""
    return CENTRE + x, CENTRE + y


def to_picture(x, y):
    """A point from the centre (y up) in the root-sized pictures' pixels (y down)."""
    return CENTRE + x, CENTRE - y
