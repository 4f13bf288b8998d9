"""Where the Christmas-tree scene's pieces stand, shared by its pictures
(assets/pictures/christmas_tree.py) and its item list (assets/data/christmas_tree.py).

Design coordinates of the 1280 x 768 screen, y up. The item list stores x / 1.25 (the scene
places an item at x * 1.25), so every x here is a multiple of 1.25.
"""
import os

PATH = os.path.abspath(__file__)

X_STRETCH = 1.25
DROP = 700                  # how far the dropping pictures fall
TREE_CENTRE = (522.5, 377)  # where the scene puts "s174Tree.png"
TREE_SIZE = (520, 560)

# The tree's three tiers: (apex y, base y, half width at the base), design y.
TIERS = [(645, 520, 115), (585, 410, 175), (505, 280, 245)]
TRUNK = (497.5, 547.5, 180, 292)    # x0, x1, y0, y1

# Tree lights: bulb tag -> bulb centre. The glow is tag + 100, the socket tag + 700.
LIGHTS = {
    103: (522.5, 560),
    104: (470, 475),
    105: (580, 455),
    106: (450, 395),
    107: (600, 385),
    108: (402.5, 338),
    109: (645, 335),
}
BULB_SIZE = (42, 56)        # the white glass that takes paint
CAP_RISE = 42               # socket top above the bulb centre

TUB = (522.5, 240)          # the tree's tub (tag 101), its outline tag 1
TUB_SIZE = (186, 104)

# Gifts at their resting places, in drawing order (a gift that sits on another comes after
# it): fill tag -> centre, box size, paper pattern, ribbon colour and the tags of its other
# pieces: "outline" (outline and ribbon) and "bow" (None: no bow piece). A bow sits on the
# lid ("top") or on the ribbon's crossing in front ("front"). Every piece's frame is centred
# on the box, so the centre is paper.
GIFTS = {
    114: dict(centre=(320, 252), w=160, h=112, pattern="stripes", ribbon=(255, 204, 64),
              outline=20, bow=None, bow_at=None),
    110: dict(centre=(320, 350), w=100, h=80, pattern="dots", ribbon=(90, 130, 230),
              outline=13, bow=12, bow_at="top"),
    112: dict(centre=(170, 275), w=100, h=150, pattern="stars", ribbon=(60, 170, 90),
              outline=17, bow=16, bow_at="top"),
    113: dict(centre=(705, 248), w=152, h=100, pattern="dots", ribbon=(230, 60, 70),
              outline=19, bow=18, bow_at="front"),
    102: dict(centre=(735, 338), w=90, h=78, pattern="stripes", ribbon=(60, 170, 90),
              outline=4, bow=None, bow_at="top"),
    111: dict(centre=(862.5, 242), w=104, h=100, pattern="plain", ribbon=(255, 204, 64),
              outline=15, bow=14, bow_at="front"),
}
# 102 has no bow piece: its bow is part of its outline piece ("bow_at" still says where).
TEDDY = (862.5, 337)        # tag 3: drops with gift 102, sits on gift 111
TEDDY_SIZE = (96, 110)

STAR = (522.5, 660)         # tag 22, the tree's top star, at its resting place
STAR_SIZE = (100, 100)
GARLAND = (640, 640)        # tag 2, holly swags under the banner, at their resting place
GARLAND_SIZE = (1100, 110)

LION_SIZE = (280, 360)      # frames s174Lion0001..0020
LION_FRAMES = 20


def tree_half_width(y):
    """Half width of the tree's foliage at design height y (0 outside the tiers)."""
    best = 0.0
    for apex, base, half in TIERS:
        if base <= y <= apex:
            best = max(best, half * (apex - y) / (apex - base))
    return best
