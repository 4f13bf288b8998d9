"""The README's pictures: tools/screenshots.script still plays through and catches what its
pictures are named after."""

import os
import struct
import unittest

from scenario import ScenarioTest, run

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools",
                      "screenshots.script")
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


if __name__ == "__main__":
    unittest.main()
