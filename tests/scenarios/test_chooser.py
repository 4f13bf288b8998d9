"""The unit chooser: drags, glides, taps, wrap-around, the saved unit."""

import unittest

from scenario import ScenarioTest, Session, by_tag, run

TO_CHOOSER = "wait 1\ntap 640 200\nwait 0.5\n"
H = 768


def chooser(dump):
    return [c for c in dump["children"] if c["class"] == "ColorChooseGameLayer"][0]


def centred_unit(dump):
    layer = chooser(dump)
    units = [by_tag(layer, i + 1, "Sprite") for i in range(11)]
    return [i for i, u in enumerate(units) if abs(u["x"] - 640) <= 1]


def first_positions(r):
    """The "pos" lines of each chooser built, in order."""
    builds, current = [], None
    for m in r.logs():
        if m.startswith("pos "):
            if m.startswith("pos ") and (current is None or len(current) == 11):
                current = []
                builds.append(current)
            current.append(m)
    return builds


class Glide(ScenarioTest):
    def test_a_drag_of_100_glides_340_more_and_centres_the_left_neighbour(self):
        # 15 frames of moves; the release comes one frame after the last move.
        r = run(TO_CHOOSER + "drag 600 384 700 384 0.25\ndump released.json\nwait 0.35\n"
                "dump gliding.json\nwait 0.1\ndump done.json\nwait 0.6\ndump titled.json\n")
        # The glide's first frame has run when the release frame ends.
        released = chooser(r.dump("released.json"))
        self.assertAlmostEqual(by_tag(released, 1, "Sprite")["x"], 740 + 880 / 60, delta=0.5)
        # 340 more points at 880 a second: 0.386 s.
        gliding = chooser(r.dump("gliding.json"))
        self.assertLess(by_tag(gliding, 11, "Sprite")["x"], 639)
        self.assertEqual(centred_unit(r.dump("done.json")), [10])
        titled = chooser(r.dump("titled.json"))
        title = by_tag(titled, 31)
        self.assertEqual((title["x"], title["y"], title["opacity"]), (640, H / 2 - 300, 255))
        self.assertEqual(by_tag(titled, 21)["opacity"], 0)
        self.assertEqual(by_tag(titled, 11, "Sprite")["scaleX"], 1.0)

    def test_wrapping_round_the_ring(self):
        # Three slots to the right: the ring comes back round the other end.
        r = run(TO_CHOOSER + "drag 300 384 400 384 0.2\nwait 0.6\ndrag 300 384 400 384 0.2\n"
                "wait 0.6\ndrag 300 384 400 384 0.2\nwait 0.6\ndump after.json\n")
        self.assertEqual(centred_unit(r.dump("after.json")), [8])
        xs = sorted(by_tag(chooser(r.dump("after.json")), i + 1, "Sprite")["x"] for i in range(11))
        for x, slot in zip(xs, [-1560 + 440 * k for k in range(11)]):
            self.assertAlmostEqual(x, slot, delta=0.01)

    def test_touches_during_a_glide_are_refused(self):
        r = run(TO_CHOOSER + "drag 600 384 700 384 0.25\ntap 640 384\nwait 1\n")
        self.assertNotIn("colorchoose_click.mp3", r.effects())


SLOTS = [-1560 + 440 * k for k in range(11)]


class RestsOnSlots(ScenarioTest):
    """However a touch ends, the ring comes to rest with every button on a slot, the centred
    one full size and titled, the others half size behind their grey discs."""

    def assertAtRest(self, dump, centred):
        layer = chooser(dump)
        units = [by_tag(layer, i + 1, "Sprite") for i in range(11)]
        self.assertEqual(sorted(round(u["x"], 2) for u in units), SLOTS)
        for i, unit in enumerate(units):
            disc = [c for c in unit["children"] if c["tag"] == 1][0]
            full = i == centred
            with self.subTest(unit=i):
                self.assertEqual(unit["x"] == 640, full)
                self.assertEqual(unit["scaleX"], 1.0 if full else 0.5)
                self.assertEqual(disc["opacity"], 0 if full else 255)
                title = by_tag(layer, i + 21)
                self.assertEqual((title["y"], title["opacity"]),
                                 (H / 2 - 300, 255) if full else (H / 2 - 600, 0))

    def test_a_wobbling_tap_leaves_the_ring_as_it_was_and_it_still_turns_and_opens(self):
        wobbles = {
            "on the background": "drag 300 700 303 700 0.05\n",
            "back on the background": "drag 300 700 296 700 0.05\n",
            "on a side unit": "drag 1080 384 1084 384 0.05\n",
            "there and back": "down 0 300 700\nmove 0 304 700\nmove 0 300 700\nup 0 300 700\n",
        }
        for name, wobble in wobbles.items():
            with self.subTest(wobble=name):
                r = run(TO_CHOOSER + wobble + "wait 0.5\ndump still.json\n"
                        "drag 700 384 600 384 0.25\nwait 1\ndump turned.json\n"
                        "tap 640 384\nwait 1\n")
                self.assertAtRest(r.dump("still.json"), 0)
                self.assertAtRest(r.dump("turned.json"), 1)
                self.assertEqual(r.effects().count("colorchoose_click.mp3"), 1)
                self.assertEqual(r.scenes()[-1], "MQButterflyLayer")

    def test_a_cancelled_wobble_glides_on_to_the_next_slot(self):
        r = run(TO_CHOOSER + "down 0 300 700\nmove 0 303 700\ncancel 0 303 700\nwait 1\n"
                "dump after.json\n")
        self.assertAtRest(r.dump("after.json"), 10)

    def test_drags_past_the_edge_keep_every_unit_on_the_ring(self):
        # 640 -> 2000 is 1360 points; the glide adds 400: four slots. The longest go round
        # the whole ring and more.
        drags = [("drag 640 384 2000 384 0.5\n", 7), ("drag 640 384 -720 384 0.5\n", 4),
                 ("drag 0 384 1280 384 0.2\n", 8), ("drag -3000 384 3000 384 0.5\n", 8),
                 ("drag 640 384 2000 384 0.5\nwait 1\ndrag 640 384 2000 384 0.5\n", 3)]
        for drag, centred in drags:
            with self.subTest(drag=drag):
                r = run(TO_CHOOSER + drag + "wait 3\ndump after.json\n")
                self.assertAtRest(r.dump("after.json"), centred)


class Taps(ScenarioTest):
    def test_a_3_point_drag_over_the_centre_opens_it_and_over_a_neighbour_does_nothing(self):
        r = run(TO_CHOOSER + "drag 1080 384 1083 384 0.05\nwait 0.5\n"
                "drag 640 384 643 384 0.05\nwait 0.5\n")
        self.assertEqual(r.effects().count("colorchoose_click.mp3"), 1)
        opened = [m for m in r.logs() if "DrawcloudLayer" in m] or \
            [s for s in r.scenes() if s == "DrawcloudLayer"]
        self.assertTrue(opened)


class Music(ScenarioTest):
    def test_a_unit_that_starts_its_tune_while_built_keeps_it(self):
        # The rain clouds start their tune when built, a frame before the chooser leaves.
        r = run(TO_CHOOSER + "tap 640 384\nwait 1\n")
        music = [(e["op"], e.get("file")) for e in r.of("music")]
        self.assertEqual(music[-1], ("play", "s170backmusic.ogg"))

    def test_leaving_for_the_menu_stops_the_choosers_tune(self):
        r = run(TO_CHOOSER + "key back\nwait 1\n")
        music = [(e["op"], e.get("file")) for e in r.of("music")]
        at = music.index(("play", "u16backmusic.ogg"))
        self.assertEqual(music[at:at + 3], [("play", "u16backmusic.ogg"), ("stop", None),
                                            ("play", "s168backmusic.ogg")])


class SavedUnit(ScenarioTest):
    def test_returning_from_a_unit_centres_it_and_the_back_button_resets_to_0(self):
        # Open the butterfly (one slot to the left), come back, then leave by the back button.
        session = Session()
        session.send(TO_CHOOSER + "drag 700 384 600 384 0.25\nwait 1\ntap 640 384\nwait 1\n")
        opened = session.dump("opened.json")["children"][0]["class"]
        back = "key back\nwait 1\n" if opened != "MQMainLayer" else "tap 640 200\nwait 0.5\n"
        r = session.finish(back + "dump again.json\nkey back\nwait 1\ntap 640 200\nwait 0.5\n")
        builds = first_positions(r)
        self.assertEqual(len(builds), 3)
        self.assertEqual(builds[1][0], "pos 1 640")
        self.assertEqual(centred_unit(r.dump("again.json")), [1])
        self.assertEqual(builds[2][0], "pos 0 640")


if __name__ == "__main__":
    unittest.main()
