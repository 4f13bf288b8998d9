"""The picture show: the finished picture kept at each unit's finale (the newest 48), shown
by the TV as a slide show, and counted in the play record and its chart."""

import functools
import os
import struct
import unittest

from grownups import MENU, TABS, TV_BUTTON, page_of, pages, tap
from scenario import ScenarioTest, by_tag, find, run, scratch_folder
from test_grownups import CORNER, png, read_record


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
            self.assertTrue(r.logged("corner: picture of DrawcloudLayer kept"))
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
        chart = run(CORNER() + tap(TABS["played"]) + "dump chart.json\n", writable=folder)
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


if __name__ == "__main__":
    unittest.main()
