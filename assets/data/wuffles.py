"""The wuffles scene's piece list "s193things.plist".

A dict with one array per plate, "FirstWuffle", "SecondWuffle" and "ThirdWuffle"; each
element is a dict "tag", "x", "y" (the piece's centre in the picture root's node space),
"z" (its z-order in the root), "rotate" and "image". For the first two plates "image" is
the frame-name prefix of a three-layer wuffle (prefix1..3.png of the atlas "s193images")
and "rotate" encodes the rotation shown by that plate's reading rule:

  FirstWuffle   rotate 60 shows 60; any other value shows minus the value
  SecondWuffle  rotate 227 and 8 show minus the value; any other value shows the value

For "ThirdWuffle" "image" is the frame of a plain piece (its colour layer) and "rotate" is 0.
"""
from fwcontent.registry import ContentError, add_data

from data import _wuffles_layout as L


def encode_first(shown):
    if shown == 60:
        return 60
    if shown == -60:
        raise ContentError("s193things: FirstWuffle cannot show -60 degrees")
    return -shown


def encode_second(shown):
    if shown in (-227, -8):
        return -shown
    if shown in (227, 8):
        raise ContentError(f"s193things: SecondWuffle cannot show {shown} degrees")
    return shown


def piece(tag, x, y, z, rotate, image):
    rx, ry = L.to_root(x, y)
    return {"tag": tag, "x": int(round(rx)), "y": int(round(ry)), "z": z, "rotate": int(rotate),
            "image": image}


def things():
    first = [piece(1 + i, x, y, 3, encode_first(r), f"s193Round{L.TOPPINGS[i % 3].title()}")
             for i, (x, y, r) in enumerate(L.round_pieces())]
    second = [piece(21 + i, x, y, 3, encode_second(r), "s193Heart")
              for i, (x, y, r) in enumerate(L.heart_pieces())]
    third = [piece(41 + i, x, y, 5, 0, f"s193SquareIce{1 + i}.png")
             for i, (x, y, _) in enumerate(L.square_pieces())]
    for name, plate, count in (("FirstWuffle", first, 12), ("SecondWuffle", second, 8),
                               ("ThirdWuffle", third, 7)):
        if len(plate) != count:
            raise ContentError(f"s193things: {name} has {len(plate)} pieces, not {count}")
    return {"FirstWuffle": first, "SecondWuffle": second, "ThirdWuffle": third}


add_data("s193things.plist", things, deps=[L.PATH])
