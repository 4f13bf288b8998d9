"""Butterfly: colouring wing parts and their mirror parts, the caterpillar's moods, the finale
with its flapping, sparkles and two sentences, in English, in Chinese and with the language
flag at 2, and the way home."""

import functools
import math
import os
import unittest

import cairo

from coloring import Script, TINT, WORD, centre, layer, pot_launch, pot_point
from scenario import Held, ScenarioTest, by_tag, run, scratch_folder

FRAME = 1 / 60
# Main menu -> unit chooser -> one slot to the left -> the centred unit (butterfly). The scene
# runs when the last tap has finished, so script time after OPEN is the scene's time zero.
OPEN = "wait 1\ntap 640 200\nwait 0.5\ndrag 700 384 500 384 0.2\nwait 1\ntap 640 384\n"

PARTS = [t for n in range(1, 8) for t in (100 + n, 200 + n)]

# The colourings of a whole play: (pot tag, part touched). Part 201 is the mirror of 101, so
# it is a recolouring; 103 is touched where 102's box holds only a hole; 205 colours 105.
PLAN = [(418, 101), (414, 201), (416, 103), (413, 104), (411, 102), (417, 106), (415, 205),
        (412, 107)]
# First-time count after each colouring of PLAN.
COUNTS = [1, 1, 2, 3, 4, 5, 6, 7]
# When the finale is looked at, in seconds from the last paint's landing.
FINALE_DUMPS = (0.5, 3.2, 5.5, 9.0)


def wing_background(dump):
    return [n for n in layer(dump)["children"] if n.get("frame") == "s173Worm_wingBg.png"][0]


def parts(dump):
    return {n["tag"]: n for n in wing_background(dump)["children"]}


def caterpillar(dump):
    return [n for n in layer(dump)["children"] if n["z"] == 4][0]


class Probe:
    """Where the parts, pots and home button are once the palette has slid in."""

    def __init__(self):
        # Held open there: the way home goes on from the same moment.
        self.held = Held(OPEN + "wait 2\ndump probe.json\n")
        r = self.run = self.held.run
        self.dump = r.dump("probe.json")
        self.hits = {tag: tuple(n["hit"]) for tag, n in parts(self.dump).items()}
        menu = [n for n in layer(self.dump)["children"] if n["class"] == "Menu"][0]
        self.home = tuple(round(v) for v in centre(menu["children"][0]["box"]))


@functools.cache
def probe():
    return Probe()


def settings_folder(language):
    """A writable folder whose settings store holds "gameLanguage" = language."""
    folder = scratch_folder("fw-butterfly-")
    with open(os.path.join(folder, "settings.plist"), "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
                '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n'
                '<plist version="1.0">\n<dict>\n'
                f'\t<key>gameLanguage</key>\n\t<integer>{language}</integer>\n'
                '</dict>\n</plist>\n')
    return folder


class Play:
    """A whole play from the chooser to the last sentence."""

    def __init__(self, *flags, writable=None):
        p = probe()
        s = Script(OPEN)
        self.early = 0.5
        s.at(self.early).tap(p.hits[101])  # no pot picked yet: nothing happens
        s.at(1.9).screenshot("start.png")
        self.touches, self.flights = [], []
        second = 2
        for i, (tag, part) in enumerate(PLAN):
            s.at(second + 0.1).tap(pot_point(p.dump, tag))
            s.at(second + 1.1)
            self.touches.append(s.t)
            point = p.hits[part]
            self.flights.append(math.dist(pot_launch(p.dump, tag), point) / 1300)
            s.tap(point).dump(f"touched{i}.json").at(s.t + 0.9).dump(f"landed{i}.json")
            if i == 4:
                s.screenshot("half.png")
            second += 2
        self.landing = self.touches[-1] + self.flights[-1]
        # After the finale has started no touch colours anything.
        self.after = second + 0.1
        s.at(self.after).tap(p.hits[104])
        for offset in FINALE_DUMPS:
            s.at(max(s.t, self.landing + offset)).dump(f"finale{offset}.json")
            s.screenshot(f"finale{offset}.png")
        # Home, to see the page end.
        s.at(s.t + 0.5).tap(p.home).at(s.t + 0.5)
        self.run = run(s.text(), *flags, writable=writable)
        self.t0 = self.run.of("scene", layer="MQButterflyLayer")[0]["t"]

    def finale(self, offset):
        return self.run.dump(f"finale{offset}.json")


@functools.cache
def play(language):
    """language: "en", "zh" or 2 (a stored flag the menu never writes)."""
    if language == 2:
        return Play(writable=settings_folder(2))
    return Play("--lang", language)


def frame_number(name, prefix):
    assert name.startswith(prefix) and name.endswith(".png"), name
    digits = name[len(prefix):-4]
    assert len(digits) == 4 and digits.isdigit(), name
    return int(digits)


class Stage(ScenarioTest):
    def test_the_picture_as_built(self):
        p = probe()
        d = layer(p.dump)
        bg = wing_background(p.dump)
        outline = [n for n in d["children"] if n.get("frame") == "s173Worm_wing.png"][0]
        self.assertEqual((bg["x"], bg["z"]), (640, 2))
        self.assertAlmostEqual(bg["y"], 768 * 0.51, places=3)
        self.assertEqual((outline["x"], outline["y"], outline["z"]), (bg["x"], bg["y"], 2))
        names = [n.get("frame") for n in d["children"]]
        self.assertLess(names.index("s173Worm_wingBg.png"), names.index("s173Worm_wing.png"))
        cat = caterpillar(p.dump)
        self.assertEqual(cat["x"], 640)
        self.assertAlmostEqual(cat["y"], 768 * 0.48, places=3)
        self.assertTrue(cat["frame"].startswith("s173Worm_terrified"))
        self.assertEqual(sorted(parts(p.dump)), sorted(PARTS))
        for tag, n in parts(p.dump).items():
            self.assertEqual((n["opacity"], n["z"]), (10, 3))
        self.assertEqual(p.run.of("music", op="play")[-1]["file"], "s173backmusic.ogg")
        self.assertTrue(p.run.of("music", op="play")[-1]["loop"])
        begins = p.run.of("host", method="sendMSG_UmengAnalytics", args=["MQButterflyLayer", 1])
        self.assertEqual(len(begins), 1)


class Colouring(ScenarioTest):
    def test_no_pot_picked_no_paint(self):
        pl = play("en")
        cases = [e for e in pl.run.of("log") if e["msg"].startswith("case:")]
        self.assertAt(cases[0], pl.t0 + pl.touches[0])

    def test_each_touch_paints_the_part_and_its_mirror_after_the_flight(self):
        pl = play("en")
        r = pl.run
        cases = [e for e in r.of("log") if e["msg"].startswith("case:")]
        paints = r.of("effect", op="play", file="s173one.mp3")
        self.assertEqual(len(paints), len(PLAN))
        for i, (tag, part) in enumerate(PLAN):
            with self.subTest(colouring=i):
                touch = pl.t0 + pl.touches[i]
                self.assertAt(cases[i], touch)
                self.assertEqual(cases[i]["msg"], "case:%d,r:%d,g:%d,b:%d" % (tag, *TINT[tag]))
                # The paint flies to the finger, at 1300 units a second.
                self.assertAt(paints[i], touch + pl.flights[i])
                word = [w for w in r.of("effect", op="play", file=f"pub{WORD[tag]}.mp3")
                        if w["t"] > touch]
                self.assertAt(word[0], touch + pl.flights[i] + 0.3)
                before = parts(r.dump(f"touched{i}.json"))
                after = parts(r.dump(f"landed{i}.json"))
                mirror = part + 100 if part < 200 else part - 100
                if COUNTS[i] > (COUNTS[i - 1] if i else 0):  # a first colouring
                    self.assertEqual(before[part]["opacity"], 10)
                for t in (part, mirror):
                    self.assertEqual((tuple(after[t]["color"]), after[t]["opacity"]),
                                     (TINT[tag], 255))

    def test_a_hole_in_a_part_passes_the_touch_to_the_next_part(self):
        pl = play("en")
        p = probe()
        hole = p.hits[103]
        box = parts(p.dump)[102]["box"]
        self.assertTrue(box[0] <= hole[0] <= box[0] + box[2] and box[1] <= hole[1] <= box[1] + box[3])
        landed = parts(pl.run.dump("landed2.json"))
        self.assertEqual((landed[103]["opacity"], landed[102]["opacity"]), (255, 10))

    def test_the_caterpillar_cheers_up_when_the_paint_lands(self):
        pl = play("en")
        r = pl.run

        def mood(i, when):
            return caterpillar(r.dump(f"{when}{i}.json"))["frame"]

        # Count 1 is reached at the touch, but the caterpillar changes on landing.
        self.assertTrue(mood(0, "touched").startswith("s173Worm_terrified"))
        self.assertTrue(mood(0, "landed").startswith("s173Worm_happy0"))
        # The recolouring lands with the count still 1: the happy loop starts again.
        for i in (0, 1):
            since = pl.touches[i] + 2 / 60 + 0.9 - (pl.touches[i] + pl.flights[i])
            number = frame_number(mood(i, "landed"), "s173Worm_happy")
            self.assertLessEqual(abs(number - (1 + since / 0.2)), 1.01, (i, number, since))
        self.assertTrue(mood(4, "landed").startswith("s173Worm_happy0"))
        self.assertTrue(mood(5, "touched").startswith("s173Worm_happy0"))
        self.assertTrue(mood(5, "landed").startswith("s173Worm_happyB"))
        self.assertTrue(mood(6, "landed").startswith("s173Worm_happyB"))

    def test_two_parts_touched_before_the_first_lands_leave_the_caterpillar_afraid(self):
        # The key lock clears on whole seconds from the scene's start: one touch just before a
        # tick and one just after it are both taken, and both are in flight together.
        p = probe()
        s = Script(OPEN)
        s.at(1.6).tap(pot_point(p.dump, 418))
        first = 3 - 2 / 60
        s.at(first).tap(p.hits[105]).tap(p.hits[103]).at(3.6).dump("both.json")
        s.at(4.1).tap(p.hits[104]).at(5.0).dump("third.json")
        r = run(s.text())
        t0 = r.of("scene", layer="MQButterflyLayer")[0]["t"]
        cases = [e["t"] for e in r.of("log") if e["msg"].startswith("case:")]
        self.assertEqual(len(cases), 3)
        self.assertLessEqual(abs(cases[0] - (t0 + first)), 1e-4)
        self.assertLessEqual(abs(cases[1] - (t0 + first + 2 / 60)), 1e-4)
        paints = [e["t"] for e in r.of("effect", op="play", file="s173one.mp3")]
        self.assertEqual(len(paints), 3)
        self.assertGreater(paints[0], cases[1])  # the first lands after the second touch
        both = r.dump("both.json")
        self.assertEqual((parts(both)[105]["opacity"], parts(both)[103]["opacity"]), (255, 255))
        # The count was 2 when each landed, and 3 for the third: never 1.
        self.assertTrue(caterpillar(both)["frame"].startswith("s173Worm_terrified"))
        self.assertTrue(caterpillar(r.dump("third.json"))["frame"].startswith("s173Worm_terrified"))


class Finale(ScenarioTest):
    def check_finale(self, pl, english):
        r = pl.run
        landing = pl.t0 + pl.landing
        suffix = "" if english else "_c"
        self.assertAt(r.of("effect", op="play", file="s173all.mp3")[0], landing)
        first = r.of("effect", op="play", file=f"s173Butterflyiscolorful{suffix}.mp3")
        second = r.of("effect", op="play", file=f"s173ilove{suffix}.mp3")
        self.assertEqual((len(first), len(second)), (1, 1))
        self.assertAt(first[0], landing + 3.1)
        self.assertAt(second[0], first[0]["t"] + 2.3)
        other = "_c" if english else ""
        self.assertFalse(r.of("effect", op="play", file=f"s173Butterflyiscolorful{other}.mp3"))

        # Flapping: both wing pictures scale to (0.5, 1.1) in 1 s and back, forever.
        flap = self.finale_layer(pl, 0.5)
        for name in ("s173Worm_wingBg.png", "s173Worm_wing.png"):
            wing = [n for n in flap["children"] if n.get("frame") == name][0]
            self.assertAlmostEqual(wing["scaleX"], 0.75, delta=0.5 / 60 + 1e-3)
            self.assertAlmostEqual(wing["scaleY"], 1.05, delta=0.1 / 60 + 1e-3)
            self.assertEqual(wing["running"], 1)
        sparkles = [n for n in flap["children"] if n["class"] == "ParticleSystem"]
        self.assertEqual(len(sparkles), 1)
        self.assertEqual((sparkles[0]["x"], sparkles[0]["y"], sparkles[0]["z"]), (480, 346, 1))
        self.assertEqual(caterpillar(pl.finale(0.5))["frame"][:len("s173Worm_happyB")],
                         "s173Worm_happyB")

        for offset, frame in ((3.2, "u16Sen0004.png"), (5.5, "u16Sen0017.png")):
            with self.subTest(offset=offset):
                d = self.finale_layer(pl, offset)
                box = [n for n in d["children"] if n.get("frame") == "u16SenBox0002.png"][0]
                self.assertEqual((box["x"], box["y"], box["z"]), (485, 650, 2000))
                sentence = by_tag(box, 122)
                self.assertEqual(sentence["frame"], frame)
                self.assertEqual((sentence["x"], sentence["y"]),
                                 (sentence["size"][0] / 2, sentence["size"][1] / 2))
        # The box goes 3.5 s after the second sentence; the sparkles have burnt out.
        gone = self.finale_layer(pl, 9.0)
        self.assertFalse([n for n in gone["children"] if n.get("frame") == "u16SenBox0002.png"])
        self.assertFalse([n for n in gone["children"] if n["class"] == "ParticleSystem"])
        # A touch after the finale started reaches the scene but paints nothing.
        # (The home button's touch, later, is a picture touch too.)
        late = [e for e in r.of("log") if e["msg"].startswith("case:")][len(PLAN)]
        self.assertAt(late, pl.t0 + pl.after)
        self.assertEqual(len(r.of("effect", op="play", file="s173one.mp3")), len(PLAN))

    def finale_layer(self, pl, offset):
        return layer(pl.finale(offset))

    def test_english(self):
        self.check_finale(play("en"), english=True)

    def test_chinese(self):
        self.check_finale(play("zh"), english=False)

    def test_language_2_shows_the_english_sentences_and_speaks_chinese(self):
        pl = play(2)
        self.check_finale(pl, english=False)
        self.assertFalse(pl.run.of("setting"))  # the stored 2 is read, never rewritten
        en, zh = play("en"), play("zh")
        for offset in (3.2, 5.5):
            with self.subTest(offset=offset):
                box = [n for n in self.finale_layer(pl, offset)["children"]
                       if n.get("frame") == "u16SenBox0002.png"][0]
                sentence = by_tag(box, 122)["box"]
                crop = lambda p: sentence_pixels(p.run, f"finale{offset}.png", sentence)
                self.assertEqual(crop(pl), crop(en))
                self.assertNotEqual(crop(pl), crop(zh))

    def test_the_whole_play_sounds_in_order(self):
        expected = []
        for tag, _ in PLAN:
            word = f"pub{WORD[tag]}.mp3"
            expected += ["pubangel.mp3", word, "s173one.mp3", word]
        expected.insert(len(expected) - 1, "s173all.mp3")
        expected += ["s173Butterflyiscolorful.mp3", "s173ilove.mp3", "pubhome.mp3"]
        keep = {"pubangel.mp3", "s173one.mp3", "s173all.mp3", "pubhome.mp3"}
        for language, english in (("en", True), ("zh", False), (2, False)):
            with self.subTest(language=language):
                pl = play(language)
                played = [e["file"] for e in pl.run.of("effect", op="play") if e["t"] >= pl.t0]
                want = expected if english else [
                    f if f in keep else f.replace(".mp3", "_c.mp3") for f in expected]
                self.assertEqual(played, want)


def sentence_pixels(r, name, box):
    """The screenshot's pixels inside a box given in design units (y up)."""
    surface = cairo.ImageSurface.create_from_png(os.path.join(r.folder, name))
    w, h, stride = surface.get_width(), surface.get_height(), surface.get_stride()
    data = bytes(surface.get_data())
    x0, x1 = int(box[0]) + 2, int(box[0] + box[2]) - 2
    top, bottom = h - int(box[1] + box[3]) + 2, h - int(box[1]) - 2
    return b"".join(data[y * stride + x0 * 4:y * stride + x1 * 4] for y in range(top, bottom))


class Home(ScenarioTest):
    def test_home_button_and_back_key_return_to_the_chooser(self):
        p = probe()
        for how in (f"tap {p.home[0]} {p.home[1]}", "key back"):
            with self.subTest(how=how):
                r = p.held.go_on(f"{how}\nwait 0.5\n")
                t0 = self.assertWentHome(r, "MQButterflyLayer")
                ends = r.of("host", method="sendMSG_UmengAnalytics", args=["MQButterflyLayer", 2])
                self.assertEqual(len(ends), 1)
                self.assertGreater(ends[0]["t"], t0)


if __name__ == "__main__":
    unittest.main()
