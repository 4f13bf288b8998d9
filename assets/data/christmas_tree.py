"""The Christmas-tree scene's item list "s174spritesList.plist".

An array of dicts: "tag" (integer), "x" (integer; the scene places the item at x * 1.25),
"y" (integer, design y) and "image-n" (a frame of the atlas "s174christmasTree"), in
drawing order. The tag decides the item's part:

  101         the tree's tub (white: takes paint), with its outline 1
  103..109    light bulbs (white), hidden until their turn; 203..209 their glows, 803..809
              their sockets and glass outlines
  102, 110..114  gift paper (white), standing DROP above the screen until their turn, with
              their outline and bow pieces 3, 4 and 12..20 (3 is a teddy bear)
  22, 2       the tree's top star and the holly swags, above the screen until the finale
"""
from fwcontent.registry import ContentError, add_data

from data import _christmas_tree_layout as L

DROP_GROUPS = [(20, 114), (18, 113, 19), (16, 112, 17), (14, 111, 15), (12, 110, 13),
               (3, 102, 4)]


def item(tag, point, frame, lift=0):
    x, y = point
    layout_x = x / L.X_STRETCH
    if abs(layout_x - round(layout_x)) > 1e-9 or y != int(y):
        raise ContentError(f"s174spritesList: item {tag} at {point} is off the layout grid")
    return {"tag": tag, "x": int(round(layout_x)), "y": int(y) + lift, "image-n": frame}


def sprites_list():
    out = [item(101, L.TUB, "s174Tub.png"), item(1, L.TUB, "s174TubLine.png")]
    for tag, point in L.LIGHTS.items():
        out += [item(tag + 100, point, "s174Glow.png"), item(tag, point, "s174Bulb.png"),
                item(tag + 700, point, "s174Socket.png")]
    for tag, gift in L.GIFTS.items():
        out += [item(tag, gift["centre"], f"s174Gift{tag}.png", L.DROP),
                item(gift["outline"], gift["centre"], f"s174Gift{tag}Line.png", L.DROP)]
        if gift["bow"] is not None:
            out.append(item(gift["bow"], gift["centre"], f"s174Gift{tag}Bow.png", L.DROP))
    out.append(item(3, L.TEDDY, "s174Teddy.png", L.DROP))
    out.append(item(22, L.STAR, "s174Star.png", L.DROP))
    out.append(item(2, L.GARLAND, "s174Garland.png", L.DROP))

    tags = [e["tag"] for e in out]
    if len(set(tags)) != len(tags):
        raise ContentError("s174spritesList: a tag is used twice")
    wanted = ({t for n in range(6) for t in (104 + n, 204 + n, 804 + n)}
              | {t for group in DROP_GROUPS for t in group} | {2, 22})
    if wanted - set(tags):
        raise ContentError(f"s174spritesList: missing tags {sorted(wanted - set(tags))}")
    return out


add_data("s174spritesList.plist", sprites_list, deps=[L.PATH])
