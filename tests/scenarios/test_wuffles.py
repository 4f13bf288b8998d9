"""Wuffles: the three plates, colouring wuffles (once counted, recoloured freely), the single
turn halfway, the finale with the plate flying to the middle, the lion and two sentences, in
English and Chinese, the refusals and the way home."""

import functools
import math
import unittest

from coloring import Script, TINT, WORD, centre, layer, palette, pot_launch, pot_point
from scenario import Held, ScenarioTest, by_tag, run

# Main menu -> unit chooser -> four slots over to the wuffles -> open. Script time after OPEN
# is the scene's time zero.
OPEN = ("wait 1\ntap 640 200\nwait 0.5\n"
        + "drag 600 384 700 384 0.25\nwait 1\n" * 4
        + "tap 640 384\n")

# The pots in view while the palette rests at its start.
COLOURS = [418, 414, 416, 413, 411, 417, 415, 412, 419]

# variant: (root position, turn count, finale count, piece tags, piece class)
PLATES = {
    0: ((625, 200), 7, 12, list(range(1, 13)), "MQFWDsprite"),
    1: ((625, 160), 4, 8, list(range(21, 29)), "MQFWDsprite"),
    2: ((625, 160), 3, 7, list(range(41, 48)), "Sprite"),
}
TOUCH_LINE = 130
LION_AT = 1.5  # after the last landing: 0.5 s wait and the 1 s flight to the middle


def root(dump):
    return [n for n in layer(dump)["children"] if n.get("file") == "s193BgShadow.png"][0]


def pieces(dump):
    return {n["tag"]: n for n in root(dump)["children"]
            if n["class"] == "MQFWDsprite" or (n.get("frame") or "").startswith("s193SquareIce")}


def paint_node(piece):
    """The node that takes paint: a wuffle's colour layer, or the plain piece itself."""
    if piece["class"] == "MQFWDsprite":
        return [c for c in piece["children"] if c["z"] == 1][0]
    return piece


def inside(box, point):
    return box[0] <= point[0] <= box[0] + box[2] and box[1] <= point[1] <= box[1] + box[3]


def sentence_box(dump):
    boxes = [n for n in layer(dump)["children"] if n.get("frame") == "u16SenBox0001.png"]
    return boxes[0] if boxes else None


@functools.cache
def opened(seed):
    """The unit opened with `seed`, looked at once the palette is in; a seed's run tells which
    plate it draws, so the search for one plate does not play again the seeds another tried.
    The game is held open there: the way home goes on from the same moment."""
    return Held(OPEN + "wait 2\ndump probe.json\n", "--seed", str(seed))


class Probe:
    """The first seed that draws the plate, and where things are once the palette is in."""

    def __init__(self, variant):
        for seed in range(1, 200):
            held = opened(seed)
            r = held.run
            if r.logged(f"in MQFWWuffleLayer::init()--currentWuffle == {variant}--b--"):
                break
            if seed not in [int(p.seed) for p in _probes.values()]:
                held.close()  # a seed passed over is not gone on from
        else:
            raise AssertionError(f"no seed draws plate {variant}")
        self.seed, self.run, self.held = str(seed), r, held
        self.dump = r.dump("probe.json")
        self.root = PLATES[variant][0]
        self.hits = {}
        for tag, p in pieces(self.dump).items():
            hit = paint_node(p)["hit"]
            self.hits[tag] = tuple(round(v) for v in hit) if hit else None
        menu = [n for n in layer(self.dump)["children"] if n["class"] == "Menu"][0]
        self.home = tuple(round(v) for v in centre(menu["children"][0]["box"]))

    def upper(self):
        """Pieces the child can reach before the turn, in list order."""
        return [t for t in PLATES_TAGS(self) if self.hits[t] and self.hits[t][1] >= TOUCH_LINE + 60]

    def lower(self):
        return [t for t in PLATES_TAGS(self) if t not in self.upper()]

    def turned(self, tag):
        """Where a piece's paint point is once the plate has turned half round its root."""
        box = pieces(self.dump)[tag]["box"]
        x, y = self.hits[tag] if self.hits[tag] else centre(box)
        return (round(2 * self.root[0] - x), round(2 * self.root[1] - y))


def PLATES_TAGS(p):
    return sorted(pieces(p.dump))


_probes = {}


def probe(variant):
    if variant not in _probes:
        _probes[variant] = Probe(variant)
    return _probes[variant]


class Play:
    """A whole play: every upper piece (with one recolouring), the turn, every lower piece,
    a touch after the finale, the finale watched to its end, then home."""

    def __init__(self, variant, *flags):
        p = probe(variant)
        _, turn, finale, _, _ = PLATES[variant]
        s = Script(OPEN)
        first_upper = p.upper()[0]
        s.at(0.5).tap(p.hits[first_upper])  # no pot yet: nothing happens
        plan = [(t, p.hits[t]) for t in p.upper()]
        plan.insert(2, (first_upper, p.hits[first_upper]))  # a recolouring
        self.plan, self.touches, self.flights, self.colours = [], [], [], []
        second = 2
        counted = set()
        for item in plan + [None] + [(t, None) for t in p.lower()]:
            if item is None:  # after the turn-count piece: let the plate turn
                second += 2
                s.at(second - 0.1).add("dump turned.json")
                continue
            tag, point = item
            if point is None:
                point = p.turned(tag)
            colour = COLOURS[len(self.plan) % len(COLOURS)]
            s.at(second + 0.1).tap(pot_point(p.dump, colour))
            s.at(second + 1.1)
            self.touches.append(s.t)
            self.flights.append(math.dist(pot_launch(p.dump, colour), point) / 1300)
            self.plan.append(tag)
            self.colours.append(colour)
            s.tap(point)
            counted.add(tag)
            if len(counted) == (finale + turn) // 2 and not hasattr(self, "half"):
                self.half = len(self.plan) - 1
                s.at(s.t + 0.9).add("screenshot half.png")
            second += 2
        self.counts = []
        seen = set()
        for tag in self.plan:
            seen.add(tag)
            self.counts.append(len(seen))
        self.landing = self.touches[-1] + self.flights[-1]
        self.after = second + 0.1
        s.at(self.after).tap(p.hits[p.upper()[1]])
        self.looks = (LION_AT + 0.05, LION_AT + 1.8, LION_AT + 3.2, LION_AT + 5.6, LION_AT + 9.0)
        for offset in self.looks:
            s.at(max(s.t, self.landing + offset)).add(f"dump finale{offset}.json")
            s.add(f"screenshot finale{offset}.png")
        s.at(s.t + 0.5).tap(p.home).at(s.t + 0.5)
        self.run = run(s.text(), "--seed", p.seed, *flags)
        self.t0 = self.run.of("scene", layer="MQFWWuffleLayer")[0]["t"]
        self.variant, self.probe = variant, p

    def finale(self, offset):
        return self.run.dump(f"finale{offset}.json")


_plays = {}


def play(variant, language="en"):
    key = (variant, language)
    if key not in _plays:
        _plays[key] = Play(variant, "--lang", language)
    return _plays[key]


class Stage(ScenarioTest):
    def test_each_plate_as_built(self):
        for variant, (where, _, finale, tags, cls) in PLATES.items():
            with self.subTest(plate=variant):
                p = probe(variant)
                r = p.run
                d = layer(p.dump)
                rt = root(p.dump)
                self.assertEqual((rt["x"], rt["y"], rt["z"], rt["rotation"]), (*where, 1, 0))
                middle = (rt["size"][0] / 2, rt["size"][1] / 2)
                kids = rt["children"]
                dish = [n for n in kids if n.get("file") == "s193Bg.png"][0]
                self.assertEqual((dish["x"], dish["y"], dish["z"]), (*middle, 1))
                figures = {n.get("file") or n.get("frame"): n for n in kids
                           if (n.get("file") or n.get("frame") or "").startswith("s193figure")}
                want = ({"s193figureA2.png": (113, 2)} if variant < 2 else
                        {"s193figureB3.png": (-1, 3), "s193figureB1.png": (-1, 8)})
                self.assertEqual({k: (n["tag"], n["z"]) for k, n in figures.items()}, want)
                for n in figures.values():
                    self.assertEqual((n["x"], n["y"]), middle)
                self.assertEqual(sorted(pieces(p.dump)), tags)
                self.assertEqual(len(tags), finale)
                for tag, piece in pieces(p.dump).items():
                    self.assertEqual(piece["class"], cls)
                    self.assertEqual(paint_node(piece)["opacity"], 10)
                    if cls == "MQFWDsprite":
                        layers = sorted((c["z"], c["frame"][-5:]) for c in piece["children"])
                        self.assertEqual(layers, [(1, "2.png"), (2, "1.png")])
                        self.assertTrue(piece["frame"].endswith("3.png"))
                self.assertEqual(len([n for n in d["children"] if n["class"] == "BatchNode"]), 2)
                logs = r.logs()
                b = logs.index(f"in MQFWWuffleLayer::init()--currentWuffle == {variant}--b--")
                e = logs.index(f"in MQFWWuffleLayer::init()--currentWuffle == {variant}--e--")
                rotates = [m for m in logs[b:e] if m.startswith("rotate = ")]
                self.assertEqual(len(rotates), 8 if variant == 1 else 0)
                music = r.of("music", op="play")[-1]
                self.assertEqual((music["file"], music["loop"]), ("s193bg.ogg", True))
                self.assertEqual(len(r.of("host", method="sendMSG_UmengAnalytics",
                                          args=["MQFWWuffleLayer", 1])), 1)

    def test_rotations_follow_each_plates_reading_rule(self):
        # plate 1 logs the value it read; the shown rotation is minus it for 227 and 8 only
        p = probe(1)
        read = [int(m.split(" = ")[1]) for m in p.run.logs() if m.startswith("rotate = ")]
        shown = [pieces(p.dump)[t]["rotation"] for t in PLATES[1][3]]
        self.assertIn(227, read)
        self.assertIn(8, read)
        for value, rotation in zip(read, shown):
            self.assertEqual(rotation, -value if value in (227, 8) else value)
        # plate 0: 60 is kept, everything else negated, so no wuffle shows -60
        shown0 = [pieces(probe(0).dump)[t]["rotation"] for t in PLATES[0][3]]
        self.assertIn(60, shown0)
        self.assertNotIn(-60, shown0)

    def test_before_the_turn_only_the_upper_pieces_can_be_touched(self):
        for variant in PLATES:
            with self.subTest(plate=variant):
                p = probe(variant)
                turn = PLATES[variant][1]
                self.assertEqual(len(p.upper()), turn)
                for tag in p.lower():
                    box = pieces(p.dump)[tag]["box"]
                    self.assertLess(box[1] + box[3] * 0.5 + 40, TOUCH_LINE, tag)


class Colouring(ScenarioTest):
    def test_each_touch_colours_the_piece_after_the_flight(self):
        for variant in PLATES:
            with self.subTest(plate=variant):
                pl = play(variant)
                r = pl.run
                cases = [e for e in r.of("log") if e["msg"].startswith("case:")]
                paints = r.of("effect", op="play", file="s193color.mp3")
                self.assertEqual(len(paints), len(pl.plan))
                self.assertAt(cases[0], pl.t0 + pl.touches[0])  # the touch before a pot: none
                for i, tag in enumerate(pl.plan):
                    touch = pl.t0 + pl.touches[i]
                    colour = pl.colours[i]
                    self.assertAt(cases[i], touch)
                    self.assertEqual(cases[i]["msg"], "case:%d,r:%d,g:%d,b:%d" % (colour, *TINT[colour]))
                    self.assertIn(f"sprite->getTag() = {tag}",
                                  [e["msg"] for e in r.of("log") if abs(e["t"] - touch) < 1e-4])
                    self.assertAt(paints[i], touch + pl.flights[i])
                    word = [w for w in r.of("effect", op="play", file=f"pub{WORD[colour]}.mp3")
                            if w["t"] > touch]
                    self.assertAt(word[0], touch + pl.flights[i] + 0.3)

    def test_the_steps_chosen_by_the_count(self):
        names = {True: ("changeSpriteColor", "changeRoundColor", "changeEndColor"),
                 False: ("changeOtherSpriteColor", "changeOtherRoundColor", "changeOtherEndColor")}
        for variant in PLATES:
            with self.subTest(plate=variant):
                pl = play(variant)
                plain, turning, end = names[variant < 2]
                _, turn, finale, _, _ = PLATES[variant]
                steps = [e for e in pl.run.of("log") if e["msg"] in (plain, turning, end)]
                # the recolouring at count 1 and every count but the turn and the end are plain
                expected = [end if n == finale else turning if (n == turn and pl.counts.index(n) == i) else plain
                            for i, n in enumerate(pl.counts)]
                self.assertEqual([e["msg"] for e in steps], expected)
                self.assertEqual(pl.counts[2], pl.counts[1])  # the recolouring did not count

    def test_the_plate_turns_once_at_the_turn_count(self):
        for variant in PLATES:
            with self.subTest(plate=variant):
                pl = play(variant)
                turn = PLATES[variant][1]
                i = pl.counts.index(turn)
                landing = pl.t0 + pl.touches[i] + pl.flights[i]
                turns = pl.run.of("effect", op="play", file="s193turn.mp3")
                self.assertEqual(len(turns), 1)
                self.assertAt(turns[0], landing)
                self.assertEqual(root(pl.run.dump("turned.json"))["rotation"], 180)
                # a wuffle coloured the second time keeps the colour layer's colour
                first = pl.plan[0]
                d = pl.run.dump("turned.json")
                self.assertEqual(tuple(paint_node(pieces(d)[first])["color"]), TINT[pl.colours[2]])
                self.assertEqual(paint_node(pieces(d)[first])["opacity"], 255)

    def test_quick_touches_at_the_turn_count_turn_the_plate_once(self):
        # The key lock clears on whole seconds: the turn-count touch just before a tick and a
        # recolouring just after it are both taken while the count equals the turn count.
        p = probe(2)
        s = Script(OPEN)
        s.at(1.5).tap(pot_point(p.dump, 413))
        upper = p.upper()
        for k, tag in enumerate(upper[:-1]):
            s.at(2.1 + k).tap(p.hits[tag])
        tick = 2 + len(upper) - 1 + 1
        s.at(tick - 2 / 60).tap(p.hits[upper[-1]]).tap(p.hits[upper[0]])
        s.at(tick + 3).add("dump after.json")
        r = run(s.text(), "--seed", p.seed)
        self.assertEqual(len(r.of("effect", op="play", file="s193color.mp3")), len(upper) + 1)
        self.assertEqual(len(r.of("effect", op="play", file="s193turn.mp3")), 1)
        self.assertEqual(len(r.logged("changeOtherRoundColor")), 1)
        self.assertEqual(root(r.dump("after.json"))["rotation"], 180)

    def test_a_touch_in_a_box_but_off_the_colour_layer_goes_on_to_the_next_piece(self):
        p = probe(0)
        ps = pieces(p.dump)
        a, b = ps[1], ps[2]  # 1 comes first in the list and its turned box reaches over 2
        bc = centre(b["box"])
        point = (round(a["box"][0] + a["box"][2]) - 6, round(bc[1]))
        self.assertTrue(inside(a["box"], point))
        self.assertLess(math.dist(point, bc), b["size"][0] * 0.33)
        self.assertGreater(math.dist(point, centre(a["box"])), a["size"][0] / 2)
        rim = (round(centre(a["box"])[0]), round(centre(a["box"])[1] + 70))  # pastry, no icing
        s = Script(OPEN)
        s.at(1.5).tap(pot_point(p.dump, 411)).at(2.1).tap(point).at(3.1).tap(rim)
        s.at(4.0).add("dump after.json")
        r = run(s.text(), "--seed", p.seed)
        walk = [e["msg"] for e in r.of("log") if e["msg"].startswith("sprite->getTag()")]
        self.assertEqual(walk[:2], ["sprite->getTag() = 1", "sprite->getTag() = 2"])
        self.assertEqual(walk[2:], ["sprite->getTag() = 1"])
        self.assertEqual(len(r.of("effect", op="play", file="s193color.mp3")), 1)
        after = pieces(r.dump("after.json"))
        self.assertEqual((paint_node(after[2])["opacity"], tuple(paint_node(after[2])["color"])),
                         (255, TINT[411]))
        self.assertEqual(paint_node(after[1])["opacity"], 10)


class Finale(ScenarioTest):
    def check_finale(self, pl, english):
        r = pl.run
        landing = pl.t0 + pl.landing
        self.assertAt(r.logged("lionComeAction")[0], landing + LION_AT)
        self.assertAt(r.of("effect", op="play", file="s193pop.mp3")[0], landing + LION_AT)

        come = layer(pl.finale(LION_AT + 0.05))
        rt = root(pl.finale(LION_AT + 0.05))
        self.assertEqual((rt["x"], rt["y"], rt["scaleX"], rt["scaleY"]), (637.5, 421, 0.5, 0.5))
        self.assertLessEqual(abs(rt["rotation"]), 3.01)  # rocking, after the full turn round
        lion = [n for n in come["children"] if (n.get("frame") or "").startswith("s193Lion")][0]
        self.assertEqual((lion["x"], lion["y"], lion["z"]), (662.5, 461, 3))
        flash = [n for n in come["children"] if n["class"] == "ParticleSystem"][0]
        self.assertEqual((flash["x"], flash["y"], flash["z"]), (640, 768, 3000))
        rest = layer(pl.finale(LION_AT + 1.8))
        lion = [n for n in rest["children"] if (n.get("frame") or "").startswith("s193Lion")][0]
        self.assertEqual((lion["frame"], lion["scaleX"]), ("s193Lion0008.png", 1))

        suffix = "" if english else "_C"
        first = r.of("effect", op="play", file=f"s193colorful{suffix}.mp3")
        second = r.of("effect", op="play", file=f"s193ilovewuffle{suffix}.mp3")
        self.assertEqual((len(first), len(second)), (1, 1))
        self.assertAt(first[0], landing + LION_AT + 3)
        self.assertAt(second[0], first[0]["t"] + 2.3)
        for offset, frame in ((LION_AT + 3.2, "s193Sen2.png"), (LION_AT + 5.6, "s193Sen1.png")):
            box = sentence_box(pl.finale(offset))
            self.assertEqual((box["x"], box["y"], box["z"]), (1000, 600, 2000))
            sentence = by_tag(box, 188)
            self.assertEqual(sentence["frame"], frame)
            self.assertEqual((sentence["x"], sentence["y"]),
                             (sentence["size"][0] / 2, sentence["size"][1] / 2))
        self.assertIsNone(sentence_box(pl.finale(LION_AT + 9.0)))
        # every 3 s the plate rocks again while it is still
        self.assertGreater(root(pl.finale(LION_AT + 3.2))["running"], 0)
        # the touch after the finale began reached the scene but coloured nothing
        late = [e for e in r.of("log") if e["msg"].startswith("case:")][len(pl.plan)]
        self.assertAt(late, pl.t0 + pl.after)
        self.assertEqual(len(r.of("effect", op="play", file="s193color.mp3")), len(pl.plan))

    def test_english(self):
        for variant in PLATES:
            with self.subTest(plate=variant):
                self.check_finale(play(variant), english=True)

    def test_chinese(self):
        self.check_finale(play(0, "zh"), english=False)

    def test_the_whole_play_sounds_in_order(self):
        for variant, language in ((0, "en"), (0, "zh"), (2, "en")):
            with self.subTest(plate=variant, language=language):
                pl = play(variant, language)
                expected = []
                for i, colour in enumerate(pl.colours):
                    word = f"pub{WORD[colour]}.mp3"
                    expected += ["pubangel.mp3", word, "s193color.mp3"]
                    if pl.counts[i] == PLATES[variant][1] and pl.counts.index(pl.counts[i]) == i:
                        expected.append("s193turn.mp3")
                    expected.append(word)
                expected += ["s193pop.mp3", "s193colorful.mp3", "s193ilovewuffle.mp3", "pubhome.mp3"]
                keep = {"pubangel.mp3", "s193color.mp3", "s193turn.mp3", "s193pop.mp3",
                        "pubhome.mp3"}
                if language == "zh":
                    expected = [f if f in keep else
                                f.replace(".mp3", "_C.mp3") if f.startswith("s193") else
                                f.replace(".mp3", "_c.mp3") for f in expected]
                played = [e["file"] for e in pl.run.of("effect", op="play") if e["t"] >= pl.t0]
                self.assertEqual(played, expected)


class Home(ScenarioTest):
    def test_home_button_and_back_key_return_to_the_chooser(self):
        p = probe(0)
        for how in (f"tap {p.home[0]} {p.home[1]}", "key back"):
            with self.subTest(how=how):
                r = p.held.go_on(f"{how}\nwait 0.5\n")
                self.assertWentHome(r, "MQFWWuffleLayer")
                ends = r.of("host", method="sendMSG_UmengAnalytics", args=["MQFWWuffleLayer", 2])
                self.assertEqual(len(ends), 1)


if __name__ == "__main__":
    unittest.main()
