"""Christmas tree: colouring the tub, the lights and the gifts; each first colouring switches
on the next light or drops the next gifts; the thirteenth starts the finale with the tree,
its sparkles, blinking lights and the lion's two sentences, in English and in Chinese; the
refusals (no colour, a hidden light, a transparent corner, a paint flight under way, after
the finale) and the way home."""

import functools
import math
import os
import unittest

import cairo

from coloring import Script, TINT, WORD, centre, layer, pot_launch, pot_point
from scenario import Held, ScenarioTest, by_tag, run

# Main menu -> unit chooser -> five slots to the left -> the centred unit (Christmas tree).
# The scene runs when the last tap has finished, so script time after OPEN is the scene's
# time zero.
OPEN = ("wait 1\ntap 640 200\nwait 0.5\n" + "drag 600 384 700 384 0.25\nwait 1\n" * 5
        + "tap 640 384\n")

DROP = 700
LIGHTS = list(range(103, 110))
DROP_GROUPS = [(20, 114), (18, 113, 19), (16, 112, 17), (14, 111, 15), (12, 110, 13),
               (3, 102, 4)]
DROPPING = {t for g in DROP_GROUPS for t in g}

# A whole play: (pot tag, item touched). The second touch recolours the tub; 102 is never
# coloured, so the finale leaves it pale.
PLAN = [(418, 101), (413, 101), (416, 103), (411, 104), (415, 105), (414, 106), (417, 107),
        (418, 108), (413, 109), (416, 114), (411, 113), (415, 112), (414, 111), (417, 110)]
# What each colouring brings when its paint lands: ("light", tag) or ("drop", group) or None.
BRINGS = [("light", 104), None, ("light", 105), ("light", 106), ("light", 107),
          ("light", 108), ("light", 109), ("drop", 0), ("drop", 1), ("drop", 2),
          ("drop", 3), ("drop", 4), ("drop", 5), None]
HALF = 7               # the screenshot "half.png" is taken after this colouring
# When the finale is looked at, in seconds from the last paint's landing.
FINALE_DUMPS = (0.12, 0.38, 1.0, 2.6, 5.2)


def items(dump):
    return {n["tag"]: n for n in layer(dump)["children"] if n["tag"] > 0 and n["z"] == 3}


def frame_of(dump, name):
    return [n for n in layer(dump)["children"] if n.get("frame") == name or n.get("file") == name]


def lion(dump):
    return [n for n in layer(dump)["children"] if n["z"] == 4][0]


def sentence_box(dump):
    boxes = [c for c in lion(dump)["children"] if c.get("frame") == "u16SenBox0002.png"]
    return boxes[0] if boxes else None


class Probe:
    """The scene as built, once the palette has slid in; where items will be touched."""

    def __init__(self):
        # Held open there: the way home goes on from the same moment.
        self.held = Held(OPEN + "wait 2\ndump probe.json\n")
        r = self.run = self.held.run
        self.dump = r.dump("probe.json")
        self.items = items(self.dump)
        # Every picture is centred on its item's place, and the middle of each piece that takes
        # paint is opaque; the dropping ones are touched where they land.
        self.points = {}
        for tag, n in self.items.items():
            x, y = centre(n["box"])
            self.points[tag] = (round(x), round(y - (DROP if tag in DROPPING else 0)))
        menu = [n for n in layer(self.dump)["children"] if n["class"] == "Menu"][0]
        self.home = tuple(round(v) for v in centre(menu["children"][0]["box"]))


@functools.cache
def probe():
    return Probe()


class Play:
    """A whole play from the chooser to the last sentence."""

    def __init__(self, *flags):
        p = probe()
        s = Script(OPEN)
        s.at(0.5).tap(p.points[101])  # no pot picked yet: nothing happens
        s.at(1.9).screenshot("start.png")
        self.touches, self.flights = [], []
        second = 2
        for i, (tag, item) in enumerate(PLAN):
            s.at(second + 0.1).tap(pot_point(p.dump, tag))
            s.at(second + 1.1)
            self.touches.append(s.t)
            point = p.points[item]
            self.flights.append(math.dist(pot_launch(p.dump, tag), point) / 1300)
            s.tap(point).dump(f"touched{i}.json")
            if i < len(PLAN) - 1:  # the last landing is looked at by the finale's dumps
                s.at(s.t + 0.95).dump(f"landed{i}.json")
            if i == HALF:
                s.screenshot("half.png")
            second += 2
        self.landing = self.touches[-1] + self.flights[-1]
        for offset in FINALE_DUMPS:
            s.at(max(s.t, self.landing + offset)).dump(f"finale{offset}.json")
            s.screenshot(f"finale{offset}.png")
        # A pot and the pale gift after the finale: the gift stays pale.
        pick = math.ceil(s.t) + 0.1     # one pot pick or touch a key-lock second
        self.after = pick + 1
        s.at(pick).tap(pot_point(p.dump, 418)).at(self.after).tap(p.points[102])
        s.at(s.t + 0.6).dump("after.json")
        self.run = run(s.text(), *flags)
        self.t0 = self.run.of("scene", layer="MQChristmasTreeLayer")[0]["t"]

    def finale(self, offset):
        return self.run.dump(f"finale{offset}.json")


@functools.cache
def play(language):
    return Play("--lang", language)


class Stage(ScenarioTest):
    def test_the_picture_as_built(self):
        p = probe()
        d = layer(p.dump)
        bg = frame_of(p.dump, "s174Bg1.png")[0]
        self.assertEqual((bg["x"], bg["y"], bg["scaleX"], bg["scaleY"], bg["z"]),
                         (640, 384, 1.25, 1, 1))
        tree = frame_of(p.dump, "s174Tree.png")[0]
        self.assertEqual((tree["x"], tree["y"], tree["z"], tree["visible"]),
                         (522.5, 377, 2, False))
        li = lion(p.dump)
        self.assertEqual((li["x"], li["y"], li["frame"]), (3250, 279, "s174Lion0001.png"))
        # The two atlases' batch nodes sit at z 0, untagged.
        batches = [n for n in d["children"] if n["class"] == "BatchNode"]
        self.assertEqual([(b["z"], b["tag"]) for b in batches], [(0, -1), (0, -1)])
        for tag, n in p.items.items():
            with self.subTest(tag=tag):
                self.assertEqual(n["opacity"], 10 if 101 <= tag <= 199 else 255)
                # 103's light has been switched on 1 s after creation; the others wait.
                hidden = (tag in LIGHTS or tag - 100 in LIGHTS or tag - 700 in LIGHTS) \
                    and tag % 100 != 3
                self.assertEqual(n["visible"], not hidden)
                if tag in DROPPING or tag in (2, 22):
                    self.assertGreaterEqual(n["y"], 768)
        self.assertEqual(p.run.of("music", op="play")[-1]["file"], "s174backmusic.ogg")
        self.assertTrue(p.run.of("music", op="play")[-1]["loop"])
        begins = p.run.of("host", method="sendMSG_UmengAnalytics",
                          args=["MQChristmasTreeLayer", 1])
        self.assertEqual(len(begins), 1)

    def test_the_first_light_comes_on_one_second_after_creation(self):
        r = run(OPEN + "frames 50\ndump before.json\nframes 20\ndump after.json\n")
        for name, visible in (("before.json", False), ("after.json", True)):
            got = items(r.dump(name))
            self.assertEqual([got[t]["visible"] for t in (103, 203, 803)], [visible] * 3, name)
            self.assertFalse(got[104]["visible"])


class Colouring(ScenarioTest):
    def test_each_touch_paints_the_item_after_the_flight_and_brings_the_next_thing(self):
        pl = play("en")
        r = pl.run
        cases = [e for e in r.of("log") if e["msg"].startswith("case:")]
        paints = [e for e in r.of("effect", op="play")
                  if e["file"] in ("s174light.mp3", "s174gift.mp3")]
        self.assertEqual(len(paints), len(PLAN))
        for i, (tag, item) in enumerate(PLAN):
            with self.subTest(colouring=i, item=item):
                touch = pl.t0 + pl.touches[i]
                self.assertAt(cases[i], touch)
                self.assertEqual(cases[i]["msg"], "case:%d,r:%d,g:%d,b:%d" % (tag, *TINT[tag]))
                self.assertAt(paints[i], touch + pl.flights[i])
                light = item in LIGHTS
                want = "s174light.mp3" if light else "s174gift.mp3"
                if i == len(PLAN) - 1:
                    want = "s174gift.mp3"  # the finale's own colouring
                self.assertEqual(paints[i]["file"], want)
                word = [w for w in r.of("effect", op="play", file=f"pub{WORD[tag]}.mp3")
                        if w["t"] > touch]
                self.assertAt(word[0], touch + pl.flights[i] + 0.3)
                before = items(r.dump(f"touched{i}.json"))
                after = items(r.dump(f"landed{i}.json" if i < len(PLAN) - 1 else
                                     f"finale{FINALE_DUMPS[2]}.json"))
                self.assertEqual((tuple(after[item]["color"]), after[item]["opacity"]),
                                 (TINT[tag], 255))
                if light and i < len(PLAN) - 1:
                    glow = after[item + 100]
                    self.assertEqual((tuple(glow["color"]), glow["opacity"]), (TINT[tag], 255))
                self.check_brings(BRINGS[i], before, after)

    def check_brings(self, brings, before, after):
        shown = {t for t, n in after.items() if n["visible"]} - \
            {t for t, n in before.items() if n["visible"]}
        moved = {t for t in after if after[t]["y"] != before[t]["y"]}
        if brings is None:
            self.assertEqual((shown, moved - {2, 22}), (set(), set()))
        elif brings[0] == "light":
            light = brings[1]
            self.assertEqual(shown, {light, light + 100, light + 700})
            self.assertEqual(moved, set())
            # Glow and socket have faded in over 0.5 s; the bulb waits pale for its paint.
            self.assertEqual([after[t]["opacity"] for t in (light, light + 100, light + 700)],
                             [10, 255, 255])
        else:
            group = DROP_GROUPS[brings[1]]
            self.assertEqual((shown, moved), (set(), set(group)))
            for t in group:
                self.assertEqual((after[t]["x"], after[t]["y"]),
                                 (before[t]["x"], before[t]["y"] - DROP))

    def test_a_second_colour_changes_the_tub_but_counts_nothing(self):
        pl = play("en")
        first, second = items(pl.run.dump("landed0.json")), items(pl.run.dump("landed1.json"))
        self.assertEqual(tuple(first[101]["color"]), TINT[418])
        self.assertEqual(tuple(second[101]["color"]), TINT[413])
        # The next first colouring (light 103) switches on light 105, not 106.
        third = items(pl.run.dump("landed2.json"))
        self.assertEqual((third[105]["visible"], third[106]["visible"]), (True, False))

    def test_every_first_colouring_logs_its_pale_pixel(self):
        pl = play("en")
        pixels = [e for e in pl.run.of("log") if e["msg"].startswith("color1 = ")]
        self.assertEqual(len(pixels), len(PLAN))
        for i, e in enumerate(pixels):
            with self.subTest(colouring=i):
                self.assertAt(e, pl.t0 + pl.touches[i])
                # White at opacity 10, read premultiplied; the recoloured tub is opaque.
                if i == 1:
                    r, g, b = TINT[PLAN[0][0]]
                    self.assertEqual(e["msg"], f"color1 = {r},color2 = {g},color3 = {b},"
                                     "color4 = 255")
                else:
                    # Pale patterns on the paper read a little darker than its white.
                    numbers = [int(part.split(" = ")[1]) for part in e["msg"].split(",")]
                    self.assertEqual(numbers[3], 10, e["msg"])
                    self.assertTrue(all(7 <= v <= 10 for v in numbers[:3]), e["msg"])


class Refusals(ScenarioTest):
    def test_no_colour_a_hidden_light_a_flight_under_way_and_a_transparent_corner(self):
        p = probe()
        s = Script(OPEN)
        empty_palette = (640, 250)      # in the palette strip, above the pots
        s.at(1.6).tap(empty_palette)
        s.at(2.1).tap(p.points[101])    # the palette is touched, but no colour is picked
        s.at(3.1).tap(pot_point(p.dump, 418))
        s.at(4.1).tap(p.points[104])    # light 104 is still hidden
        first = 6 - 2 / 60              # just before a key-lock tick, then just after it
        s.at(first).tap(p.points[103]).tap(p.points[101]).at(6.6).dump("both.json")
        s.at(7.1).tap(p.points[101]).at(8.0).dump("third.json")
        tub = p.items[101]["box"]
        s.at(9.1).tap((round(tub[0] + 3), round(tub[1] + tub[3] - 4)))  # beside the tub's rim
        s.at(10.0).dump("corner.json")
        r = run(s.text())
        t0 = r.of("scene", layer="MQChristmasTreeLayer")[0]["t"]
        cases = [(round(e["t"] - t0, 3), e["msg"]) for e in r.of("log")
                 if e["msg"].startswith("case:")]
        self.assertEqual([m for _, m in cases],
                         ["case:10,r:0,g:0,b:0"] + ["case:418,r:248,g:55,b:50"] * 5)
        pixels = [e["t"] - t0 for e in r.of("log") if e["msg"].startswith("color1 = ")]
        # Only light 103 and the tub's later touch reach a picture.
        self.assertEqual(len(pixels), 2)
        self.assertLessEqual(abs(pixels[0] - first), 1e-4)
        self.assertLessEqual(abs(pixels[1] - 7.1), 1e-4)
        both = items(r.dump("both.json"))
        self.assertEqual((both[103]["opacity"], both[101]["opacity"]), (255, 10))
        self.assertEqual((both[104]["visible"], both[105]["visible"]), (True, False))
        third = items(r.dump("third.json"))
        self.assertEqual(third[101]["opacity"], 255)
        self.assertEqual((third[105]["visible"], third[106]["visible"]), (True, False))
        paints = r.of("effect", op="play", file="s174light.mp3") + \
            r.of("effect", op="play", file="s174gift.mp3")
        self.assertEqual(len(paints), 2)


class Finale(ScenarioTest):
    def check_finale(self, pl, english):
        r = pl.run
        landing = pl.t0 + pl.landing
        suffix = "" if english else "_c"
        last_word = f"pub{WORD[PLAN[-1][0]]}{suffix}.mp3"
        played = [(e["file"], e["t"]) for e in r.of("effect", op="play") if e["t"] >= landing - 0.02]
        want = [("s174gift.mp3", landing), ("s174tree.mp3", landing),
                (last_word, landing + 0.3), ("s174lion.mp3", landing + 0.5),
                (f"s174Christmascolorful{suffix}.mp3", landing + 0.5),
                (f"s174Ilove{suffix}.mp3", landing + 2.5)]
        self.assertEqual([f for f, _ in played[:len(want)]], [f for f, _ in want])
        for (f, t), (_, expected) in zip(played, want):
            self.assertLessEqual(abs(t - expected), 1 / 60 + 1e-6, f)
        other = "_c" if english else ""
        self.assertFalse(r.of("effect", op="play", file=f"s174Ilove{other}.mp3"))

        # 0.12 s: star and holly coming down, the night fading, the tree fading in; the
        # lights are in the dark half of their blink.
        early = self.finale_layer(pl, 0.12)
        star, holly = [by_tag(early, t) for t in (22, 2)]
        for n, resting in ((star, 660), (holly, 640)):
            self.assertLess(n["y"], resting + DROP)
            self.assertGreater(n["y"], resting)
        bg = [n for n in early["children"] if n.get("file") == "s174Bg1.png"][0]
        self.assertGreater(bg["opacity"], 0)
        self.assertLess(bg["opacity"], 255)
        tree = [n for n in early["children"] if n.get("frame") == "s174Tree.png"][0]
        self.assertTrue(tree["visible"])
        self.assertAlmostEqual(tree["opacity"], 255 * 0.12 / 0.6, delta=255 / 36 + 1)
        for t in range(203, 210):
            self.assertFalse(by_tag(early, t)["visible"], t)
        lit = self.finale_layer(pl, 0.38)
        for t in range(203, 210):
            self.assertTrue(by_tag(lit, t)["visible"], t)

        # 1.0 s: the night is gone, the tree sparkles, the lion stands and speaks.
        d = self.finale_layer(pl, 1.0)
        self.assertFalse([n for n in d["children"] if n.get("file") == "s174Bg1.png"])
        tree = [n for n in d["children"] if n.get("frame") == "s174Tree.png"][0]
        self.assertEqual(tree["opacity"], 255)
        self.assertEqual((by_tag(d, 22)["y"], by_tag(d, 2)["y"]), (660, 640))
        sparkles = [n for n in d["children"] if n["class"] == "ParticleSystem"]
        self.assertEqual([(s["x"], s["y"], s["z"]) for s in sparkles], [(522.5, 377, 1)])
        li = lion(pl.finale(1.0))
        self.assertEqual((li["x"], li["y"]), (1065, 279))
        self.assertEqual(li["frame"], "s174Lion0004.png")  # 0.2 s a frame from 0.5 s
        for offset, frame in ((1.0, "u16Sen0007.png"), (2.6, "u16Sen0010.png")):
            with self.subTest(offset=offset):
                box = sentence_box(pl.finale(offset))
                w, h = lion(pl.finale(offset))["size"]
                self.assertEqual((box["x"], box["y"], box["z"]), (w / 2 - 15, h + 30, 20))
                sentence = by_tag(box, 122)
                self.assertEqual(sentence["frame"], frame)
                self.assertEqual((sentence["x"], sentence["y"]),
                                 (sentence["size"][0] / 2 - 10, sentence["size"][1] / 2))
        # The box went 4.5 s after it came; the lion rests on its last frame.
        gone = pl.finale(5.2)
        self.assertIsNone(sentence_box(gone))
        self.assertEqual(lion(gone)["frame"], "s174Lion0020.png")
        self.assertFalse([n for n in layer(gone)["children"] if n["class"] == "ParticleSystem"])

        # After the finale a touch reaches the scene but paints nothing.
        late = [e for e in r.of("log") if e["msg"].startswith("case:")][-1]
        self.assertAt(late, pl.t0 + pl.after)
        self.assertEqual(items(r.dump("after.json"))[102]["opacity"], 10)
        self.assertEqual(len([e for e in r.of("log") if e["msg"].startswith("color1")]), len(PLAN))

    def finale_layer(self, pl, offset):
        return layer(pl.finale(offset))

    def test_english(self):
        self.check_finale(play("en"), english=True)

    def test_chinese(self):
        self.check_finale(play("zh"), english=False)

    def test_the_sentences_are_drawn_in_the_language_of_the_scene(self):
        en, zh = play("en"), play("zh")
        for offset in (1.0, 2.6):
            with self.subTest(offset=offset):
                box = by_tag(sentence_box(en.finale(offset)), 122)["box"]
                crop = lambda p: screen_pixels(p.run, f"finale{offset}.png", box)
                self.assertNotEqual(crop(en), crop(zh))
        first, second = (screen_pixels(en.run, f"finale{o}.png",
                                       by_tag(sentence_box(en.finale(o)), 122)["box"])
                         for o in (1.0, 2.6))
        self.assertNotEqual(first, second)

    def test_the_whole_play_sounds_in_order(self):
        expected = []
        for i, (tag, item) in enumerate(PLAN):
            word = f"pub{WORD[tag]}.mp3"
            paint = "s174light.mp3" if item in LIGHTS else "s174gift.mp3"
            expected += ["pubangel.mp3", word, paint, word]
        expected.insert(len(expected) - 1, "s174tree.mp3")
        expected += ["s174lion.mp3", "s174Christmascolorful.mp3", "s174Ilove.mp3",
                     "pubangel.mp3", "pubred.mp3"]  # a pot picked after the finale
        keep = {"pubangel.mp3", "s174light.mp3", "s174gift.mp3", "s174tree.mp3", "s174lion.mp3"}
        for language in ("en", "zh"):
            with self.subTest(language=language):
                pl = play(language)
                played = [e["file"] for e in pl.run.of("effect", op="play") if e["t"] >= pl.t0]
                want = expected if language == "en" else [
                    f if f in keep else f.replace(".mp3", "_c.mp3") for f in expected]
                self.assertEqual(played, want)


def screen_pixels(r, name, box):
    """The screenshot's pixels inside a box given in design units (y up)."""
    surface = cairo.ImageSurface.create_from_png(os.path.join(r.folder, name))
    h, stride = surface.get_height(), surface.get_stride()
    data = bytes(surface.get_data())
    x0, x1 = max(0, int(box[0]) + 2), min(surface.get_width(), int(box[0] + box[2]) - 2)
    top, bottom = max(0, h - int(box[1] + box[3]) + 2), min(h, h - int(box[1]) - 2)
    return b"".join(data[y * stride + x0 * 4:y * stride + x1 * 4] for y in range(top, bottom))


class Home(ScenarioTest):
    def test_home_button_and_back_key_return_to_the_chooser(self):
        p = probe()
        for how in (f"tap {p.home[0]} {p.home[1]}", "key back"):
            with self.subTest(how=how):
                r = p.held.go_on(f"{how}\nwait 0.5\n")
                t0 = self.assertWentHome(r, "MQChristmasTreeLayer")
                ends = r.of("host", method="sendMSG_UmengAnalytics",
                            args=["MQChristmasTreeLayer", 2])
                self.assertEqual(len(ends), 1)
                self.assertGreater(ends[0]["t"], t0)


if __name__ == "__main__":
    unittest.main()
