"""The Easter-eggs unit's data file "s172InfoList.plist": "infoAry" (the layer's pictures:
the meadow, the egg's two pictures, the rabbit) and "colorEggAry" (the 38 colour areas, in
band order, placed in the egg's space).  Numbers are written as integers."""
from data import _easter_egg_layout as L
from fwcontent.registry import add_data


def info_list():
    info = []
    for tag, frame, (x, y), z in L.PICTURES:
        info.append({"tag": tag, "img_x": x, "img_y": y, "zOrder": z, "img": frame})
    areas = []
    for a in L.AREAS:
        cx, cy = a.centre()
        areas.append({"tag": a.tag, "space_x": L.MID + cx, "space_y": cy + L.y_shift(a.tag),
                      "img": L.area_frame(a.tag)})
    return {"infoAry": info, "colorEggAry": areas}


add_data("s172InfoList.plist", info_list, deps=[L.PATH])
