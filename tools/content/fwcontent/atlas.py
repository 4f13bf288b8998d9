"""Atlases: trim frames, pack them into one sheet, write the sheet and its frame list.

Frame-list format (what the engine reads; an XML property list, version 1.0):
  {picture: sheet file name (same folder as the plist),
   frames: {name: {x, y, w, h (trimmed rect in the sheet, origin top left),
                   rotated (always false here),
                   offsetX, offsetY (trimmed centre minus original centre, pixels, y up),
                   originalWidth, originalHeight}}}
"""
import os
import plistlib

import cairo

MAX_SHEET = 2048
PADDING = 1


def trim_box(surface):
    """(x, y, w, h) of the non-transparent pixels; a fully transparent picture keeps 1x1."""
    w, h = surface.get_width(), surface.get_height()
    stride = surface.get_stride()
    data = bytes(surface.get_data())
    alpha_rows = [data[y * stride + 3:y * stride + w * 4:4] for y in range(h)]
    top = next((y for y in range(h) if alpha_rows[y].count(0) != w), None)
    if top is None:
        return (0, 0, 1, 1)
    bottom = next(y for y in range(h - 1, -1, -1) if alpha_rows[y].count(0) != w)
    left, right = w, -1
    for y in range(top, bottom + 1):
        row = alpha_rows[y]
        if row.count(0) == w:
            continue
        left = min(left, w - len(row.lstrip(b"\0")))
        right = max(right, len(row.rstrip(b"\0")) - 1)
    return (left, top, right - left + 1, bottom - top + 1)


class MaxRects:
    """Max-rects bin packing, best short side fit; deterministic for a given input order."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.free = [(0, 0, w, h)]

    def insert(self, w, h):
        best = None
        for (fx, fy, fw, fh) in self.free:
            if w <= fw and h <= fh:
                short = min(fw - w, fh - h)
                long_ = max(fw - w, fh - h)
                score = (short, long_, fy, fx)
                if best is None or score < best[0]:
                    best = (score, fx, fy)
        if best is None:
            return None
        _, x, y = best
        self._split((x, y, w, h))
        return (x, y)

    def _split(self, used):
        ux, uy, uw, uh = used
        out = []
        for fr in self.free:
            fx, fy, fw, fh = fr
            if ux >= fx + fw or ux + uw <= fx or uy >= fy + fh or uy + uh <= fy:
                out.append(fr)
                continue
            if ux > fx:
                out.append((fx, fy, ux - fx, fh))
            if ux + uw < fx + fw:
                out.append((ux + uw, fy, fx + fw - ux - uw, fh))
            if uy > fy:
                out.append((fx, fy, fw, uy - fy))
            if uy + uh < fy + fh:
                out.append((fx, uy + uh, fw, fy + fh - uy - uh))
        # drop rectangles contained in others
        out = sorted(set(out))
        pruned = []
        for i, a in enumerate(out):
            contained = False
            for j, b in enumerate(out):
                if i != j and a[0] >= b[0] and a[1] >= b[1] and \
                        a[0] + a[2] <= b[0] + b[2] and a[1] + a[3] <= b[1] + b[3] and (a != b or j < i):
                    contained = True
                    break
            if not contained:
                pruned.append(a)
        self.free = pruned


def _sheet_sizes():
    sizes = []
    s = 64
    while s <= MAX_SHEET:
        sizes.append((s, s))
        if s * 2 <= MAX_SHEET:
            sizes.append((s * 2, s))
            sizes.append((s, s * 2))
        s *= 2
    return sorted(set(sizes), key=lambda wh: (wh[0] * wh[1], max(wh), wh))


def pack(sizes):
    """sizes: list of (name, w, h) trimmed.  Returns (sheet_w, sheet_h, {name: (x, y)})."""
    order = sorted(sizes, key=lambda s: (-max(s[1], s[2]), -(s[1] * s[2]), s[0]))
    total = sum((w + PADDING) * (h + PADDING) for _, w, h in sizes)
    for sw, sh in _sheet_sizes():
        if sw * sh < total:
            continue
        # one pixel of padding right and below every frame; the sheet edge counts as padding too
        bins = MaxRects(sw + PADDING, sh + PADDING)
        placed = {}
        for name, w, h in order:
            pos = bins.insert(w + PADDING, h + PADDING)
            if pos is None:
                break
            placed[name] = pos
        else:
            return sw, sh, placed
    raise ValueError(f"{len(sizes)} frames do not fit in a {MAX_SHEET}x{MAX_SHEET} sheet")


def build(frames):
    """frames: list of (name, surface).  Returns (sheet surface, frame dict for the plist)."""
    trimmed = []
    for name, surf in frames:
        trimmed.append((name, surf, trim_box(surf)))
    sw, sh, placed = pack([(n, b[2], b[3]) for n, _, b in trimmed])
    sheet = cairo.ImageSurface(cairo.FORMAT_ARGB32, sw, sh)
    ctx = cairo.Context(sheet)
    ctx.set_operator(cairo.OPERATOR_SOURCE)
    info = {}
    for name, surf, (tx, ty, tw, th) in trimmed:
        x, y = placed[name]
        ctx.save()
        ctx.rectangle(x, y, tw, th)
        ctx.clip()
        ctx.set_source_surface(surf, x - tx, y - ty)
        ctx.paint()
        ctx.restore()
        ow, oh = surf.get_width(), surf.get_height()
        info[name] = {
            "x": x, "y": y, "w": tw, "h": th, "rotated": False,
            "offsetX": float((tx + tw / 2.0) - ow / 2.0),
            "offsetY": float(-((ty + th / 2.0) - oh / 2.0)),
            "originalWidth": ow, "originalHeight": oh,
        }
    sheet.flush()
    return sheet, info


def frame_list(sheet_name, info):
    return {"picture": sheet_name, "frames": info}


def read_frame_list(path):
    with open(path, "rb") as f:
        d = plistlib.load(f)
    return d


def sheet_path(plist_path, d):
    return os.path.join(os.path.dirname(plist_path), d["picture"])
