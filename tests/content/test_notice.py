#!/usr/bin/python3
"""The browser's "needs the internet once" pictures: one per language the game speaks, all
the same size and opaque, the same picture above the words and different words in each,
the same bytes on every run, and unchanged files left alone."""
import os
import subprocess
import tempfile

import cairo

from _common import PYTHON, REPO, Checks

NOTICE = os.path.join(REPO, "tools", "content", "notice.py")
LANGUAGES = ("en", "zh", "es", "fr", "de", "it", "pt-BR", "ru")
W, H = 1024, 640
WORDS_TOP = 560  # the words are lettered across the bottom, below this row


def notice(out):
    r = subprocess.run([PYTHON, NOTICE, "--out", out], capture_output=True, text=True)
    return r.returncode, r.stdout, r.stderr


def rows(path, top, bottom):
    """The bytes of the picture's rows top..bottom (cairo's ARGB32)."""
    surface = cairo.ImageSurface.create_from_png(path)
    stride = surface.get_stride()
    return surface, bytes(surface.get_data())[top * stride:bottom * stride]


def main():
    c = Checks("content.notice")
    with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
        rc, out, err = notice(a)
        c.check(rc == 0, f"notice.py failed: {err.strip()}")
        names = sorted(os.listdir(a))
        c.check(names == sorted(f"needs-internet-{code}.png" for code in LANGUAGES),
                f"pictures written: {names}")
        scenes, words = {}, {}
        for code in LANGUAGES:
            path = os.path.join(a, f"needs-internet-{code}.png")
            if not os.path.exists(path):
                continue
            surface, scenes[code] = rows(path, 0, WORDS_TOP - 20)
            _, words[code] = rows(path, WORDS_TOP, H)
            c.check((surface.get_width(), surface.get_height()) == (W, H),
                    f"{code}: drawn {surface.get_width()}x{surface.get_height()}")
            data = surface.get_data()
            stride = surface.get_stride()
            corners = [data[y * stride + x * 4 + 3] for x, y in
                       ((0, 0), (W - 1, 0), (0, H - 1), (W - 1, H - 1))]
            c.check(corners == [255] * 4, f"{code}: not opaque at the corners")
        c.check(len(set(scenes.values())) == 1, "the picture above the words differs")
        c.check(len(set(words.values())) == len(LANGUAGES), "two languages have the same words")
        # a second run into a second folder gives the same bytes; a rerun writes nothing
        notice(b)
        for name in names:
            with open(os.path.join(a, name), "rb") as x, open(os.path.join(b, name), "rb") as y:
                c.check(x.read() == y.read(), f"{name}: two runs differ")
        rc, out, _ = notice(a)
        c.check(rc == 0 and "0 written" in out, f"a rerun rewrote pictures: {out.strip()}")
    c.finish()


if __name__ == "__main__":
    main()
