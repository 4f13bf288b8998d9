"""Easter eggs: the egg's 38 areas coloured band by band from the chooser to the rabbit's last
sentence, the egg rising one band a landing, the shrink, the rabbit's visit and the egg's
jumps and shakes afterwards, in English and in Chinese, and the way home."""

import functools
import math
import os
import sys
import unittest

from coloring import Script, layer, palette, pot_launch, pot_point
from scenario import Held, ScenarioTest, by_tag, run

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "assets"))
from data import _easter_egg_layout as L  # noqa: E402  (where each area lies on the egg)

FRAME = 1 / 60
# Main menu -> unit chooser -> five slots to the left -> the centred unit (Easter eggs).
# Script time after OPEN is the scene's time zero.
OPEN = ("wait 1\ntap 640 200\nwait 0.5\n"
        + "drag 700 384 600 384 0.25\nwait 1\n" * 5
        + "tap 640 384\n")

TINT = {411: (20, 70, 133), 412: (144, 46, 35), 413: (20, 180, 30), 414: (254, 66, 20),
        415: (255, 85, 88), 416: (236, 209, 14), 417: (127, 31, 95), 418: (248, 55, 50)}
EGG_X = 678
RISE = {2: 60, 3: 230, 4: 410, 5: 660}  # where the egg stands from each step on
EGG_START_Y = -175
RISE_TIME = 2.2  # wait and move
ENGLISH_EFFECTS = ["s172Eastereggiscolorful.mp3", "s172ilove.mp3"]
CHINESE_EFFECTS = ["s172Eastereggiscolorful_c.mp3", "s172ilove_c.mp3"]
OTHER_EFFECTS = ["s172all.mp3", "s172jump.mp3", "s172one.mp3", "s172rabbit.mp3",
                 "s172small.mp3", "s172shake.mp3", "s172up.mp3"]

# A child's play: (pot, area, egg position while tapped, "low" for a tap at the palette's
# height). Band 1 is coloured with one area recoloured; all of band 2 is coloured under the
# palette while band 1 is still open, so band 1's last landing raises the egg once and the
# next landing (a recolouring) raises it again; then bands 3, 4 and 5.
PLAN = ([(418, 21, 1, ""), (418, 22, 1, ""), (418, 23, 1, ""), (414, 22, 1, "")]
        + [(416, t, 1, "low") for t in range(28, 34)]
        + [(413, t, 1, "") for t in (24, 25, 26, 27)]
        + [(411, 21, 2, "")]
        + [(417, t, 3, "") for t in range(34, 38)] + [(415, t, 3, "") for t in range(38, 41)]
        + [(414, t, 4, "") for t in range(41, 48)]
        + [(416, t, 5, "") for t in range(48, 53)] + [(418, 53, 5, "")]
        + [(411, t, 5, "") for t in range(54, 59)])
RECOLOURED = 3            # PLAN index of the recolouring of 22
BAND1_DONE = 13           # its landing completes band 1
BAND2_MOVE = 14           # the landing that moves the egg for band 2
RISES = {BAND1_DONE: 2, BAND2_MOVE: 3, 21: 4, 28: 5}  # landing index -> the step it opens
HALF = 21                 # the screenshot "half coloured" is taken after this landing

EGG_BOX_POINT = (640, 220)  # on the small egg at the bottom, above the palette


def egg(dump):
    return by_tag(layer(dump), 10)


def area(dump, tag):
    return by_tag(egg(dump), tag)


@functools.cache  # a search over the area's outline: each play asks for the same points
def tap_point(tag, step, low=False):
    y = EGG_START_Y if step == 1 else RISE[step]
    a = L.AREAS[tag - 21]
    x, ey = a.tap_point(y, 140, 185) if low else a.tap_point(y)
    return (round(x - L.MID + EGG_X), round(ey - L.H / 2 + y))


class Probe:
    """The scene as built and, once the palette has slid in, the pots and the home button."""

    def __init__(self):
        # Held open there: the way home goes on from the same moment.
        self.held = Held(OPEN + "dump built.json\nwait 2.5\ndump probe.json\n")
        self.run = self.held.run
        self.built = self.run.dump("built.json")
        self.dump = self.run.dump("probe.json")
        menu = [n for n in layer(self.dump)["children"] if n["class"] == "Menu"][0]
        b = menu["children"][0]["box"]
        self.home = (round(b[0] + b[2] / 2), round(b[1] + b[3] / 2))


@functools.cache
def probe():
    return Probe()


class Play:
    """A whole play from the chooser to the last sentence, the egg's play, then home."""

    def __init__(self, *flags):
        p = probe()
        s = Script(OPEN)
        s.at(0.5).tap(tap_point(21, 1))  # no pot picked yet: nothing happens
        s.at(2.9).add("screenshot start.png")
        self.touches, self.flights, self.points = [], [], []
        second = 3
        current = None
        for i, (pot, tag, step, how) in enumerate(PLAN):
            if i and PLAN[i - 1][2] != step:  # wait for the egg to rise
                second = math.ceil(self.touches[-1] + self.flights[-1] + RISE_TIME) + 1
            if pot != current:
                s.at(second + 0.1).tap(pot_point(p.dump, pot))
                second += 1
                current = pot
            s.at(second + 0.1)
            point = tap_point(tag, step, how == "low")
            self.touches.append(s.t)
            self.points.append(point)
            self.flights.append(math.dist(pot_launch(p.dump, pot), point) / 1300)
            s.tap(point).add(f"dump touched{i}.json")
            s.at(self.touches[-1] + self.flights[-1] + 0.1).add(f"dump landed{i}.json")
            if i == HALF:
                s.add("screenshot half.png")
            second += 1
        self.done = self.touches[-1] + self.flights[-1]  # the last landing
        shrink = self.done + 1.0
        self.say = shrink + 1.0 + 0.01 + 1.125 + 0.5   # the rabbit's first sentence
        # Before the rabbit has spoken, a tap on the egg goes to the base.
        s.at(shrink + 0.6).add("dump shrunk.json")
        self.early = shrink + 0.8
        s.at(self.early).tap(EGG_BOX_POINT)
        for offset in (0.1, 1.0, 3.0):
            s.at(self.say + offset).add(f"dump say{offset}.json")
        s.add("screenshot finale.png")
        # From 2.8 s into the first sentence the egg answers taps: each play then a tap in
        # the middle of it (which goes to the base), and the next play once it has surely ended.
        self.plays, self.during = [], []
        t = self.say + 2.8 + 0.3
        for k in range(4):
            s.at(t).add(f"dump before{k}.json").tap((512, 300) if k else EGG_BOX_POINT)
            self.plays.append(t)
            s.at(t + 0.1).add(f"dump playing{k}.json").tap((512, 300))
            self.during.append(t + 0.1)
            t += 2.6
            s.at(t - 0.1).add(f"dump played{k}.json")
        s.at(t + 0.2).tap(p.home).at(s.t + 0.5)
        self.run = run(s.text(), *flags)
        self.t0 = self.run.of("scene", layer="ColorEggLayer")[0]["t"]

    def cases(self):
        return [e for e in self.run.of("log") if e["msg"].startswith("case:")]

    def effects(self, *files):
        return [e for e in self.run.of("effect", op="play") if e["file"] in files]


@functools.cache
def play(language):
    return Play("--lang", language)


class Stage(ScenarioTest):
    def test_the_scene_as_built(self):
        p = probe()
        r = p.run
        d = layer(p.built)
        for tag in (9, 10):
            picture = by_tag(d, tag)
            self.assertEqual((picture["x"], picture["y"], picture["z"]), (678, -600, 0), tag)
        rabbit = by_tag(d, 2)
        self.assertEqual((rabbit["x"], rabbit["y"], rabbit["frame"]),
                         (722 + 16384, 349, "s172Rabbit1.png"))
        areas = [n for n in egg(p.built)["children"] if n["z"] == -1]
        self.assertEqual([n["tag"] for n in areas], list(range(21, 59)))
        for a in L.AREAS:
            n = area(p.built, a.tag)
            cx, cy = a.centre()
            scale = 0.85 if a.tag in (42, 43, 45, 46) else 0.95 if a.tag == 44 else 1.0
            with self.subTest(area=a.tag):
                self.assertEqual((n["x"], n["y"]), (L.MID + cx, cy))
                self.assertEqual(n["opacity"], 21)
                self.assertAlmostEqual(n["scaleX"], scale, places=5)
        # The egg has risen to show its first band.
        for tag in (9, 10):
            self.assertEqual((by_tag(layer(p.dump), tag)["x"], by_tag(layer(p.dump), tag)["y"]),
                             (678, -175))
        self.assertEqual([m for m in r.logs() if m.startswith("in ColorEggLayer")],
                         ["in ColorEggLayer::init()--" + s + "--"
                          for s in ("b", "m1", "m2", "m3", "m4", "m5", "m6", "e")])
        t0 = r.of("scene", layer="ColorEggLayer")[0]["t"]
        up = r.of("effect", op="play", file="s172up.mp3")
        self.assertEqual(len(up), 1)
        self.assertAt(up[0], t0)
        music = r.of("music", op="play")[-1]
        self.assertEqual((music["file"], music["loop"]), ("s172backmusic.ogg", True))
        begins = r.of("host", method="sendMSG_UmengAnalytics", args=["ColorEggLayer", 1])
        self.assertEqual(len(begins), 1)
        self.assertNoResourceErrors(r)

    def test_the_sounds_are_loaded_in_the_language_of_the_moment(self):
        for language, voices in (("en", ENGLISH_EFFECTS), ("zh", CHINESE_EFFECTS)):
            with self.subTest(language=language):
                r = run(OPEN + "wait 1\nkey back\nwait 0.5\n", "--lang", language)
                t0 = r.of("scene", layer="ColorEggLayer")[0]["t"]
                preloaded = [e["file"] for e in r.of("effect", op="preload")
                             if e["file"].startswith("s172")]
                self.assertEqual(preloaded, voices + OTHER_EFFECTS)
                unloaded = [e["file"] for e in r.of("effect", op="unload")
                            if e["file"].startswith("s172") and e["t"] > t0]
                self.assertEqual(unloaded, voices + OTHER_EFFECTS)


class Colouring(ScenarioTest):
    def test_a_touch_before_any_pot_does_nothing(self):
        pl = play("en")
        self.assertEqual(len(pl.cases()), len(PLAN) + 1 + 4 + 1,
                         "every colouring, the early tap on the egg, the taps during its play "
                         "and the tap on the home button")
        before = pl.run.dump("touched0.json")
        self.assertEqual(area(before, 21)["opacity"], 21)
        first = tap_point(21, 1)
        self.assertTrue(pl.run.logged("======%f =======%f   " % first))

    def test_each_landing_tints_the_area_and_plays_its_sound(self):
        pl = play("en")
        r = pl.run
        cases = pl.cases()
        sounds = pl.effects("s172one.mp3")
        self.assertEqual(len(sounds), len(PLAN))
        for i, (pot, tag, step, how) in enumerate(PLAN):
            with self.subTest(colouring=i, area=tag):
                touch = pl.t0 + pl.touches[i]
                self.assertAt(cases[i], touch)
                self.assertEqual(cases[i]["msg"], "case:%d,r:%d,g:%d,b:%d" % (pot, *TINT[pot]))
                self.assertAt(sounds[i], touch + pl.flights[i])
                after = area(r.dump(f"landed{i}.json"), tag)
                self.assertEqual((tuple(after["color"]), after["opacity"]), (TINT[pot], 255))

    def test_a_recoloured_area_takes_the_new_colour(self):
        pl = play("en")
        before = pl.run.dump(f"touched{RECOLOURED}.json")
        after = pl.run.dump(f"landed{RECOLOURED}.json")
        self.assertEqual(tuple(area(before, 22)["color"]), TINT[418])
        self.assertEqual(tuple(area(after, 22)["color"]), TINT[414])

    def test_the_egg_rises_one_band_a_landing(self):
        pl = play("en")
        r = pl.run
        ups = [e for e in pl.effects("s172up.mp3") if e["t"] > pl.t0 + 0.5]
        self.assertEqual(len(ups), 4, "band 5 completes without the rise sound")
        for e, i in zip(ups, sorted(RISES)):
            with self.subTest(landing=i):
                self.assertAt(e, pl.t0 + pl.touches[i] + pl.flights[i])
        # Band 2 was complete before band 1: band 1's landing moves the egg only to 60.
        done = pl.touches[BAND1_DONE] + pl.flights[BAND1_DONE]
        self.assertGreater(pl.touches[BAND2_MOVE], done + RISE_TIME)
        d = egg(r.dump(f"touched{BAND2_MOVE}.json"))
        self.assertEqual((d["x"], d["y"]), (EGG_X, 60))
        for i, step in RISES.items():
            nxt = r.dump(f"touched{i + 1}.json")
            with self.subTest(step=step):
                for tag in (9, 10):
                    picture = by_tag(layer(nxt), tag)
                    self.assertEqual((picture["x"], picture["y"]), (EGG_X, RISE[step]))
        # The move waits 0.2 s: just after a rising landing the egg has not moved yet.
        just = egg(r.dump(f"landed{BAND1_DONE}.json"))
        self.assertEqual(just["y"], EGG_START_Y)


class Finale(ScenarioTest):
    def check_finale(self, language):
        pl = play(language)
        r = pl.run
        english = language == "en"
        t0 = pl.t0
        shrink = t0 + pl.done + 1.0
        small = pl.effects("s172small.mp3")
        self.assertEqual(len(small), 1)
        self.assertAt(small[0], shrink)
        hops = pl.effects("s172jump.mp3")
        self.assertAt(hops[0], shrink + 0.5)
        rabbit = pl.effects("s172rabbit.mp3")
        self.assertEqual(len(rabbit), 1)
        self.assertAt(rabbit[0], shrink + 1.01, frames=2)
        first = pl.effects(ENGLISH_EFFECTS[0] if english else CHINESE_EFFECTS[0])
        second = pl.effects(ENGLISH_EFFECTS[1] if english else CHINESE_EFFECTS[1])
        self.assertEqual((len(first), len(second)), (1, 1))
        self.assertAt(first[0], t0 + pl.say, frames=2)
        self.assertAt(second[0], t0 + pl.say + 2.8, frames=2)
        wrong = pl.effects(*(CHINESE_EFFECTS if english else ENGLISH_EFFECTS))
        self.assertEqual(wrong, [])

        d = layer(r.dump("shrunk.json"))
        for tag in (9, 10):
            picture = by_tag(d, tag)
            self.assertAlmostEqual(picture["scaleX"], 0.5, places=4)
            self.assertAlmostEqual(picture["x"], 640, places=3)
        sparkles = [n for n in d["children"] if n["class"] == "ParticleSystem"]
        self.assertEqual([(n["tag"], n["x"], n["y"], n["z"]) for n in sparkles], [(1, 640, 0, 1)])

        frame = "s172Sen%d.png" if english else "s172Sen_ch%d.png"
        d = layer(r.dump("say0.1.json"))
        sentence, box = by_tag(d, 3), by_tag(d, 4)
        self.assertEqual((sentence["frame"], sentence["x"], sentence["y"], sentence["z"]),
                         (frame % 1, 820, 580, 23))
        self.assertEqual((box["frame"], box["x"], box["y"], box["z"]),
                         ("s172senBg.png", 820, 580, 22))
        bunny = by_tag(d, 2)
        self.assertEqual((bunny["x"], bunny["y"]), (850, 349))
        self.assertEqual(bunny["frame"], "s172RabbitSay1.png")
        d = layer(r.dump("say3.0.json"))
        self.assertEqual(by_tag(d, 3)["frame"], frame % 2)
        self.assertEqual((by_tag(d, 3)["opacity"], by_tag(d, 4)["opacity"]), (255, 255))
        # Faded out 4.8 s in, before the egg's second play.
        self.assertGreater(pl.plays[1], pl.say + 4.81)
        d = layer(r.dump("before1.json"))
        self.assertEqual((by_tag(d, 3)["opacity"], by_tag(d, 4)["opacity"]), (0, 0))
        self.assertNoResourceErrors(r)

    def test_english(self):
        self.check_finale("en")

    def test_chinese(self):
        self.check_finale("zh")

    def test_the_small_egg_takes_no_paint_and_no_tap_before_the_rabbit_speaks(self):
        pl = play("en")
        early = [e for e in pl.cases() if abs(e["t"] - (pl.t0 + pl.early)) < 2 * FRAME]
        self.assertEqual(len(early), 1, "the tap went to the base")
        plays = [e for e in pl.effects("s172jump.mp3", "s172shake.mp3")
                 if pl.t0 + pl.early - FRAME < e["t"] < pl.t0 + pl.say + 2.8]
        self.assertEqual(plays, [], "the egg played before the rabbit spoke")
        self.assertEqual(len(pl.effects("s172one.mp3")), len(PLAN))


class EggPlay(ScenarioTest):
    def test_each_tap_jumps_or_shakes_the_egg_once(self):
        for language in ("en", "zh"):
            pl = play(language)
            r = pl.run
            for k, t in enumerate(pl.plays):
                start = pl.t0 + t
                jump = [e for e in pl.effects("s172jump.mp3") if start < e["t"] < start + 1]
                shake = [e for e in pl.effects("s172shake.mp3") if start - FRAME < e["t"] < start + 1]
                with self.subTest(language=language, play=k):
                    self.assertEqual(len(jump) + len(shake), 1)
                    playing = layer(r.dump(f"playing{k}.json"))
                    played = layer(r.dump(f"played{k}.json"))
                    for tag in (9, 10):
                        during, after = by_tag(playing, tag), by_tag(played, tag)
                        self.assertGreater(during["running"], 0)
                        self.assertEqual(after["running"], 0)
                        self.assertAlmostEqual(after["rotation"], 0, places=3)
                        if jump:
                            self.assertAt(jump[0], start + 0.2)
                            self.assertEqual(after["anchor"], [0.5, 0.5])
                            self.assertEqual((after["x"], after["y"]), (512, 410))
                        else:
                            self.assertAt(shake[0], start)
                            self.assertEqual(after["anchor"], [0.5, 0])
                            self.assertEqual((after["x"], after["y"]), (512, 147.5))
                    # The tap in the middle of the play went to the base and coloured nothing.
                    during_cases = [e for e in pl.cases()
                                    if abs(e["t"] - (pl.t0 + pl.during[k])) < 2 * FRAME]
                    self.assertEqual(len(during_cases), 1)
            self.assertEqual(len(pl.effects("s172one.mp3")), len(PLAN))


class Home(ScenarioTest):
    def test_home_button_and_back_key_return_to_the_chooser(self):
        p = probe()
        for how in (f"tap {p.home[0]} {p.home[1]}", "key back"):
            with self.subTest(how=how):
                r = p.held.go_on(how + "\nwait 0.5\n")
                self.assertEqual(r.scenes()[-1], "ColorChooseGameLayer")
                self.assertIn("pubhome.mp3", r.effects())
                self.assertNotEqual(r.of("music", op="stop"), [])
                ends = r.of("host", method="sendMSG_UmengAnalytics", args=["ColorEggLayer", 2])
                self.assertEqual(len(ends), 1)

    def test_home_after_the_finale(self):
        pl = play("en")
        self.assertEqual(pl.run.scenes()[-1], "ColorChooseGameLayer")

    def test_the_chooser_centres_the_easter_eggs_again(self):
        p = probe()
        r = run(OPEN + f"wait 2\ntap {p.home[0]} {p.home[1]}\nwait 1\ntap 640 384\nwait 1\n")
        self.assertEqual(r.scenes()[-3:], ["ColorEggLayer", "ColorChooseGameLayer",
                                           "ColorEggLayer"])


if __name__ == "__main__":
    unittest.main()
