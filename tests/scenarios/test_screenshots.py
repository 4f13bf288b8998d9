"""The README's pictures: tools/screenshots.script still plays through and catches what its
pictures are named after."""

import os
import struct
import sys
import unittest

from scenario import ScenarioTest, run

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "web"))
import pngread  # noqa: E402  (a PNG decoder of the standard library's own, not libpng)

SCRIPT = os.path.join(HERE, "..", "..", "tools", "screenshots.script")
PICTURES = ["chooser.png", "colouring.png", "finale.png", "menu-chinese.png", "menu-english.png"]


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", path
    return struct.unpack(">II", head[16:24])


class Screenshots(ScenarioTest):
    def test_the_script_reaches_each_picture_it_names(self):
        with open(SCRIPT) as f:
            r = run(f.read(), "--seed", "7")
        self.assertEqual(sorted(p for p in os.listdir(r.folder) if p.endswith(".png")), PICTURES)
        for picture in PICTURES:
            self.assertEqual(png_size(os.path.join(r.folder, picture)), (1280, 768), picture)
        # Chinese and back to English on the menu, then the chooser and the drinks.
        self.assertEqual([e["value"] for e in r.of("setting", key="gameLanguage")], [0, 1])
        self.assertEqual(r.scenes(), ["MQMainLayer", "ColorChooseGameLayer", "DrinksLayer"])
        # The run ends with the finale picture: the lion's first sentence is playing and his
        # second has not begun.
        self.assertEqual(len(r.of("effect", op="play", file="pubwin.mp3")), 1)
        self.assertEqual(len(r.of("effect", op="play", file="s168bubblescolorful.mp3")), 1)
        self.assertEqual(r.of("effect", op="play", file="s168ilovebubble.mp3"), [])

    def test_fast_compression_writes_valid_pngs_of_the_same_pixels(self):
        # The menu and the chooser at a small size, so that the pure-Python decoding is quick.
        script = "wait 1.5\nscreenshot menu.png\ntap 640 200\nwait 1\nscreenshot chooser.png\n"
        runs = {c: run(script, "--size", "320x192", "--png-compression", c)
                for c in ("small", "fast")}
        for name in ("menu.png", "chooser.png"):
            with self.subTest(name):
                files = {c: os.path.join(r.folder, name) for c, r in runs.items()}
                pictures = {c: pngread.read(f) for c, f in files.items()}
                self.assertEqual(pictures["fast"][:3], (320, 192, 4))
                self.assertEqual(pictures["fast"], pictures["small"])
                colours = {row[i:i + 4] for row in pictures["fast"][3] for i in range(0, 1280, 4)}
                self.assertGreater(len(colours), 100, "a picture of a few colours proves little")
                with open(files["small"], "rb") as a, open(files["fast"], "rb") as b:
                    self.assertNotEqual(a.read(), b.read(), "both were compressed alike")


if __name__ == "__main__":
    unittest.main()
