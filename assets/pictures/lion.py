"""The main menu's character: the lion "PeiLanQuTo", an armature.

Outputs: wuffles/PeiLanQuTo0.png + wuffles/PeiLanQuTo0.plist (an atlas of its body
parts) and wuffles/PeiLanQuTo.ExportJson (our minimal armature format).

Conventions of the armature file:
- the armature's box is [0, w] x [0, h] with y up (origin at the box's bottom left);
  "anchor" [0.5, 0.5] puts the box's centre on the node's position;
- a bone's x, y are relative to its parent bone (the root bone's to the box origin);
  rotation in degrees clockwise; bones are drawn in ascending z;
- each part's picture is drawn centred on its bone, so every part picture has its
  pivot (shoulder, hip, neck...) at the picture's centre;
- key frames hold the bone's absolute pose (the same fields as the bone), interpolated
  linearly; "frame" switches the bone's picture from that key frame on.
"""
import math

from fwcontent.draw import (INK, circle, ellipse, eye, lighter, paint, polygon, rounded_rect,
                            set_colour, smile, smooth_closed, cheeks)
from fwcontent.registry import add_data, add_frame

ATLAS = "wuffles/PeiLanQuTo0"
NAME = "PeiLanQuTo"
BOX = (300, 380)
FUR, FUR_DARK, MANE, MANE_DARK, CREAM = (250, 196, 80), (226, 160, 50), (232, 122, 40), \
    (200, 92, 30), (255, 236, 196)


def body(ctx, w, h):
    cx, cy = w / 2, h / 2          # pivot: the hips
    ellipse(ctx, cx, cy - 52, 60, 74)
    paint(ctx, FUR, line=6)
    ellipse(ctx, cx, cy - 40, 38, 48)
    paint(ctx, CREAM, line=0)


def leg(ctx, w, h, side):
    cx, cy = w / 2, h / 2          # pivot: the hip joint
    rounded_rect(ctx, cx - 19, cy - 10, 38, 84, 18)
    paint(ctx, FUR, line=6)
    ellipse(ctx, cx + side * 6, cy + 76, 28, 15)
    paint(ctx, FUR_DARK, line=6)
    for dx in (-8, 4, 16):
        ctx.move_to(cx + side * 6 + dx - 4, cy + 68)
        ctx.line_to(cx + side * 6 + dx - 4, cy + 76)
    set_colour(ctx, INK)
    ctx.set_line_width(3)
    ctx.stroke()


def arm(ctx, w, h):
    cx, cy = w / 2, h / 2          # pivot: the shoulder
    rounded_rect(ctx, cx - 16, cy - 12, 32, 82, 16)
    paint(ctx, FUR, line=6)
    circle(ctx, cx, cy + 70, 20)
    paint(ctx, FUR_DARK, line=6)
    for a in (-0.6, 0.0, 0.6):
        circle(ctx, cx + 10 * math.sin(a), cy + 78 - 2, 3.5)
    set_colour(ctx, (255, 170, 170))
    ctx.fill()


def head(ctx, w, h, sing=False):
    cx, cy = w / 2, h / 2 - 72     # pivot (the neck) is the picture centre; the head sits above
    # mane: a ring of round tufts
    pts = []
    for i in range(36):
        a = 2 * math.pi * i / 36
        r = 84 if i % 2 == 0 else 70
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a) * 0.96))
    smooth_closed(ctx, pts, 0.7)
    paint(ctx, MANE, line=6)
    smooth_closed(ctx, [(cx + 62 * math.cos(2 * math.pi * i / 18), cy + 60 * math.sin(2 * math.pi * i / 18))
                        for i in range(18)], 0.6)
    paint(ctx, MANE_DARK, line=0)
    # ears
    for sx in (-1, 1):
        circle(ctx, cx + sx * 40, cy - 44, 17)
        paint(ctx, FUR, line=5)
        circle(ctx, cx + sx * 40, cy - 44, 8)
        paint(ctx, (255, 170, 170), line=0)
    # face
    ellipse(ctx, cx, cy + 4, 56, 52)
    paint(ctx, FUR, line=6)
    ellipse(ctx, cx, cy + 26, 30, 22)
    paint(ctx, CREAM, line=4)
    for sx in (-1, 1):
        eye(ctx, cx + sx * 21, cy - 8, 11, look=(0, 0.1))
    polygon(ctx, [(cx - 10, cy + 10), (cx + 10, cy + 10), (cx, cy + 20)])
    paint(ctx, (120, 60, 50), line=3)
    smile(ctx, cx, cy + 30, 24, open_=0.9 if sing else 0.35, line=3.5)
    cheeks(ctx, cx - 36, cx + 36, cy + 14, 8)
    for sx in (-1, 1):
        for dy in (-4, 4):
            ctx.move_to(cx + sx * 30, cy + 22 + dy)
            ctx.line_to(cx + sx * 50, cy + 20 + dy * 2)
    set_colour(ctx, INK)
    ctx.set_line_width(2.5)
    ctx.stroke()


def tail(ctx, w, h):
    cx, cy = w / 2, h / 2          # pivot: where the tail leaves the body
    ctx.move_to(cx, cy)
    ctx.curve_to(cx + 40, cy + 10, cx + 60, cy - 20, cx + 56, cy - 52)
    set_colour(ctx, INK)
    ctx.set_line_width(16)
    ctx.stroke_preserve()
    set_colour(ctx, FUR)
    ctx.set_line_width(8)
    ctx.stroke()
    smooth_closed(ctx, [(cx + 56, cy - 82), (cx + 74, cy - 64), (cx + 70, cy - 44),
                        (cx + 52, cy - 40), (cx + 40, cy - 58)], 0.7)
    paint(ctx, MANE, line=5)


PARTS = {
    "PeiLanQuTo_body.png": (180, 280, body, {}),
    "PeiLanQuTo_head.png": (260, 320, head, {}),
    "PeiLanQuTo_head_sing.png": (260, 320, head, {"sing": True}),
    "PeiLanQuTo_arm_l.png": (70, 200, arm, {}),
    "PeiLanQuTo_arm_r.png": (70, 200, arm, {}),
    "PeiLanQuTo_leg_l.png": (80, 200, leg, {"side": -1}),
    "PeiLanQuTo_leg_r.png": (80, 200, leg, {"side": 1}),
    "PeiLanQuTo_tail.png": (180, 200, tail, {}),
}

# name, parent, frame, x, y, z (y up, relative to the parent)
BONES = [
    ("body", "", "PeiLanQuTo_body.png", 150, 95, 3),
    ("tail", "body", "PeiLanQuTo_tail.png", 40, 18, 0),
    ("leg_l", "body", "PeiLanQuTo_leg_l.png", -26, 0, 1),
    ("leg_r", "body", "PeiLanQuTo_leg_r.png", 26, 0, 2),
    ("arm_l", "body", "PeiLanQuTo_arm_l.png", -52, 95, 4),
    ("head", "body", "PeiLanQuTo_head.png", 0, 122, 5),
    ("arm_r", "body", "PeiLanQuTo_arm_r.png", 52, 95, 6),
]

# Animation1: the lion waves with its right paw and dances, 2 s, looping.
# Per bone: list of (t, changes to the setup pose).
KEYS = {
    "body": [(0.0, {}), (0.5, {"y": 101, "scaleY": 1.03}), (1.0, {}), (1.5, {"y": 101, "scaleY": 1.03}),
             (2.0, {})],
    "arm_r": [(0.0, {}), (0.3, {"rotation": -150}), (0.6, {"rotation": -120}), (0.9, {"rotation": -160}),
              (1.2, {"rotation": -120}), (1.5, {"rotation": -150}), (2.0, {})],
    "arm_l": [(0.0, {}), (0.5, {"rotation": 18}), (1.0, {}), (1.5, {"rotation": 18}), (2.0, {})],
    "head": [(0.0, {}), (0.3, {"frame": "PeiLanQuTo_head_sing.png"}),
             (0.5, {"rotation": -8, "frame": "PeiLanQuTo_head_sing.png"}),
             (1.0, {"rotation": 7, "frame": "PeiLanQuTo_head_sing.png"}),
             (1.5, {"rotation": -6, "frame": "PeiLanQuTo_head_sing.png"}), (1.7, {}), (2.0, {})],
    "tail": [(0.0, {}), (0.5, {"rotation": 22}), (1.0, {"rotation": -8}), (1.5, {"rotation": 22}),
             (2.0, {})],
    "leg_l": [(0.0, {}), (0.5, {"rotation": 6}), (1.0, {}), (1.5, {"rotation": 6}), (2.0, {})],
    "leg_r": [(0.0, {}), (0.5, {"rotation": -6}), (1.0, {}), (1.5, {"rotation": -6}), (2.0, {})],
}


def pose(bone, changes):
    name, parent, frame, x, y, z = bone
    p = {"x": x, "y": y, "rotation": 0, "scaleX": 1, "scaleY": 1, "opacity": 255, "frame": frame}
    p.update(changes)
    return p


def export_json():
    bones = []
    for b in BONES:
        name, parent, frame, x, y, z = b
        bones.append({"name": name, "parent": parent, "frame": frame, "x": x, "y": y, "z": z,
                      "rotation": 0, "scaleX": 1, "scaleY": 1, "opacity": 255})
    by_name = {b[0]: b for b in BONES}
    tracks = {}
    for name in [b[0] for b in BONES]:
        if name in KEYS:
            tracks[name] = [dict({"t": t}, **pose(by_name[name], ch)) for t, ch in KEYS[name]]
    for name, pic in [(b[0], b[2]) for b in BONES]:
        if pic not in PARTS:
            raise ValueError(f"bone {name}: no picture {pic}")
    return {"name": NAME, "atlas": ATLAS + ".plist", "size": list(BOX), "anchor": [0.5, 0.5],
            "bones": bones,
            "animations": [{"name": "Animation1", "duration": 2.0, "loop": True, "tracks": tracks}]}


for fname, (w, h, fn, params) in PARTS.items():
    add_frame(ATLAS, fname, w, h, fn, **params)
add_data("wuffles/PeiLanQuTo.ExportJson", export_json)
