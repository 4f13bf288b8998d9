"""The lollipop scene's data file "s169InfoList.plist".

A dictionary of six arrays of dictionaries, two per layout (One, Two, Three):
  "infoAry<n>"      the pictures: "tag" (2 the rabbit, 9 the sticks, 10 the heads),
                    "img_x" (the scene places the picture at img_x * 1.25), "img_y",
                    "zOrder", "img" (a frame of the s169 atlases)
  "colorPopAry<n>"  the colour areas: "tag" (21 up), "space_x", "space_y" (the area's
                    centre in the heads picture's node space, y up), "img"
"""
from fwcontent.registry import ContentError, add_data

from data import _lollipop_layouts as L

RABBIT = {"tag": 2, "img_x": 1200, "img_y": 355, "zOrder": 20, "img": "s169Rabbit1.png"}
STICKS_Z, HEADS_Z = 0, 0


def info_list():
    out = {}
    for lay in L.LAYOUTS:
        out[f"infoAry{lay.key}"] = [
            dict(RABBIT),
            {"tag": 9, "img_x": lay.img_x, "img_y": lay.img_y, "zOrder": STICKS_Z,
             "img": lay.sticks_frame()},
            {"tag": 10, "img_x": lay.img_x, "img_y": lay.img_y, "zOrder": HEADS_Z,
             "img": lay.heads_frame()},
        ]
        areas = []
        for tag, _, _ in lay.areas():
            x, y, w, h = L.area_box(lay, tag)
            areas.append({"tag": tag, "space_x": int(round(x + w / 2)),
                          "space_y": int(round(lay.h - (y + h / 2))), "img": lay.area_frame(tag)})
        tags = [a["tag"] for a in areas]
        if tags != list(range(L.FIRST_TAG, L.FIRST_TAG + L.AREA_COUNTS[lay.number])):
            raise ContentError(f"s169InfoList: layout {lay.number} has area tags {tags}")
        out[f"colorPopAry{lay.key}"] = areas
    return out


add_data("s169InfoList.plist", info_list, deps=[L.PATH])
