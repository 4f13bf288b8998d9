"""Rain clouds: the clouds' arrival, colouring from the palette, the gathering, the rain, the
worm's walk and its two sentences, in English and in Chinese, and the way home."""

import functools
import math
import unittest

from coloring import Script, TINT, WORD, centre, layer, pot_launch, pot_point
from scenario import ScenarioTest, by_tag, run

FRAME = 1 / 60
# Main menu -> unit chooser -> the centred unit (rain clouds). The scene runs when the last tap
# has finished, so script time after OPEN is the scene's time zero.
OPEN = "wait 1\ntap 640 200\nwait 0.5\ntap 640 384\n"

STARTS = {1: (-841, 437), 2: (-153, 405), 3: (-654, 584), 4: (-258, 557), 5: (-495, 400),
          6: (-778, 258), 7: (-272, 249)}
RESTS = {k: (x + 1000, y) for k, (x, y) in STARTS.items()}
GATHER = {1: ((283, 455), 0.9, 0.81, 0), 2: ((698, 534), 0.8, 0.72, -7.2),
          3: ((360, 582), 0.8, 0.72, 0), 4: ((541, 613), 0.62, 0.558, -9.5),
          5: ((499, 489), 0.72, 0.648, 0), 6: ((449, 362), 0.62, 0.558, 0),
          7: ((641, 396), 0.89, 0.801, 0)}
FACE_SCALE = {1: 0.65, 2: 0.75, 3: 0.65, 4: 0.75, 5: 1.0, 6: 0.75, 7: 0.65}
# The motions last 2, 1, 1, 2, 1, 0.5 and 1 s, each used once.
MOTION_TIMES = [0.5, 1, 1, 1, 1, 2, 2]

# When the finale is looked at, in seconds from the gathering: before it; gathered with the rain
# falling and the worm up; the worm walking left; talking with the first sentence; both
# pictures hidden; the second sentence; hidden again.
FINALE_DUMPS = (-0.1, 0.8, 2.75, 7.7, 9.6, 10.1, 12.1)


def bodies(dump):
    """Cloud number -> body node (tag k, or 100 + k once coloured)."""
    out = {}
    for n in layer(dump)["children"]:
        if n.get("frame", "").endswith("B.png") and n["frame"].startswith("s170Cloud"):
            out[int(n["frame"][len("s170Cloud"):-len("B.png")])] = n
    return out


def inside(box, p):
    return box[0] <= p[0] <= box[0] + box[2] and box[1] <= p[1] <= box[1] + box[3]


class Probe:
    """One run that watches the clouds arrive (a dump every 0.1 s) and reads where things are."""

    STEP = 6  # frames between dumps
    COUNT = 180

    def __init__(self):
        s = Script(OPEN)
        for i in range(self.COUNT):
            s.dump(f"p{i}.json").at((i + 1) * self.STEP / 60)
        # The palette dragged to its far end, to reach the pots beyond the window.
        s.drag((1100, 100), (300, 100), 20).at(s.t + 1.5).dump("dragged.json")
        self.run = run(s.text())
        self.t0 = self.run.of("scene", layer="DrawcloudLayer")[0]["t"]
        self.dumps = [self.run.dump(f"p{i}.json") for i in range(self.COUNT)]
        self.begin, self.end = {}, {}
        for i, d in enumerate(self.dumps):
            for k, b in bodies(d).items():
                t = i * self.STEP / 60
                # Each change happened during the last step: count it from the step's middle.
                if k not in self.begin and abs(b["x"] - STARTS[k][0]) > 0.01:
                    self.begin[k] = t - self.STEP / 120
                if k not in self.end and abs(b["x"] - RESTS[k][0]) < 0.01:
                    self.end[k] = t - self.STEP / 120
        self.order = sorted(self.begin, key=self.begin.get)
        self.settled = self.dumps[-1]
        self.open_palette = self.dumps[30]  # 3 s in: the palette has slid back to its start
        self.dragged = self.run.dump("dragged.json")
        menu = [n for n in layer(self.settled)["children"] if n["class"] == "Menu"][0]
        self.home = tuple(round(v) for v in centre(menu["children"][0]["box"]))


@functools.cache
def probe():
    return Probe()


class Arrival(ScenarioTest):
    def test_clouds_come_in_one_at_a_time_each_in_its_own_way(self):
        p = probe()
        self.assertEqual(sorted(p.order), list(range(1, 8)))
        # Everything waits off screen at the start.
        for k, b in bodies(p.dumps[0]).items():
            self.assertEqual((b["x"], b["y"]), STARTS[k])
            self.assertAlmostEqual(b["scaleX"], 0.95, places=6)
            self.assertAlmostEqual(b["scaleY"], 0.9, places=6)
            self.assertEqual((b["tag"], b["z"]), (k, 50))
            back = by_tag(layer(p.dumps[0]), k + 10)
            self.assertEqual((back["frame"], back["x"], back["y"], back["z"]),
                             (f"s170Cloud{k}A.png", *STARTS[k], 50))
        tolerance = p.STEP / 60 + FRAME
        self.assertLessEqual(abs(p.begin[p.order[0]] - 1.0), tolerance)
        durations = sorted(p.end[k] - p.begin[k] for k in p.order)
        for measured, expected in zip(durations, MOTION_TIMES):
            self.assertLessEqual(abs(measured - expected), tolerance, durations)
        # The next cloud sets off one second after the previous one settled.
        for before, after in zip(p.order, p.order[1:]):
            self.assertLessEqual(abs(p.begin[after] - p.end[before] - 1.0), tolerance)
        for k, b in bodies(p.settled).items():
            self.assertEqual((b["x"], b["y"]), RESTS[k])
            self.assertEqual(b["rotation"], 0)
        # The scene starts its music when it is built, before it is shown.
        music = p.run.of("music", op="play", file="s170backmusic.ogg")
        self.assertEqual(len(music), 1)
        self.assertTrue(music[0]["loop"])
        self.assertLess(music[0]["t"], p.t0)

    def test_the_seed_decides_the_order_of_arrival(self):
        p = probe()

        def first_to_move(*flags):
            r = run(OPEN + "wait 1.2\ndump a.json\n", *flags)
            return [k for k, b in bodies(r.dump("a.json")).items() if b["x"] != STARTS[k][0]]

        self.assertEqual(first_to_move(), [p.order[0]])
        firsts = {p.order[0]} | {first_to_move("--seed", str(n))[0] for n in (2, 3, 4, 5)}
        self.assertGreater(len(firsts), 1)


def colour_plan(p):
    """The colourings of a whole play: (pot tag, point touched, cloud painted)."""
    a, b = sorted((5, 7), key=p.order.index)  # 5 and 7 overlap; the earlier arrival is first
    body5, body7 = bodies(p.settled)[5]["box"], bodies(p.settled)[7]["box"]
    overlap = ((max(body5[0], body7[0]) + min(body5[0] + body5[2], body7[0] + body7[2])) / 2,
               (max(body5[1], body7[1]) + min(body5[1] + body5[3], body7[1] + body7[3])) / 2)
    assert inside(body5, overlap) and inside(body7, overlap)
    rest = lambda k: (round(RESTS[k][0]), round(RESTS[k][1]))
    return [
        (414, overlap, a),
        (411, rest(1), 1),
        (413, rest(1), 1),  # the same cloud again: a new colour and face, no new count
        (418, rest(2), 2),
        (417, rest(3), 3),
        (415, rest(4), 4),
        (412, rest(b), b),
        (421, rest(6), 6),  # white: beyond the window until the palette is dragged
    ]


class Play:
    """A whole play from the chooser to the worm's last sentence, for one language."""

    def __init__(self, *flags):
        p = probe()
        self.plan = colour_plan(p)
        s = Script(OPEN)
        # Touching a cloud before any pot was picked does nothing.
        s.at(0.3).tap(RESTS[p.order[0]])
        s.at(1.6).tap(pot_point(p.open_palette, 418))
        # The last cloud to arrive is still off screen: its resting place holds nothing yet.
        late = [k for k in reversed(p.order)
                if not any(inside(b["box"], RESTS[k]) for b in bodies(p.dumps[21]).values())][0]
        self.unarrived_at = 2.1
        s.at(self.unarrived_at).tap(RESTS[late]).screenshot("arriving.png")
        self.touches = []
        second = math.ceil(max(p.end.values())) + 1
        s.at(second - 0.5).screenshot("start.png")  # every cloud in, none coloured
        for i, (tag, point, _) in enumerate(self.plan):
            if tag == 421:
                s.at(second + 0.05).drag((1100, 100), (300, 100), 20)
                second += 2
                pot = pot_point(p.dragged, tag)
            else:
                pot = pot_point(p.open_palette, tag)
            s.at(second + 0.1).tap(pot)
            s.at(second + 1.1)
            self.touches.append(s.t)
            s.tap(point).dump(f"touched{i}.json").at(s.t + 0.9).dump(f"landed{i}.json")
            if i == 4:
                s.screenshot("half.png")
            second += 2
        # After the seventh cloud a touch on a cloud does nothing.
        self.after_touch = second + 0.1
        s.at(self.after_touch).tap(RESTS[3])
        # The finale is timed from the gathering, 0.2 s after the last paint has landed.
        tag, _, cloud = self.plan[-1]
        flight = math.dist(pot_launch(p.dragged, tag), RESTS[cloud]) / 1300
        self.together = self.touches[-1] + flight + 0.2
        for offset in FINALE_DUMPS:
            s.at(max(s.t, self.together + offset)).dump(f"finale{offset}.json")
            if offset == 7.7:
                s.screenshot("finale.png")
        self.script = s
        self.run = run(s.text(), *flags)
        self.t0 = self.run.of("scene", layer="DrawcloudLayer")[0]["t"]


@functools.cache
def play(lang):
    return Play("--lang", lang)


class Colouring(ScenarioTest):
    def test_no_colour_and_an_unarrived_cloud_take_no_paint(self):
        pl = play("en")
        r = pl.run
        cases = [e for e in r.of("log") if e["msg"].startswith("case:")]
        # The early touch never reached the scene; the touch on the unarrived cloud did.
        self.assertAt(cases[0], pl.t0 + pl.unarrived_at)
        self.assertEqual(cases[0]["msg"], "case:418,r:248,g:55,b:50")
        missed = r.logged("in DrawcloudLayer::isShouldRemove()--e--")
        self.assertAt(missed[0], pl.t0 + pl.unarrived_at)
        first_paint = r.of("effect", op="play", file="s170one.mp3")[0]
        self.assertGreater(first_paint["t"], pl.t0 + pl.touches[0])

    def test_each_touch_paints_after_its_flight_and_says_the_colour(self):
        pl = play("en")
        r = pl.run
        p = probe()
        cases = [e for e in r.of("log") if e["msg"].startswith("case:")][1:]
        paints = r.of("effect", op="play", file="s170one.mp3")
        self.assertEqual(len(paints), len(pl.plan))
        for i, (tag, point, cloud) in enumerate(pl.plan):
            with self.subTest(colouring=i):
                touch = pl.t0 + pl.touches[i]
                self.assertAt(cases[i], touch)
                self.assertEqual(cases[i]["msg"], "case:%d,r:%d,g:%d,b:%d" % (tag, *TINT[tag]))
                palette_dump = p.dragged if tag == 421 else p.open_palette
                flight = math.dist(pot_launch(palette_dump, tag), RESTS[cloud]) / 1300
                self.assertAt(paints[i], touch + flight)
                word = r.of("effect", op="play", file=f"pub{WORD[tag]}.mp3")
                landed = [w for w in word if w["t"] > touch]
                self.assertAt(landed[0], touch + flight + 0.3)
                # The paint lands on the cloud's centre, not where the finger was.
                before = bodies(r.dump(f"touched{i}.json"))[cloud]
                after = bodies(r.dump(f"landed{i}.json"))[cloud]
                self.assertEqual(before["tag"], 100 + cloud)
                self.assertEqual(tuple(after["color"]), TINT[tag])
                face = after["children"]
                self.assertEqual(len(face), 1)
                self.assertEqual(face[0]["frame"], "s170Face%04d.png" % (tag - 410))
                self.assertAlmostEqual(face[0]["scaleX"], FACE_SCALE[cloud], places=5)
                self.assertEqual((face[0]["x"], face[0]["y"]),
                                 (after["size"][0] / 2, after["size"][1] / 2))

    def test_overlapping_clouds_give_the_paint_to_the_earlier_arrival(self):
        pl = play("en")
        first = pl.plan[0][2]
        other = 12 - first
        landed = bodies(pl.run.dump("landed0.json"))
        self.assertEqual(landed[first]["tag"], 100 + first)
        self.assertEqual((landed[other]["tag"], tuple(landed[other]["color"])),
                         (other, (255, 255, 255)))

    def test_recolouring_counts_once_and_the_seventh_cloud_ends_the_colouring(self):
        pl = play("en")
        r = pl.run
        together = r.of("effect", op="play", file="s170together.mp3")
        self.assertEqual(len(together), 1)
        self.assertGreater(together[0]["t"], pl.t0 + pl.touches[-1])
        # The recoloured cloud shows the new colour's face (green is number 3, blue number 1).
        self.assertEqual(bodies(r.dump("landed1.json"))[1]["children"][0]["frame"],
                         "s170Face0001.png")
        self.assertEqual(bodies(r.dump("landed2.json"))[1]["children"][0]["frame"],
                         "s170Face0003.png")
        self.assertEqual(bodies(r.dump("landed7.json"))[6]["children"][0]["frame"],
                         "s170Face0011.png")
        # The touch after the seventh reaches the scene and paints nothing.
        late = [e for e in r.logged("in DrawcloudLayer::isShouldRemove()--e--")
                if e["t"] > pl.t0 + pl.touches[-1]]
        self.assertEqual(len(late), 1)
        self.assertAt(late[0], pl.t0 + pl.after_touch)
        self.assertEqual(len(r.of("effect", op="play", file="s170one.mp3")), len(pl.plan))

    def test_a_wobble_turns_the_cloud_and_its_back_and_ends_upright(self):
        pl = play("en")
        d = layer(pl.run.dump("touched3.json"))
        body, back = by_tag(d, 102), by_tag(d, 12)
        self.assertGreater(body["running"], 0)
        self.assertGreater(back["running"], 0)
        self.assertEqual(body["rotation"], back["rotation"])
        settled = layer(pl.run.dump("landed3.json"))
        self.assertNotEqual(by_tag(settled, 102)["rotation"], 0)  # 1 s into a 1.8 s wobble
        self.assertEqual(by_tag(layer(pl.run.dump("touched4.json")), 102)["rotation"], 0)


class Finale(ScenarioTest):
    def check_finale(self, pl, english):
        r = pl.run
        paint = r.of("effect", op="play", file="s170one.mp3")[-1]
        together = r.of("effect", op="play", file="s170together.mp3")[0]
        self.assertAt(together, paint["t"] + 0.2)
        self.assertAt(together, pl.t0 + pl.together)
        suffix = "" if english else "_c"
        first = r.of("effect", op="play", file=f"s170Rainiscolorful{suffix}.mp3")
        second = r.of("effect", op="play", file=f"s170iloverain{suffix}.mp3")
        self.assertEqual((len(first), len(second)), (1, 1))
        # Gather 0.5 s, rain, the worm starts walking 1 s later, walks 6 s and then speaks.
        self.assertAt(first[0], together["t"] + 0.5 + 1.0 + 6.0)
        self.assertAt(second[0], first[0]["t"] + 2.5)
        other = "_c" if english else ""
        self.assertFalse(r.of("effect", op="play", file=f"s170Rainiscolorful{other}.mp3"))
        self.assertFalse(r.of("effect", op="play", file=f"s170iloverain{other}.mp3"))

        def at(offset):
            return layer(r.dump(f"finale{offset}.json"))

        def sentence(d):
            return [n for n in d["children"]
                    if n["z"] == 100 and n["frame"].startswith("u16Sen0")][0]

        def box(d):
            return [n for n in d["children"] if n.get("frame") == "u16SenBox0002.png"][0]

        def worm(d):
            return [n for n in d["children"] if n.get("frame", "").startswith("s170Worm")][0]

        ch = "" if english else "_ch"
        # Before the worm speaks the sentence and its box wait off screen.
        before = at(-0.1)
        self.assertEqual((sentence(before)["x"], sentence(before)["y"], sentence(before)["frame"]),
                         (-300, -300, f"u16Sen0014{ch}.png"))
        self.assertEqual((box(before)["x"], box(before)["y"]), (-300, -300))
        self.assertEqual((worm(before)["x"], worm(before)["y"]), (934, 0))
        self.assertAlmostEqual(worm(before)["scaleX"], 0.6, places=6)
        # Gathered: points, scales and turns (the last cloud painted is still wobbling).
        gathered = bodies(r.dump("finale0.8.json"))
        painted_last = pl.plan[-1][2]
        for k, b in gathered.items():
            with self.subTest(cloud=k):
                point, back_scale, body_scale, turn = GATHER[k]
                self.assertEqual((b["x"], b["y"]), point)
                self.assertAlmostEqual(b["scaleX"], body_scale, places=5)
                self.assertAlmostEqual(b["scaleY"], body_scale, places=5)
                back = by_tag(at(0.8), k + 10)
                self.assertEqual((back["x"], back["y"]), point)
                self.assertAlmostEqual(back["scaleX"], back_scale, places=5)
                if k != painted_last:
                    self.assertAlmostEqual(b["rotation"], turn, places=4)
                    self.assertAlmostEqual(back["rotation"], turn, places=4)
        # Rain: two drops a cloud, in its colour, turned 20 degrees, falling forever.
        drops = [n for n in at(0.8)["children"] if n.get("frame") == "s170aindrop.png"]
        self.assertEqual(len(drops), 14)
        colours = sorted(tuple(b["color"]) for b in gathered.values())
        self.assertEqual(sorted(tuple(d["color"]) for d in drops), sorted(colours * 2))
        self.assertTrue(all(d["rotation"] == 20 and d["running"] == 1 for d in drops))
        # Each drop falls along (-189, -500) from its start under its cloud.
        starts = set()
        for b in gathered.values():
            starts |= {(b["x"] - 50, b["y"] - 100), (b["x"] + 50, b["y"] - 80)}
        for d in drops:
            fallen = [(sx - d["x"]) / 189 for sx, sy in starts
                      if abs((sx - d["x"]) / 189 - (sy - d["y"]) / 500) < 0.01]
            self.assertEqual(len(fallen), 1, d)
            self.assertAlmostEqual(fallen[0], 0.3, delta=0.03)
        # The worm has risen 236 and walks to the left; later it is back and talks.
        self.assertEqual((worm(at(0.8))["x"], worm(at(0.8))["y"]), (934, 236))
        walking = worm(at(2.75))
        self.assertTrue(walking["frame"].startswith("s170WormGo"), walking["frame"])
        self.assertAlmostEqual(walking["x"], 934 - 700 * 1.25 / 2.5, delta=700 / 2.5 / 60 + 0.01)
        talking = worm(at(7.7))
        self.assertRegex(talking["frame"], r"^s170Worm000[1-6]\.png$")
        self.assertEqual((talking["x"], talking["y"]), (934, 236))
        # The two sentences in the box, each for 2 s.
        for offset, frame, shown in ((7.7, f"u16Sen0014{ch}.png", True),
                                     (9.6, f"u16Sen0014{ch}.png", False),
                                     (10.1, f"u16Sen0015{ch}.png", True),
                                     (12.1, f"u16Sen0015{ch}.png", False)):
            with self.subTest(offset=offset):
                d = at(offset)
                self.assertEqual((sentence(d)["x"], sentence(d)["y"]), (834, 386))
                self.assertEqual((box(d)["x"], box(d)["y"]), (834, 386))
                self.assertAlmostEqual(box(d)["scaleX"], 0.8, places=6)
                self.assertEqual(sentence(d)["frame"], frame)
                self.assertEqual((sentence(d)["visible"], box(d)["visible"]), (shown, shown))

    def test_english(self):
        self.check_finale(play("en"), english=True)

    def test_chinese(self):
        self.check_finale(play("zh"), english=False)

    def test_the_whole_play_sounds_in_order_in_both_languages(self):
        expected = ["pubangel.mp3", "pubred.mp3"]  # the first pick, before any cloud is in
        for tag, _, _ in play("en").plan:
            word = f"pub{WORD[tag]}.mp3"
            expected += ["pubangel.mp3", word, "s170one.mp3", word]
        expected.insert(len(expected) - 1, "s170together.mp3")  # 0.2 s after the last paint
        expected += ["s170Rainiscolorful.mp3", "s170iloverain.mp3"]
        chinese = {"pubangel.mp3": "pubangel.mp3", "s170one.mp3": "s170one.mp3",
                   "s170together.mp3": "s170together.mp3"}
        for lang, english in (("en", True), ("zh", False)):
            with self.subTest(lang=lang):
                pl = play(lang)
                played = [e["file"] for e in pl.run.of("effect", op="play") if e["t"] >= pl.t0]
                want = expected if english else [
                    chinese.get(f, f.replace(".mp3", "_c.mp3")) for f in expected]
                self.assertEqual(played, want)


class Home(ScenarioTest):
    def test_home_button_and_back_key_return_to_the_chooser(self):
        p = probe()
        for how in (f"tap {p.home[0]} {p.home[1]}", "key back"):
            with self.subTest(how=how):
                r = run(OPEN + f"wait 2\n{how}\nwait 0.5\n")
                self.assertEqual(r.scenes()[-2:], ["DrawcloudLayer", "ColorChooseGameLayer"])
                t0 = r.of("scene", layer="DrawcloudLayer")[0]["t"]
                after = [e for e in r.events if e["t"] > t0 and e["ev"] in ("effect", "music", "scene")]
                kinds = [(e["ev"], e["op"] if "op" in e else e["layer"], e.get("file")) for e in after]
                self.assertEqual(kinds[:5], [("effect", "stopAll", None),
                                             ("effect", "play", "pubhome.mp3"),
                                             ("music", "stop", None),
                                             ("music", "play", "u16backmusic.ogg"),
                                             ("scene", "ColorChooseGameLayer", None)])


if __name__ == "__main__":
    unittest.main()
