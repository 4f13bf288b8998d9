"""The review parade's list "s197uImageslist.plist": for each colour tag ("%d"), the
walking character's frame prefix ("image-n") and its number of walk frames ("num").
The walkers themselves are in assets/data/review.toml."""
import os
import tomllib

from fwcontent.draw import COLOUR_TAGS
from fwcontent.registry import ContentError, add_data

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "review.toml")


def prefix(colour):
    return f"s197u{colour}"


def load():
    try:
        with open(SOURCE, "rb") as f:
            walkers = tomllib.load(f).get("walker", [])
    except tomllib.TOMLDecodeError as e:
        raise ContentError(f"assets/data/review.toml: {e}")
    seen = set()
    for i, w in enumerate(walkers):
        where = f"assets/data/review.toml walker {i + 1}"
        if w.get("colour") not in COLOUR_TAGS:
            raise ContentError(f"{where}: unknown colour {w.get('colour')!r}")
        if not isinstance(w.get("frames"), int) or not 1 <= w["frames"] <= 99:
            raise ContentError(f"{where}: 'frames' must be a whole number from 1 to 99")
        if w["colour"] in seen:
            raise ContentError(f"{where}: {w['colour']} twice")
        seen.add(w["colour"])
    return walkers


def review_list():
    return {str(COLOUR_TAGS[w["colour"]]): {"num": int(w["frames"]), "image-n": prefix(w["colour"])}
            for w in load()}


add_data("s197uImageslist.plist", review_list, deps=[SOURCE])
