"""The palette list "GameBaseList.plist" and the pots' frames in "pubImages"."""
import os
import tomllib

from fwcontent.draw import COLOUR_TAGS
from fwcontent.registry import ContentError, add_data, add_frame

from lib import art

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "palette.toml")
POT_W, POT_H = 130, 170


def prefix(colour):
    return f"u16pot{colour}"


def load():
    try:
        with open(SOURCE, "rb") as f:
            pots = tomllib.load(f).get("pot", [])
    except tomllib.TOMLDecodeError as e:
        raise ContentError(f"assets/data/palette.toml: {e}")
    seen = set()
    for i, p in enumerate(pots):
        where = f"assets/data/palette.toml pot {i + 1}"
        for k in ("colour", "tag", "x", "y"):
            if k not in p:
                raise ContentError(f"{where}: missing '{k}'")
        if p["colour"] not in COLOUR_TAGS:
            raise ContentError(f"{where}: unknown colour {p['colour']!r}")
        if COLOUR_TAGS[p["colour"]] != p["tag"]:
            raise ContentError(f"{where}: {p['colour']} has tag {COLOUR_TAGS[p['colour']]}, not {p['tag']}")
        if not (POT_W <= p["x"] <= 1613 and POT_H <= p["y"] <= 270):
            raise ContentError(f"{where}: ({p['x']}, {p['y']}) puts the pot outside the 1613 x 270 palette")
        if p["colour"] in seen:
            raise ContentError(f"{where}: {p['colour']} twice")
        seen.add(p["colour"])
    return pots


def draw_pot(ctx, w, h, colour, number):
    if number <= 4:   # excited: a bounce in four frames
        art.paint_pot(ctx, colour, w, h, t=[0.0, 0.6, 1.0, 0.5][number - 1], excited=True,
                      frame=number - 1)
    else:             # idle: breathing in four frames
        art.paint_pot(ctx, colour, w, h, t=[0.0, 0.5, 1.0, 0.5][number - 5], excited=False,
                      frame=number - 5)


def game_base_list():
    return [{"tag": str(p["tag"]), "x": int(p["x"]), "y": int(p["y"]),
             "image-n": prefix(p["colour"]), "image-a": prefix(p["colour"])} for p in load()]


for pot in load():
    for n in range(1, 9):
        add_frame("pubImages", f"{prefix(pot['colour'])}{n}.png", POT_W, POT_H, draw_pot,
                  colour=pot["colour"], number=n)

add_data("GameBaseList.plist", game_base_list, deps=[SOURCE])
