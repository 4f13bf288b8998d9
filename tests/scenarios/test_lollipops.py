"""Lollipops: the three random layouts, colouring their areas from the palette, the pixel test
that passes a touch on to the next area, the finale with its star burst, the rabbit's hop,
two sentences and five bites, in English and in Chinese, and the way home."""

import functools
import math
import os
import plistlib
import unittest

import cairo

from coloring import TINT, WORD, Script, centre, layer, pot_launch, pot_point
from scenario import RESOURCES, Held, ScenarioTest, by_tag, run

FRAME = 1 / 60
# Main menu -> unit chooser -> two slots to the right -> the centred unit (lollipops). The
# scene runs when the last tap has finished, so script time after OPEN is the scene's zero.
OPEN = ("wait 1\ntap 640 200\nwait 0.5\n"
        "drag 600 384 700 384 0.25\nwait 1\ndrag 600 384 700 384 0.25\nwait 1\ntap 640 384\n")

AREAS = {1: 8, 2: 12, 3: 14}
# Layout: (x of the pictures, finale scale, finale point).
LAYOUT = {1: (648.75, 0.9, (648.75, 350)), 2: (643.75, 0.82, (643.75, 380)),
          3: (650, 0.8, (650, 350))}
ATLASES = ("s169ImgOne", "s169ImgTwo", "s169ImgThree")

# From the last landing: the rabbit comes 1.01 s later, hops for 1.125 s and rests 0.5 s
# before it speaks; the second sentence is 2.5 s after the first; bites at 4, 5.9, 7.8, 9.7
# and 11.6 s after the first sentence, each bite showing 0.3 s later.
COME = 1.01
SAY = COME + 1.125 + 0.5
ILOVE = SAY + 2.5
BITES = [SAY + 4 + 1.9 * k for k in range(5)]
# When the finale is looked at, from the last landing.
DUMPS = (0.95, 1.6, 3.0, 5.4, 7.3, 9.2, 17.0)


def heads(dump):
    return by_tag(layer(dump), 10)


def areas(dump):
    return {n["tag"]: n for n in heads(dump)["children"]}


@functools.cache
def frame_pixels():
    """Frame name -> (frame entry, (the sheet's row stride, its pixel bytes)) of the unit's
    atlases, read once for every probe."""
    out = {}
    for atlas in ATLASES:
        with open(os.path.join(RESOURCES, atlas + ".plist"), "rb") as f:
            frames = plistlib.load(f)["frames"]
        sheet = cairo.ImageSurface.create_from_png(os.path.join(RESOURCES, atlas + ".png"))
        pixels = (sheet.get_stride(), bytes(sheet.get_data()))
        for name, entry in frames.items():
            out[name] = (entry, pixels)
    return out


def inside_point(node):
    """A screen point deep inside an area's own opaque pixels (as far from any transparent
    pixel as can be), from its frame in the atlas and its box in the dump (scale 1)."""
    return _inside_point(node["frame"], tuple(node["box"]))


@functools.cache
def _inside_point(frame, box):
    # The same frame at the same place in another probe has the same point.
    entry, (stride, data) = frame_pixels()[frame]
    w, h = entry["w"], entry["h"]
    inf = w + h
    dist = [[0 if data[(entry["y"] + v) * stride + (entry["x"] + u) * 4 + 3] < 250 else inf
             for u in range(w)] for v in range(h)]
    # Two passes of a city-block distance transform; the border counts as transparent.
    for v in range(h):
        for u in range(w):
            if dist[v][u]:
                up = dist[v - 1][u] if v else 0
                left = dist[v][u - 1] if u else 0
                dist[v][u] = min(dist[v][u], up + 1, left + 1)
    best = (0, 0, 0)
    for v in reversed(range(h)):
        for u in reversed(range(w)):
            if dist[v][u]:
                down = dist[v + 1][u] if v + 1 < h else 0
                right = dist[v][u + 1] if u + 1 < w else 0
                dist[v][u] = min(dist[v][u], down + 1, right + 1)
                best = max(best, (dist[v][u], u, v))
    _, u, v = best
    cx, cy = centre(box)
    left = cx + entry["offsetX"] - w / 2
    top = cy + entry["offsetY"] + h / 2
    return (round(left + u + 0.5), round(top - v - 0.5))


class Probe:
    """One opening of the scene: its layout and where its areas, pots and home button are."""

    def __init__(self, seed):
        # Held open there: the way home goes on from the same moment.
        self.held = Held(OPEN + "wait 2\ndump probe.json\n", "--seed", str(seed))
        r = self.held.run
        self.seed = seed
        self.run = r
        self.dump = r.dump("probe.json")
        self.layout = {8: 1, 12: 2, 14: 3}[len(areas(self.dump))]
        menu = [n for n in layer(self.dump)["children"] if n["class"] == "Menu"][0]
        self.home = tuple(round(v) for v in centre(menu["children"][0]["box"]))
        self.points = {tag: inside_point(n) for tag, n in areas(self.dump).items()}
        self.pots = sorted((t for t in TINT if pot_point(self.dump, t)[0] < 1200),
                           key=lambda t: pot_point(self.dump, t)[0])


_probes = {}


def probe(layout):
    """A probe of each layout, found by trying seeds in turn."""
    seed = 1
    while layout not in _probes:
        p = Probe(seed)
        if _probes.setdefault(p.layout, p) is not p:
            p.held.close()
        seed += 1
        assert seed < 40, "three layouts not found in 40 seeds"
    return _probes[layout]


class Play:
    """A whole play from the chooser to the last bite.

    Before any pot: a touch on area 21 does nothing. A tap on the palette between pots marks
    it touched with no colour: the next picture touch reaches the scene with (0, 0, 0). Then
    every area in tag order, with area 21 coloured again after the third; a touch in the
    window before the rabbit speaks colours area 21 once more; one after it is refused."""

    def __init__(self, layout, *flags):
        p = probe(layout)
        self.probe = p
        self.n = AREAS[layout]
        s = Script(OPEN)
        s.at(0.5).tap(p.points[21])
        s.at(1.6).tap((640, 250))  # the palette strip above the pots: no pot
        self.no_colour = 2.1
        s.at(self.no_colour).tap(p.points[21])
        s.at(2.9).screenshot("start.png")
        plan = [t for t in range(21, 21 + self.n)]
        plan.insert(3, 21)
        self.plan = []
        second = 3
        for i, area in enumerate(plan):
            pot = p.pots[i % len(p.pots)]
            s.at(second + 0.1)
            pick = s.t
            s.tap(pot_point(p.dump, pot))
            s.at(second + 1.1)
            touch = s.t
            point = p.points[area]
            flight = math.dist(pot_launch(p.dump, pot), point) / 1300
            self.plan.append(dict(area=area, pot=pot, pick=pick, touch=touch, flight=flight))
            s.tap(point).at(s.t + 0.9).dump(f"landed{i}.json")
            if i == len(plan) // 2:
                s.screenshot("half.png")
            second += 2
        self.landing = self.plan[-1]["touch"] + self.plan[-1]["flight"]
        # Still colouring before the rabbit speaks: area 21 takes a last colour. Refused once
        # it has spoken.
        self.window = self.landing + 1.2
        self.refused = self.landing + SAY + 0.5
        # By then the lollipops have shrunk to their finale place.
        _, scale, (fx, fy) = LAYOUT[layout]
        h = heads(p.dump)
        shrunk = tuple(round(f + (v - o) * scale)
                       for f, v, o in zip((fx, fy), p.points[21], (h["x"], h["y"])))
        steps = [(self.window, "tap", shrunk), (self.refused, "tap", p.points[22])]
        steps += [(self.landing + offset, "dump", offset) for offset in DUMPS]
        for when, what, arg in sorted(steps, key=lambda step: step[0]):
            s.at(when)
            if what == "tap":
                s.tap(arg)
            else:
                s.dump(f"finale{arg}.json")
                if arg in (3.0, 9.2):
                    s.screenshot(f"finale{arg}.png")
        self.home = s.t + 1
        s.at(self.home)
        s.lines.append(f"tap {p.home[0]} {p.home[1]}\n" if "zh" not in flags else "key back\n")
        s.at(s.t + 0.5)
        self.run = run(s.text(), "--seed", str(p.seed), *flags)
        self.t0 = self.run.of("scene", layer="ColorLollipopLayer")[0]["t"]

    def finale(self, offset):
        return layer(self.run.dump(f"finale{offset}.json"))

    def at(self, seconds):
        return self.t0 + seconds


_plays = {}


def play(layout, language="en"):
    if (layout, language) not in _plays:
        _plays[(layout, language)] = Play(layout, "--lang", language)
    return _plays[(layout, language)]


def cases(r):
    return [e for e in r.of("log") if e["msg"].startswith("case:")]


class Stage(ScenarioTest):
    def test_each_layout_as_built(self):
        for layout in (1, 2, 3):
            with self.subTest(layout=layout):
                p = probe(layout)
                d = layer(p.dump)
                x = LAYOUT[layout][0]
                sticks, outlines = by_tag(d, 9), heads(p.dump)
                self.assertEqual((sticks["x"], outlines["x"]), (x, x))
                self.assertEqual(sticks["y"], outlines["y"])
                self.assertLess(d["children"].index(sticks), d["children"].index(outlines))
                self.assertEqual(sorted(areas(p.dump)), list(range(21, 21 + AREAS[layout])))
                for tag, area in areas(p.dump).items():
                    self.assertEqual((area["z"], area["opacity"], tuple(area["color"])),
                                     (-1, 21, (255, 255, 255)), tag)
                rabbit = by_tag(d, 2)
                self.assertEqual(rabbit["frame"], "s169Rabbit1.png")
                self.assertGreater(rabbit["box"][0], 1280)  # waits off the screen
                for tag in (1, 3, 4, 6):
                    self.assertIsNone(by_tag(d, tag))
                r = p.run
                self.assertEqual(len(r.logged("in ColorLollipopLayer::init()--b--")), 2)
                music = r.of("music", op="play")[-1]
                self.assertEqual((music["file"], music["loop"]), ("s169backmusic.ogg", True))
                preloaded = {e["file"] for e in r.of("effect", op="preload")}
                self.assertLessEqual({"s169ilove.mp3", "s169Lollipopcolorful.mp3", "s169all.mp3",
                                      "s169eat.mp3", "s169one.mp3", "s169rabbit.mp3"}, preloaded)

    def test_the_layouts_are_drawn_from_the_seeded_source(self):
        # Every seed gives one of the three layouts, the same one each time.
        p = probe(1)
        again = Probe(p.seed)
        again.held.close()
        self.assertEqual(again.layout, 1)
        self.assertEqual(len({probe(k).seed for k in (1, 2, 3)}), 3)

    def test_chinese_preloads_the_chinese_voices(self):
        p = probe(1)
        r = run(OPEN + "wait 1\n", "--seed", str(p.seed), "--lang", "zh")
        preloaded = {e["file"] for e in r.of("effect", op="preload")}
        self.assertLessEqual({"s169ilove_c.mp3", "s169Lollipopcolorful_c.mp3"}, preloaded)
        self.assertFalse({"s169ilove.mp3", "s169Lollipopcolorful.mp3"} & preloaded)


class Colouring(ScenarioTest):
    def test_each_touch_colours_its_area_when_the_paint_lands(self):
        for layout in (1, 2, 3):
            with self.subTest(layout=layout):
                pl = play(layout)
                r = pl.run
                c = cases(r)
                # The first is the touch without a colour (below); one per colouring follows.
                self.assertEqual(c[0]["msg"], "case:10,r:0,g:0,b:0")
                paints = r.of("effect", op="play", file="s169one.mp3")
                self.assertEqual(len(paints), len(pl.plan) + 1)
                for i, step in enumerate(pl.plan):
                    touch = pl.at(step["touch"])
                    self.assertAt(c[i + 1], touch)
                    self.assertEqual(c[i + 1]["msg"],
                                     "case:%d,r:%d,g:%d,b:%d" % (step["pot"], *TINT[step["pot"]]))
                    self.assertAt(paints[i], touch + step["flight"])
                    word = [w for w in r.of("effect", op="play", file=f"pub{WORD[step['pot']]}.mp3")
                            if w["t"] > touch][0]
                    self.assertAt(word, touch + step["flight"] + 0.3)
                    landed = areas(r.dump(f"landed{i}.json"))[step["area"]]
                    self.assertEqual((tuple(landed["color"]), landed["opacity"]),
                                     (TINT[step["pot"]], 255))
                # Areas not yet reached are still white and faint after each landing.
                half = areas(r.dump("landed5.json"))
                for tag in range(21 + 5, 21 + pl.n):
                    self.assertEqual(half[tag]["opacity"], 21)

    def test_touches_that_colour_nothing(self):
        pl = play(1)
        r = pl.run
        # Before any pot: the base does not even pass the touch on.
        first = r.logged("in ColorLollipopLayer::isShouldRemove()--b--")[0]
        self.assertAt(first, pl.at(pl.no_colour))
        # With no colour the scene refuses before the pixel test.
        after = [e["msg"] for e in r.of("log") if pl.at(pl.no_colour) - 1e-4 <= e["t"]
                 < pl.at(pl.no_colour + 0.5)]
        self.assertFalse([m for m in after if m.startswith("data[0]")])
        self.assertFalse([e for e in r.of("effect", op="play", file="s169one.mp3")
                          if e["t"] < pl.at(pl.plan[0]["touch"])])

    def test_a_touch_in_a_box_on_no_picture_goes_on_to_the_next_area(self):
        # An area whose box holds the next one (the heart's rim, the outer ring) is tested
        # first and fails on its own transparent middle.
        for layout in (1, 2, 3):
            with self.subTest(layout=layout):
                pl = play(layout)
                outer, inner = nested_pair(pl.probe.dump)
                step = [s for s in pl.plan if s["area"] == inner][0]
                lines = [e["msg"] for e in pl.run.of("log")
                         if abs(e["t"] - pl.at(step["touch"])) < 1e-4
                         and e["msg"].startswith("data[0]")]
                self.assertIn("data[0] = 0,data[1] = 0,data[2] = 0,data[3] = 0", lines)
                self.assertEqual(lines[-1], "data[0] = 21,data[1] = 21,data[2] = 21,data[3] = 21")
                landed = areas(pl.run.dump(f"landed{pl.plan.index(step)}.json"))
                self.assertEqual(tuple(landed[inner]["color"]), TINT[step["pot"]])
                before = [s for s in pl.plan[:pl.plan.index(step)] if s["area"] == outer][-1]
                self.assertEqual(tuple(landed[outer]["color"]), TINT[before["pot"]])

    def test_a_recoloured_area_reads_its_new_tint(self):
        pl = play(2)
        again = pl.plan[3]
        self.assertEqual(again["area"], 21)
        lines = [e["msg"] for e in pl.run.of("log")
                 if abs(e["t"] - pl.at(again["touch"])) < 1e-4 and e["msg"].startswith("data[0]")]
        r, g, b = TINT[pl.plan[0]["pot"]]
        self.assertEqual(lines[-1], f"data[0] = {r},data[1] = {g},data[2] = {b},data[3] = 255")


def nested_pair(dump):
    """The first area t whose box holds the box of area t + 1, and t + 1."""
    nodes = areas(dump)
    for t in sorted(nodes):
        if t + 1 in nodes:
            a, b = nodes[t]["box"], nodes[t + 1]["box"]
            if (a[0] < b[0] and a[1] < b[1] and a[0] + a[2] > b[0] + b[2]
                    and a[1] + a[3] > b[1] + b[3]):
                return t, t + 1
    raise AssertionError("no area holds the next one")


class Finale(ScenarioTest):
    def check_finale(self, pl, english):
        r = pl.run
        L = pl.landing
        suffix = "" if english else "_c"

        def once(name):
            found = r.of("effect", op="play", file=name)
            self.assertEqual(len(found), 1, name)
            return found[0]

        # Only the first colouring of the last area starts the finale.
        # Each step is timed from the one before it, within a frame.
        finale = once("s169all.mp3")
        self.assertAt(finale, pl.at(L))
        hop = once("s169rabbit.mp3")
        self.assertAt(hop, finale["t"] + COME)
        first = once(f"s169Lollipopcolorful{suffix}.mp3")
        self.assertAt(first, hop["t"] + SAY - COME)
        self.assertAt(once(f"s169ilove{suffix}.mp3"), first["t"] + 2.5)
        eats = r.of("effect", op="play", file="s169eat.mp3")
        self.assertEqual(len(eats), 3)
        for eat, bite in zip(eats, (0, 2, 4)):
            self.assertAt(eat, first["t"] + BITES[bite] - SAY)
        for k in range(1, 5):
            shown = r.logged(f"s169bg{k}.png")
            self.assertEqual(len(shown), 1)
            self.assertAt(shown[0], first["t"] + BITES[k - 1] - SAY + 0.3)
        other = "" if not english else "_c"
        self.assertFalse(r.of("effect", op="play", file=f"s169ilove{other}.mp3"))

        # The touch in the window still colours; the one after the rabbit spoke is not claimed.
        last = cases(r)[-1]
        self.assertAt(last, pl.at(pl.window))
        late = [e for e in r.of("effect", op="play", file="s169one.mp3") if e["t"] > pl.at(L) + FRAME]
        self.assertEqual(len(late), 1)
        self.assertLess(pl.at(pl.window), first["t"])
        recoloured = by_tag(by_tag(pl.finale(3.0), 10), 21)
        self.assertEqual(tuple(recoloured["color"]), TINT[pl.plan[-1]["pot"]])
        self.assertFalse([e for e in r.of("log") if abs(e["t"] - pl.at(pl.refused)) < 1e-4])

        layout = pl.probe.layout
        x, scale, point = LAYOUT[layout]
        d = pl.finale(0.95)
        for tag in (9, 10):
            n = by_tag(d, tag)
            self.assertAlmostEqual(n["scaleX"], scale, places=4)
            self.assertAlmostEqual(n["scaleY"], scale, places=4)
            self.assertEqual((n["x"], n["y"]), point)
        stars = by_tag(d, 1)
        self.assertEqual((stars["class"], stars["x"], stars["y"], stars["z"]),
                         ("ParticleSystem", 648.75, 384, 1))
        self.assertGreater(by_tag(d, 2)["x"], 1280)  # still waiting

        hop = by_tag(pl.finale(1.6), 2)
        self.assertTrue(hop["frame"].startswith("s169Rabbit"))
        self.assertLess(1062.5, hop["x"])
        self.assertLess(hop["x"], 1261.25)

        prefix = "s169Sen" if english else "s169Sen_ch"
        for offset, frame in ((3.0, f"{prefix}1.png"), (5.4, f"{prefix}2.png")):
            with self.subTest(offset=offset):
                d = pl.finale(offset)
                sentence, box = by_tag(d, 3), by_tag(d, 4)
                self.assertEqual((sentence["frame"], sentence["x"], sentence["y"], sentence["z"]),
                                 (frame, 1025, 620, 23))
                self.assertEqual((box["frame"], box["x"], box["y"], box["z"]),
                                 ("s169senBg.png", 1025, 620, 22))
                self.assertEqual((sentence["opacity"], box["opacity"]), (255, 255))
                rabbit = by_tag(d, 2)
                self.assertEqual((rabbit["x"], rabbit["y"]), (1062.5, 355))
                self.assertTrue(rabbit["frame"].startswith("s169RabbitSay"))

        d = pl.finale(7.3)
        self.assertEqual((by_tag(d, 3)["opacity"], by_tag(d, 4)["opacity"]), (0, 0))
        bitten = by_tag(d, 6)
        self.assertEqual((bitten["frame"], bitten["x"], bitten["y"], bitten["z"]),
                         ("s169bg1.png", 640, 384, 19))
        self.assertTrue(by_tag(d, 2)["frame"].startswith("s169RabbitEat"))
        self.assertEqual(by_tag(pl.finale(9.2), 6)["frame"], "s169bg2.png")

        # After the fifth bite the lollipops and the bites are gone; the rabbit stays.
        d = pl.finale(17.0)
        for tag in (9, 10, 6):
            self.assertIsNone(by_tag(d, tag))
        self.assertEqual(by_tag(d, 2)["frame"], "s169RabbitEat18.png")

    def test_english(self):
        for layout in (1, 2, 3):
            with self.subTest(layout=layout):
                self.check_finale(play(layout), english=True)

    def test_chinese(self):
        self.check_finale(play(1, "zh"), english=False)

    def test_the_whole_play_sounds_in_order(self):
        for layout, language in ((1, "en"), (3, "en"), (1, "zh")):
            with self.subTest(layout=layout, language=language):
                pl = play(layout, language)
                c = "" if language == "en" else "_c"
                expected = []
                for step in pl.plan:
                    word = f"pub{WORD[step['pot']]}{c}.mp3"
                    expected += ["pubangel.mp3", word, "s169one.mp3", word]
                expected.insert(len(expected) - 1, "s169all.mp3")
                expected += ["s169rabbit.mp3", "s169one.mp3", f"pub{WORD[pl.plan[-1]['pot']]}{c}.mp3",
                             f"s169Lollipopcolorful{c}.mp3", f"s169ilove{c}.mp3",
                             "s169eat.mp3", "s169eat.mp3", "s169eat.mp3", "pubhome.mp3"]
                played = [e["file"] for e in pl.run.of("effect", op="play")
                          if e["t"] >= pl.at(pl.plan[0]["pick"])]
                self.assertEqual(played, expected)


class Home(ScenarioTest):
    LEAVING = [("effect", "stopAll", None), ("effect", "play", "pubhome.mp3"),
               ("music", "stop", None)]
    EFFECTS = {"s169all.mp3", "s169eat.mp3", "s169one.mp3", "s169rabbit.mp3"}

    def check_leaving(self, r, since, english=True):
        self.assertEqual(r.scenes()[-2:], ["ColorLollipopLayer", "ColorChooseGameLayer"])
        after = [e for e in r.events if e["t"] >= since and e["ev"] in ("effect", "music")]
        kinds = [(e["ev"], e.get("op"), e.get("file")) for e in after]
        self.assertEqual(kinds[:3], self.LEAVING)
        c = "" if english else "_c"
        unloaded = {e["file"] for e in r.of("effect", op="unload")}
        self.assertEqual(unloaded, self.EFFECTS | {f"s169ilove{c}.mp3",
                                                   f"s169Lollipopcolorful{c}.mp3"})
        # The chooser comes after the effects have been unloaded.
        chooser = r.of("scene", layer="ColorChooseGameLayer")[-1]["t"]
        self.assertTrue(all(e["t"] <= chooser for e in r.of("effect", op="unload")))

    def test_while_colouring(self):
        p = probe(1)
        for how in (f"tap {p.home[0]} {p.home[1]}", "key back"):
            with self.subTest(how=how):
                r = p.held.go_on(f"{how}\nwait 0.5\n")
                t0 = r.of("scene", layer="ColorLollipopLayer")[0]["t"]
                self.check_leaving(r, t0 + 1)

    def test_after_the_lollipops_are_eaten(self):
        # The English play leaves by the home button, the Chinese one by the back key.
        for language in ("en", "zh"):
            with self.subTest(language=language):
                pl = play(1, language)
                self.check_leaving(pl.run, pl.at(pl.home), english=language == "en")


if __name__ == "__main__":
    unittest.main()
