"""The dinosaur unit's data file "s192InfoList.plist": "infoAry" (pieces of the layer: the
landscape, the dinosaur, the lion, the sentence box and picture, the nine plates) and
"pieceAry" (pieces of the dinosaur: two arms, two feet, six teeth).  Every value is written
as text, as the scene reads it."""
import importlib.util
import os

from fwcontent.registry import add_data

LAYOUT_PATH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "_dinosaur_layout.py")
_spec = importlib.util.spec_from_file_location("dinosaur_layout", LAYOUT_PATH)
L = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(L)


def _entry(tag, x, y, z, img, angle=None):
    e = {"tag": str(tag), "img_x": f"{x:g}", "img_y": f"{y:g}", "zOrder": str(z), "img": img}
    if angle is not None:
        e["angleN"] = str(angle)
    return e


def info_list():
    info = [
        _entry(L.LAND_TAG, *L.LAND_PLACE, L.LAND_Z, "s192Land.png"),
        # the dinosaur comes before everything placed on it or in its space
        _entry(1, *L.START, L.DINO_Z, "s192Dino.png"),
        _entry(7, *L.LION_START, L.LION_Z, "s192Lion2.png"),
        _entry(8, *L.SENTENCE_PLACE, L.SENTENCE_BOX_Z, "u16SenBox0002.png"),
        _entry(9, *L.SENTENCE_PLACE, L.SENTENCE_Z, "s192Sen2.png"),
    ]
    for i, tag in enumerate(L.PLATE_TAGS):
        x0, y0, x1, y1 = L.plate_box(i)
        info.append(_entry(tag, (x0 + x1) / 2, (y0 + y1) / 2, L.PLATE_Z, f"s192Plate{tag}.png"))
    info.sort(key=lambda e: 0 if e["tag"] in ("2", "1") else 1)  # landscape, dinosaur first
    pieces = []
    for tag, x, y, z in L.ARMS:
        pieces.append(_entry(tag, x, y, z, f"s192Arm{tag}.png", 0))
    for tag, x, y, z in L.FEET:
        name = "s192MQ_FootLeft1.png" if tag == 5 else "s192MQ_FootRight1.png"
        pieces.append(_entry(tag, x, y, z, name, 0))
    for tag, x, y in L.TEETH:
        pieces.append(_entry(tag, x, y, L.TOOTH_Z, "s192Tooth.png", 0))
    return {"infoAry": info, "pieceAry": pieces}


add_data("s192InfoList.plist", info_list, deps=[LAYOUT_PATH])
