"""The picture show: the finished picture kept at each unit's finale (the newest 48), shown
by the TV as a slide show, and counted in the play record and its chart. The picture is the
scene at the finale's first moment, when the child's last paint is on it; the review parade,
which has no finale, keeps the stage when the visit's first character has walked in."""

import functools
import math
import os
import struct
import unittest

import cairo

from coloring import POT_H, POT_W, Script, pot_launch, pot_point
from grownups import MENU, TABS, TV_BUTTON, page_of, pages, tap
from scenario import ScenarioTest, by_tag, find, run, scratch_folder
from test_grownups import at_corner, png, read_record

FRAME = 1 / 60


@functools.cache
def rain_play():
    """The script of a whole rain-clouds play (its own test builds it), then home."""
    import test_rain_clouds as rc
    rc.probe()
    texts = []

    class Captured(Exception):
        pass

    def capture(text, *flags, **kw):
        texts.append(text)
        raise Captured

    real, rc.run = rc.run, capture
    try:
        rc.Play("--lang", "en")
    except Captured:
        pass
    finally:
        rc.run = real
    return texts[0] + "wait 4\nkey back\nwait 1\n"


class PictureShow(ScenarioTest):
    def shown(self, dump):
        show = page_of(dump, "PictureShow")
        return [c["text"] for c in show["children"] if c["class"] == "CornerCaption"]

    def test_two_finales_make_two_pictures_for_the_tv_and_the_chart(self):
        folder = scratch_folder()
        # 47 pictures from before: the two new ones make 49, and the oldest goes.
        os.makedirs(os.path.join(folder, "pictures"))
        for k in range(1, 48):
            with open(os.path.join(folder, "pictures", "picture-%06d.png" % k), "wb") as f:
                f.write(png(4, 4, (k, 0, 0)))
        for _ in range(2):
            r = run(rain_play(), "--lang", "en", writable=folder)
            kept = r.logged("corner: picture of DrawcloudLayer kept")
            self.assertEqual(len(kept), 1)
            # When the clouds gather, not when the worm has spoken.
            gather = r.of("effect", op="play", file="s170together.mp3")
            self.assertEqual([e["t"] for e in kept], [e["t"] for e in gather])
        names = sorted(os.listdir(os.path.join(folder, "pictures")))
        self.assertEqual(len(names), 48)
        self.assertEqual((names[0], names[-2], names[-1]),
                         ("picture-000002.png", "picture-000048.png", "picture-000049.png"))
        with open(os.path.join(folder, "pictures", names[-1]), "rb") as f:
            width, height = struct.unpack(">II", f.read(24)[16:24])
        self.assertEqual((width, height), (640, 384))
        self.assertEqual(read_record(folder)["units"]["DrawcloudLayer"], {"opened": 2, "finished": 2})
        self.assertEqual(read_record(folder)["colours"]["411"], 2)
        # The chart draws what was played: both bars of the rain clouds at full height.
        chart = at_corner(writable=folder).finish(tap(TABS["played"]) + "dump chart.json\n")
        page = page_of(chart.dump("chart.json"), "GrownUpsCorner")
        self.assertAlmostEqual(by_tag(page, 1000)["box"][3], 170, delta=1)
        self.assertAlmostEqual(by_tag(page, 2000)["box"][3], 170, delta=1)
        self.assertLessEqual(by_tag(page, 1001)["box"][3], 1)
        r = run("wait 2\n" + f"tap {TV_BUTTON}\ndump newest.json\ntap 1180 384\ndump older.json\n"
                "drag 900 384 500 384 0.2\ndump swiped.json\ntap 90 680\nwait 0.2\n",
                writable=folder)
        self.assertEqual(pages(r), [("pictures", "open"), ("pictures", "close")])
        self.assertEqual(r.of("host", method="sendMSG_openVideoActivity")[0]["found"], True)
        self.assertEqual(self.shown(r.dump("newest.json")), ["picture-000049.png (1 of 48)"])
        self.assertEqual(self.shown(r.dump("older.json")), ["picture-000048.png (2 of 48)"])
        self.assertEqual(self.shown(r.dump("swiped.json")), ["picture-000047.png (3 of 48)"])

    def test_with_no_picture_an_empty_easel(self):
        r = run(MENU + f"tap {TV_BUTTON}\ndump empty.json\n")
        show = page_of(r.dump("empty.json"), "PictureShow")
        frames = [n.get("frame") for n in find(show, lambda n: True)]
        self.assertIn("cp_easel.png", frames)
        self.assertIn("cw_no_pictures.png", frames)


def pixels(path):
    """(width, height, stride, bytes) of a PNG, premultiplied BGRA rows from the top."""
    surface = cairo.ImageSurface.create_from_png(path)
    return (surface.get_width(), surface.get_height(), surface.get_stride(),
            bytes(surface.get_data()))


def screen_colour(shot, point):
    """The colour (b, g, r) of a design point in a full-size screenshot."""
    w, h, stride, data = shot
    x, y = int(point[0]), h - 1 - int(point[1])
    return tuple(data[y * stride + x * 4 + k] for k in range(3))


def kept_colour(picture, point):
    """The colour of a design point in a kept picture (half the design size)."""
    w, h, stride, data = picture
    x, y = int(point[0]) // 2, (767 - int(point[1])) // 2
    return tuple(data[y * stride + x * 4 + k] for k in range(3))


def near(a, b, within=12):
    return all(abs(p - q) <= within for p, q in zip(a, b))


@functools.cache
def lollipop_play():
    """A lollipop play of the first layout: every area coloured, a screenshot three frames
    before the last paint lands, the whole finale (the rabbit eats them all), then home.
    Returns (the probe, the script)."""
    import test_lollipops as tl
    p = tl.probe(1)
    s = Script(tl.OPEN)
    second = 2
    order = sorted(p.points)
    for i, area in enumerate(order):
        pot = p.pots[i % len(p.pots)]
        s.at(second + 0.1).tap(pot_point(p.dump, pot))
        s.at(second + 1.1)
        touch = s.t
        flight = math.dist(pot_launch(p.dump, pot), p.points[area]) / 1300
        s.tap(p.points[area])
        second += 2
    landing = touch + flight
    s.at(landing - 3 * FRAME).screenshot("before.png")
    s.at(landing + 18).key("back").at(s.t + 1)
    return p, s.text()


class FirstMoment(ScenarioTest):
    def test_the_lollipops_are_kept_coloured_not_eaten(self):
        p, script = lollipop_play()
        r = run(script, "--seed", str(p.seed), "--lang", "en")
        kept = r.logged("corner: picture of ColorLollipopLayer kept")
        self.assertEqual(len(kept), 1)
        # The finale's first moment: the stars' sound, as the last paint lands.
        finale = r.of("effect", op="play", file="s169all.mp3")
        self.assertEqual([e["t"] for e in kept], [e["t"] for e in finale])
        # The lollipops were eaten well before the run ended.
        self.assertEqual(len(r.of("effect", op="play", file="s169eat.mp3")), 3)
        pictures = os.listdir(os.path.join(r.folder, "writable", "pictures"))
        self.assertEqual(len(pictures), 1)
        picture = pixels(os.path.join(r.folder, "writable", "pictures", pictures[0]))
        shot = pixels(os.path.join(r.folder, "before.png"))
        self.assertEqual(picture[:2], (640, 384))
        # The picture is the scene at the moment the last paint landed: the lollipops whole
        # and where they stood, every area in the child's colour as three frames before,
        # but where the last paint's pot, landing, covers it.
        landed = [l for l in script.splitlines() if l.startswith("tap ")][-1].split()[1:]
        x, y = float(landed[0]), float(landed[1])
        seen = [(area, point) for area, point in sorted(p.points.items())
                if abs(point[0] - x) > POT_W / 2 + 4 or abs(point[1] - y) > POT_H / 2 + 4]
        self.assertGreaterEqual(len(seen), 5)
        for area, point in seen:
            with self.subTest(area=area):
                self.assertTrue(near(kept_colour(picture, point), screen_colour(shot, point)),
                                (kept_colour(picture, point), screen_colour(shot, point)))

    def test_the_review_parade_keeps_the_stage_when_its_first_character_arrives(self):
        import test_review as tr
        p = tr.probe()
        s = tr.Script()
        point = (640, 450)
        s.at(2.1).tap(p.pot_tap(418))
        s.at(3.05).screenshot("empty.png")
        s.at(3.1).tap(point)
        s.at(5.1).tap((500, 300))  # a second character in the same visit keeps no picture
        s.at(8).key("back").at(s.t + 1)
        r = run(s.text(), "--lang", "en")
        kept = r.logged("corner: picture of MQFWPlayAllLayer kept")
        self.assertEqual(len(kept), 1)
        # The first character's first word on arrival (the pick said it before).
        words = r.of("effect", op="play", file="pubred.mp3")
        self.assertEqual(kept[0]["t"], words[1]["t"])
        folder = os.path.join(r.folder, "writable", "pictures")
        self.assertEqual(len(os.listdir(folder)), 1)
        picture = pixels(os.path.join(folder, os.listdir(folder)[0]))
        shot = pixels(os.path.join(r.folder, "empty.png"))
        # The character stands on the empty stage at the point it walked to.
        self.assertFalse(near(kept_colour(picture, point), screen_colour(shot, point)))
        self.assertTrue(near(kept_colour(picture, (200, 650)), screen_colour(shot, (200, 650))))
        # The parade has no finale to count.
        self.assertEqual(read_record(os.path.join(r.folder, "writable"))["units"]
                         ["MQFWPlayAllLayer"], {"opened": 1, "finished": 0})


if __name__ == "__main__":
    unittest.main()
