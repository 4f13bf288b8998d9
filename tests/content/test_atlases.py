#!/usr/bin/python3
"""Every atlas in the resources folder is well formed: its sheet exists and is at most
2048 x 2048, every frame rect lies inside the sheet, frames do not overlap, the trimmed
rect lies inside the original picture, and frame names end in .png."""
import os
import plistlib
import struct
import sys

from _common import Checks


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def main():
    res = sys.argv[1]
    c = Checks("content.atlases")
    atlases = 0
    for dirpath, dirs, files in os.walk(res):
        dirs.sort()
        for f in sorted(files):
            if not f.endswith(".plist"):
                continue
            path = os.path.join(dirpath, f)
            rel = os.path.relpath(path, res)
            with open(path, "rb") as fh:
                try:
                    d = plistlib.load(fh)
                except Exception as e:
                    c.check(False, f"{rel}: not a property list ({e})")
                    continue
            if not (isinstance(d, dict) and "frames" in d):
                continue
            atlases += 1
            sheet = os.path.join(dirpath, d.get("picture", ""))
            c.check(d.get("picture") == f[:-len(".plist")] + ".png",
                    f"{rel}: sheet {d.get('picture')!r} is not named after the atlas")
            size = png_size(sheet) if os.path.exists(sheet) else None
            c.check(size is not None, f"{rel}: sheet {d.get('picture')} missing or not a PNG")
            if size is None:
                continue
            sw, sh = size
            c.check(sw <= 2048 and sh <= 2048, f"{rel}: sheet is {sw}x{sh}")
            rects = []
            for name, fr in sorted(d["frames"].items()):
                keys = {"x", "y", "w", "h", "rotated", "offsetX", "offsetY", "originalWidth",
                        "originalHeight"}
                if not keys <= set(fr):
                    c.check(False, f"{rel}: {name} lacks {sorted(keys - set(fr))}")
                    continue
                x, y, w, h = fr["x"], fr["y"], fr["w"], fr["h"]
                if fr["rotated"]:
                    w, h = h, w
                c.check(name.endswith(".png"), f"{rel}: frame name {name} does not end in .png")
                c.check(w > 0 and h > 0 and x >= 0 and y >= 0 and x + w <= sw and y + h <= sh,
                        f"{rel}: {name} rect ({x},{y},{w},{h}) is outside the {sw}x{sh} sheet")
                ow, oh = fr["originalWidth"], fr["originalHeight"]
                tw, th = fr["w"], fr["h"]
                left = ow / 2 + fr["offsetX"] - tw / 2
                top = oh / 2 - fr["offsetY"] - th / 2
                c.check(left >= -0.01 and top >= -0.01 and left + tw <= ow + 0.01 and top + th <= oh + 0.01,
                        f"{rel}: {name} trimmed rect is outside its {ow}x{oh} original")
                rects.append((x, y, x + w, y + h, name))
            rects.sort()
            overlap = None
            for i, a in enumerate(rects):
                for b in rects[i + 1:]:
                    if b[0] >= a[2]:
                        break
                    if b[1] < a[3] and a[1] < b[3]:
                        overlap = (a[4], b[4])
                        break
                if overlap:
                    break
            c.check(overlap is None, f"{rel}: frames {overlap} overlap")
    c.check(atlases > 0, "no atlas found")
    c.finish()


main()
