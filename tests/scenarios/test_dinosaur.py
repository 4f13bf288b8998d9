"""Dinosaur: the teeth and plates coloured in a child's order from the chooser to the last
sentence, the dinosaur's moves stage by stage (one stage a landing), the finale with the lion's
drop and dance and two sentences, in English and in Chinese, and the way home."""

import functools
import math
import unittest

from coloring import Script, layer, palette, pot_launch, pot_point
from scenario import Held, ScenarioTest, by_tag, run

FRAME = 1 / 60
# Main menu -> unit chooser -> three slots to the left -> the centred unit (dinosaur). Script
# time after OPEN is the scene's time zero.
OPEN = ("wait 1\ntap 640 200\nwait 0.5\n"
        + "drag 700 384 600 384 0.25\nwait 1\n" * 3
        + "tap 640 384\n")

TINT = {411: (20, 70, 133), 413: (20, 180, 30), 414: (254, 66, 20), 416: (236, 209, 14),
        417: (127, 31, 95), 418: (248, 55, 50)}
PLATES = list(range(21, 30))
TEETH = list(range(51, 57))

# The dinosaur's pose (position, rotation, scale) in each stage, once its move has ended.
START = ((924, -136), 0, 1)
POSES = {1: START, 2: ((3, 23), -34, 1), 3: ((963, -329), -36, 1), 4: ((800, 100), 0, 0.68),
         5: ((471, 400), 0, 0.2)}
# How long the move into a stage takes.
MOVE_TIME = {2: 2.0, 3: 2.0, 4: 1.0, 5: 0.5}

# A child's play: (pot, piece). The teeth come first, while the head is in view; a tooth is
# recoloured; then the plates group by group; the teeth are all done before stage 4, so the
# landing that opens stage 4 does not also finish the dinosaur: one more tooth landing does.
PLAN = [(418, 51), (418, 52), (414, 53), (414, 54), (416, 55), (416, 56), (413, 51),
        (418, 21), (414, 22), (416, 23),
        (411, 24), (417, 25), (413, 26),
        (414, 27), (418, 28), (416, 29),
        (411, 51)]
# The stage each colouring of PLAN is made in, and the stage its landing leaves the scene in.
MADE_IN = [1] * 10 + [2] * 3 + [3] * 3 + [4]
STAGE_SOUND = {9: "s192backmove.mp3", 12: "s192backmove.mp3", 15: "s192dinomove.mp3",
               16: "s192changesmall.mp3"}
HALF = 12  # the screenshot "half coloured" is taken after this colouring has landed
# Seconds after the flash when the finale is looked at.
FINALE_DUMPS = (1.2, 1.8, 3.0, 5.0, 6.6, 8.2)


def dinosaur(dump):
    return by_tag(layer(dump), 1)


def piece(dump, tag):
    return by_tag(dinosaur(dump), tag) if tag > 50 else by_tag(layer(dump), tag)


def to_layer(pose, q):
    """A point of the dinosaur's space on the layer, for a pose; rotation is clockwise."""
    (px, py), rotation, scale = pose
    x, y = (q[0] - 1024) * scale, (q[1] - 1024) * scale
    a = math.radians(rotation)
    return (px + x * math.cos(a) + y * math.sin(a), py - x * math.sin(a) + y * math.cos(a))


def to_dinosaur(pose, p):
    (px, py), rotation, scale = pose
    x, y = p[0] - px, p[1] - py
    a = math.radians(rotation)
    return (1024 + (x * math.cos(a) - y * math.sin(a)) / scale,
            1024 + (x * math.sin(a) + y * math.cos(a)) / scale)


class Probe:
    """Where the pieces sit in the dinosaur's space, the pots and the home button, once the
    palette has slid in."""

    def __init__(self):
        # Held open there: the way home goes on from the same moment.
        self.held = Held(OPEN + "wait 2\ndump probe.json\n")
        r = self.run = self.held.run
        self.dump = r.dump("probe.json")
        self.spots = {}
        for tag in PLATES:
            # A plate lies in the dinosaur's space: its box is given there, and its middle
            # is on its picture.
            x, y, w, h = piece(self.dump, tag)["box"]
            self.spots[tag] = (x + w / 2, y + h / 2)
        for tag in TEETH:
            self.spots[tag] = to_dinosaur(START, piece(self.dump, tag)["hit"])
        menu = [n for n in layer(self.dump)["children"] if n["class"] == "Menu"][0]
        b = menu["children"][0]["box"]
        self.home = (round(b[0] + b[2] / 2), round(b[1] + b[3] / 2))

    def tap_point(self, tag, stage):
        x, y = to_layer(POSES[stage], self.spots[tag])
        return (round(x), round(y))


@functools.cache
def probe():
    return Probe()


class Play:
    """A whole play from the chooser to the last sentence, then home."""

    def __init__(self, *flags):
        p = probe()
        s = Script(OPEN)
        s.at(0.5).tap(p.tap_point(51, 1))  # no pot picked yet: nothing happens
        s.at(1.9).add("screenshot start.png")
        self.touches, self.flights, self.points = [], [], []
        second = 2
        current = None
        for i, (pot, tag) in enumerate(PLAN):
            stage = MADE_IN[i]
            if i and MADE_IN[i - 1] != stage:  # wait for the move into the new stage
                second = math.ceil(self.touches[-1] + self.flights[-1] + MOVE_TIME[stage]) + 1
            if pot != current:
                s.at(second + 0.1).tap(pot_point(p.dump, pot))
                second += 1
                current = pot
            s.at(second + 0.1)
            point = p.tap_point(tag, stage)
            self.touches.append(s.t)
            self.points.append(point)
            self.flights.append(math.dist(pot_launch(p.dump, pot), point) / 1300)
            s.tap(point).add(f"dump touched{i}.json")
            s.at(self.touches[-1] + self.flights[-1] + 0.1).add(f"dump landed{i}.json")
            if i == HALF:
                s.add("screenshot half.png")
            second += 1
        self.flash = self.touches[-1] + self.flights[-1]
        # From the finale on the picture takes no touch.
        self.refused = math.ceil(self.flash) + 0.1
        s.at(self.refused).tap(p.tap_point(51, 5))
        for offset in FINALE_DUMPS:
            s.at(max(s.t, self.flash + offset)).add(f"dump finale{offset}.json")
        s.add("screenshot finale.png")
        s.at(s.t + 0.5).tap(p.home).at(s.t + 0.5)
        self.run = run(s.text(), *flags)
        self.t0 = self.run.of("scene", layer="DinosaurLayer")[0]["t"]

    def finale(self, offset):
        return self.run.dump(f"finale{offset}.json")


@functools.cache
def play(language):
    return Play("--lang", language)


class Stage(ScenarioTest):
    def test_the_scene_as_built(self):
        p = probe()
        d = layer(p.dump)
        dino = dinosaur(p.dump)
        self.assertEqual((dino["frame"], dino["x"], dino["y"], dino["rotation"]),
                         ("s192Dino.png", 924, -136, 0))
        for tag in PLATES:
            n = piece(p.dump, tag)
            self.assertEqual((n["opacity"], n["class"]), (21, "Sprite"), tag)
        for tag in TEETH:
            n = piece(p.dump, tag)
            self.assertEqual(n["opacity"], 21, tag)
            self.assertAlmostEqual(n["scaleX"], 1.2 if tag == 54 else 1.0, places=5)
        for tag in (8, 9):
            self.assertEqual(by_tag(d, tag)["opacity"], 0)
        self.assertEqual([by_tag(dino, t)["z"] for t in (5, 6)], [-1, 2])
        music = p.run.of("music", op="play")[-1]
        self.assertEqual((music["file"], music["loop"]), ("s192bg.ogg", True))
        begins = p.run.of("host", method="sendMSG_UmengAnalytics", args=["DinosaurLayer", 1])
        self.assertEqual(len(begins), 1)
        self.assertNoResourceErrors(p.run)


class Colouring(ScenarioTest):
    def test_a_touch_before_any_pot_does_nothing(self):
        pl = play("en")
        cases = [e for e in pl.run.of("log") if e["msg"].startswith("case:")]
        self.assertAt(cases[0], pl.t0 + pl.touches[0])
        before = pl.run.dump("touched0.json")
        self.assertEqual(piece(before, 51)["opacity"], 21)

    def test_each_landing_tints_the_piece_and_plays_its_sound(self):
        pl = play("en")
        r = pl.run
        cases = [e for e in r.of("log") if e["msg"].startswith("case:")]
        self.assertEqual(len(cases), len(PLAN), "the touch after the finale reached the base")
        sounds = [e for e in r.of("effect", op="play")
                  if e["file"] in ("s192tooth.mp3", "s192backcolor.mp3")]
        self.assertEqual(len(sounds), len(PLAN))
        for i, (pot, tag) in enumerate(PLAN):
            with self.subTest(colouring=i, piece=tag):
                touch = pl.t0 + pl.touches[i]
                self.assertAt(cases[i], touch)
                self.assertEqual(cases[i]["msg"], "case:%d,r:%d,g:%d,b:%d" % (pot, *TINT[pot]))
                self.assertAt(sounds[i], touch + pl.flights[i])
                self.assertEqual(sounds[i]["file"],
                                 "s192tooth.mp3" if tag > 50 else "s192backcolor.mp3")
                after = piece(r.dump(f"landed{i}.json"), tag)
                self.assertEqual((tuple(after["color"]), after["opacity"]), (TINT[pot], 255))

    def test_a_recoloured_tooth_changes_colour_but_not_the_progress(self):
        pl = play("en")
        i = PLAN.index((413, 51))
        before, after = pl.run.dump(f"touched{i}.json"), pl.run.dump(f"landed{i}.json")
        self.assertEqual(tuple(piece(before, 51)["color"]), TINT[418])
        self.assertEqual(tuple(piece(after, 51)["color"]), TINT[413])
        # Nothing moved: the stage-1 sounds come only with the plates.
        moves = [e for e in pl.run.of("effect", op="play") if e["file"] in STAGE_SOUND.values()]
        self.assertGreater(moves[0]["t"], pl.t0 + pl.touches[PLAN.index((416, 23))])

    def test_the_dinosaur_moves_one_stage_a_landing(self):
        pl = play("en")
        r = pl.run
        moves = [e for e in r.of("effect", op="play") if e["file"] in STAGE_SOUND.values()]
        self.assertEqual([e["file"] for e in moves], [STAGE_SOUND[i] for i in sorted(STAGE_SOUND)])
        for e, i in zip(moves, sorted(STAGE_SOUND)):
            with self.subTest(colouring=i):
                self.assertAt(e, pl.t0 + pl.touches[i] + pl.flights[i])
        # The teeth were all done long before: the landing that opens stage 4 does not finish.
        self.assertEqual(len(moves), 4)
        for i in sorted(STAGE_SOUND):
            stage = MADE_IN[i] + 1
            d = dinosaur(r.dump(f"touched{i + 1}.json" if i + 1 < len(PLAN) else "finale1.2.json"))
            (x, y), rotation, scale = POSES[stage]
            with self.subTest(stage=stage):
                self.assertAlmostEqual(d["x"], x, places=2)
                self.assertAlmostEqual(d["y"], y, places=2)
                self.assertAlmostEqual(d["rotation"], rotation, places=2)
                self.assertAlmostEqual(d["scaleX"], scale, places=4)

    def test_the_dinosaur_does_not_move_before_its_stage(self):
        pl = play("en")
        i = PLAN.index((416, 23))
        # Before the landing of the last neck plate, the dinosaur still stands where it began.
        d = dinosaur(pl.run.dump(f"touched{i}.json"))
        self.assertEqual((d["x"], d["y"], d["rotation"]), (924, -136, 0))
        stage3 = PLAN.index((413, 26))
        half_way = dinosaur(pl.run.dump(f"landed{stage3}.json"))
        # 0.1 s into the 2 s move towards (963, -329), turning towards -46 in its first second.
        self.assertGreater(half_way["x"], 3)
        self.assertLess(half_way["rotation"], -34)


class Finale(ScenarioTest):
    def check_finale(self, language):
        pl = play(language)
        r = pl.run
        flash = pl.t0 + pl.flash
        english = language == "en"
        drop = r.of("effect", op="play", file="s192drop.mp3")
        self.assertEqual(len(drop), 1)
        self.assertAt(drop[0], flash + 1.0)
        dance = r.of("effect", op="play", file="s192move.mp3")
        self.assertEqual(len(dance), 1)
        self.assertAt(dance[0], flash + 1.5)
        first = r.of("effect", op="play",
                     file="s192colorful.mp3" if english else "s192colorful_c.mp3")
        second = r.of("effect", op="play",
                      file="s192ilovedino.mp3" if english else "s192ilovedino_c.mp3")
        self.assertEqual((len(first), len(second)), (1, 1))
        self.assertAt(first[0], flash + 2.5)
        self.assertAt(second[0], flash + 4.5)
        wrong = [e for e in r.of("effect", op="play") if e["file"] in (
            "s192colorful_c.mp3", "s192ilovedino_c.mp3", "s192colorful.mp3",
            "s192ilovedino.mp3") and e not in (first[0], second[0])]
        self.assertEqual(wrong, [])
        stop = [e for e in r.of("effect", op="stop") if e.get("id") == dance[0]["id"]]
        self.assertEqual(len(stop), 1)
        self.assertAt(stop[0], flash + 7.5)

        prefix = "s192Sen" if english else "s192Sen_ch"
        d = layer(pl.finale(1.2))
        self.assertEqual(by_tag(d, 7)["running"] > 0, True)  # the lion falls
        flashes = [n for n in d["children"] if n["class"] == "ParticleSystem"]
        self.assertEqual([(n["x"], n["y"], n["z"]) for n in flashes], [(471, 400, 1)])
        self.assertEqual(by_tag(d, 9)["opacity"], 0)

        d = layer(pl.finale(3.0))
        lion = by_tag(d, 7)
        self.assertEqual((lion["x"], lion["y"]), (642, 538))
        self.assertTrue(lion["frame"].startswith("s192Lion"))
        self.assertEqual(by_tag(d, 9)["frame"], prefix + "2.png")
        self.assertEqual((by_tag(d, 8)["opacity"], by_tag(d, 9)["opacity"]), (255, 255))
        feet = [by_tag(by_tag(d, 1), t)["frame"] for t in (5, 6)]
        self.assertTrue(feet[0].startswith("s192MQ_FootLeft"), feet)
        self.assertTrue(feet[1].startswith("s192MQ_FootRight"), feet)

        d = layer(pl.finale(5.0))
        self.assertEqual(by_tag(d, 9)["frame"], prefix + "1.png")
        d = layer(pl.finale(6.6))
        self.assertEqual((by_tag(d, 8)["opacity"], by_tag(d, 9)["opacity"]), (0, 0))

        # The dance is over: the dinosaur stands straight, a fresh lion rests, the feet are back.
        d = layer(pl.finale(8.2))
        dino = by_tag(d, 1)
        self.assertAlmostEqual(dino["rotation"], 0, places=3)
        lion = by_tag(d, 7)
        self.assertEqual((lion["frame"], lion["x"], lion["y"], lion["z"], lion["running"]),
                         ("s192Lion2.png", 642, 538, 12, 0))
        left, right = by_tag(dino, 5), by_tag(dino, 6)
        self.assertEqual((left["frame"], left["x"], left["y"], left["z"], left["running"]),
                         ("s192MQ_FootLeft1.png", 1042, 81, -1, 0))
        self.assertEqual((right["frame"], right["x"], right["y"], right["z"], right["running"]),
                         ("s192MQ_FootRight1.png", 1392, 34, 2, 0))
        for tag in (3, 4):
            self.assertEqual(by_tag(dino, tag)["running"], 0, tag)
        self.assertNoResourceErrors(r)

    def test_english(self):
        self.check_finale("en")

    def test_chinese(self):
        self.check_finale("zh")

    def test_the_picture_takes_no_touch_after_the_finale_began(self):
        pl = play("en")
        late = [e for e in pl.run.of("log") if e["msg"].startswith("case:")
                and e["t"] > pl.t0 + pl.refused - FRAME]
        self.assertEqual(late, [])


class Home(ScenarioTest):
    def test_home_button_and_back_key_return_to_the_chooser(self):
        p = probe()
        for how in (f"tap {p.home[0]} {p.home[1]}", "key back"):
            with self.subTest(how=how):
                r = p.held.go_on(how + "\nwait 0.5\n")
                self.assertEqual(r.scenes()[-1], "ColorChooseGameLayer")
                self.assertIn("pubhome.mp3", r.effects())
                self.assertEqual(r.of("music", op="stop") != [], True)
                ends = r.of("host", method="sendMSG_UmengAnalytics", args=["DinosaurLayer", 2])
                self.assertEqual(len(ends), 1)

    def test_the_chooser_centres_the_dinosaur_again(self):
        p = probe()
        # Home, then open the centred unit straight away: it is the dinosaur again.
        r = run(OPEN + f"wait 2\ntap {p.home[0]} {p.home[1]}\nwait 1\ntap 640 384\nwait 1\n")
        self.assertEqual(r.scenes()[-3:], ["DinosaurLayer", "ColorChooseGameLayer",
                                           "DinosaurLayer"])


if __name__ == "__main__":
    unittest.main()
