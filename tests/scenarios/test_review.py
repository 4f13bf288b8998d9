"""Review parade: opened from the chooser, a pot picked, then taps in the middle band send
walking paint drops of that colour out of the pot. The first drop after a pick speaks twice
and grows to full size in front; later drops speak once and shrink to six tenths behind it;
each colour wanders its own way while it fades, and its sparkles go with it. Words in English
and in Chinese, the band's edges, taps before a pick, and the way home."""

import functools
import math
import os
import plistlib
import unittest

import coloring
from coloring import WORD, layer, palette
from scenario import RESOURCES, ScenarioTest, run

FRAME = 1 / 60
# Main menu -> unit chooser -> four slots to the left -> the centred unit (review parade).
# The scene runs when the last tap has finished, so script time after OPEN is scene time.
OPEN = ("wait 1\ntap 640 200\nwait 0.5\n" + "drag 700 384 600 384 0.25\nwait 1\n" * 4
        + "tap 640 384\n")
# Drags the palette towards its far end; it comes to rest at offset -333.
PALETTE_DRAG = "drag 1000 100 600 100 0.6\n"

# Where each colour wanders from the point it walked to, in its 7 s.
WANDER = {411: (0, 0), 412: (-200, 0), 413: (0, 0), 414: (0, 0), 415: (200, 0), 416: (200, 0),
          417: (-200, 0), 418: (0, 0), 419: (-200, 0), 420: (-150, -200), 421: (-200, 0)}
WALK_SPEED = 1500
GROW, WANDER_TIME, FADE = 0.2, 7.0, 1.0


def walkers(dump):
    return [n for n in layer(dump)["children"] if n["class"] == "MQFWNewSprite"]


def colour_of(walker):
    name = walker["frame"]
    for tag, word in WORD.items():
        if name.startswith(f"s197u{word}") and name[len(f"s197u{word}"):-4].isdigit():
            return tag
    raise AssertionError(name)


def pot_centre(dump, tag):
    view = palette(dump)
    container = view["children"][0]
    pot = [n for n in container["children"] if n["tag"] == tag][0]
    return (view["x"] + container["x"] + pot["x"], view["y"] + container["y"] + pot["y"])


def read_plist(name):
    with open(os.path.join(RESOURCES, name), "rb") as f:
        return plistlib.load(f)


def walker_size(tag):
    entry = read_plist("s197uImageslist.plist")[str(tag)]
    frame = read_plist("s197uSprites1.plist")["frames"][entry["image-n"] + "1.png"]
    return frame["originalWidth"], frame["originalHeight"]


def start_point(pot, tag):
    """Where a character starts: its pot's centre plus half its size, cut to whole units."""
    w, h = walker_size(tag)
    return (math.trunc(pot[0] + w / 2), math.trunc(pot[1] + h / 2))


class Probe:
    """The pots once the palette has slid in, and after it has been dragged to its far end."""

    def __init__(self):
        r = run(OPEN + "wait 2\ndump near.json\n" + PALETTE_DRAG + "wait 2\ndump far.json\n")
        self.near, self.far = r.dump("near.json"), r.dump("far.json")
        menu = [n for n in layer(self.near)["children"] if n["class"] == "Menu"][0]
        box = menu["children"][0]["box"]
        self.home = (round(box[0] + box[2] / 2), round(box[1] + box[3] / 2))

    def pot_tap(self, tag, far=False):
        x, y = pot_centre(self.far if far else self.near, tag)
        return (round(x), round(y))


@functools.cache
def probe():
    return Probe()


class Script(coloring.Script):
    """The units' frame-timed script, with dumps that wait until the clock passes their time."""

    def __init__(self):
        super().__init__(OPEN)
        self.pending = []  # (seconds, dump name), written once the clock passes them

    def later(self, seconds, name):
        self.pending.append((seconds, name))
        self.pending.sort()
        return self

    def at(self, seconds):
        while self.pending and self.pending[0][0] <= seconds:
            when, name = self.pending.pop(0)
            super().at(when)
            self.dump(name)
        return super().at(seconds)

    def raw(self, text, frames):
        self.lines.append(text)
        self.frame += frames
        return self


class Drop:
    def __init__(self, tag, point, touch, first, pot):
        self.tag, self.point, self.touch, self.first = tag, point, touch, first
        self.start = start_point(pot, tag)
        self.walk = math.dist(self.start, point) / WALK_SPEED
        self.spoken = touch + self.walk
        self.wandered = self.spoken + GROW + WANDER_TIME
        self.gone = self.wandered + FADE


class Play:
    """A play of four colours: red stays, pink goes right, black goes down and left (after
    the palette has been dragged to reach its pot), brown goes left."""

    def __init__(self, *flags):
        p = probe()
        s = Script()
        self.drops = []

        def drop(tag, point, first, far=False, wander_check=True):
            d = Drop(tag, point, s.t, first, pot_centre(p.far if far else p.near, tag))
            self.drops.append(d)
            s.tap(point).dump(f"sent{len(self.drops) - 1}.json")
            if wander_check:
                s.later(d.wandered + 0.05, f"wandered{len(self.drops) - 1}.json")

        # Before any pick: nothing.
        s.at(0.5)
        s.tap((640, 400)).dump("unpicked.json")
        # Red, with its first drop, a later drop and the edges of the band.
        s.at(1.6).tap(p.pot_tap(418))
        self.picks = [(s.t - 2 * FRAME, 418)]
        s.at(2.1)
        drop(418, (640, 400), True)
        s.at(self.drops[0].spoken + 0.1).dump("first_spoken.json")
        s.at(self.drops[0].spoken + GROW + 0.05).dump("first_grown.json").screenshot("first.png")
        s.at(3.1)
        drop(418, (400, 300), False)
        s.at(self.drops[1].spoken + GROW + 0.05).dump("later_grown.json")
        s.at(4.1)
        for point in ((900, 199), (900, 701)):
            s.tap(point)
        s.dump("outside.json")
        drop(418, (900, 200), False, wander_check=False)
        s.at(5.1)
        drop(418, (1000, 700), False, wander_check=False)
        # Pink: a new pick makes the next drop a first drop again.
        s.at(6.1).tap(p.pot_tap(415))
        self.picks.append((s.t - 2 * FRAME, 415))
        s.at(7.1)
        drop(415, (500, 450), True)
        s.at(7.6).screenshot("parade.png")
        # Black, whose pot is only reachable with the palette dragged.
        s.at(8.1).raw(PALETTE_DRAG, round(0.6 * 60) + 2)
        s.at(10.6).tap(p.pot_tap(420, far=True))
        self.picks.append((s.t - 2 * FRAME, 420))
        s.at(11.1)
        drop(420, (800, 550), True, far=True)
        # Brown, a first drop and a later one.
        s.at(12.1).tap(p.pot_tap(412, far=True))
        self.picks.append((s.t - 2 * FRAME, 412))
        s.at(13.1)
        drop(412, (700, 350), True, far=True)
        s.at(14.1)
        drop(412, (300, 600), False, far=True)
        s.at(14.4).screenshot("brown.png")
        # A moment after every character should have gone.
        self.end = max(d.gone for d in self.drops) + 0.2
        s.at(self.end).dump("end.json")
        self.run = run(s.text(), *flags)
        self.t0 = self.run.of("scene", layer="MQFWPlayAllLayer")[0]["t"]

    def dump(self, name):
        return self.run.dump(name)

    def words(self, drops_only=False):
        """(time, file) of the colour words played after the scene started; drops_only leaves
        out the pots' own words at the picks."""
        out = []
        for e in self.run.of("effect", op="play"):
            t = e["t"] - self.t0
            if e["t"] < self.t0 or not e["file"].startswith("pub") or e["file"] == "pubangel.mp3":
                continue
            if drops_only and any(0 <= t - pick <= 4 * FRAME for pick, _ in self.picks):
                continue
            out.append((t, e["file"]))
        return out


@functools.cache
def play(language):
    return Play("--lang", language)


class Parade(ScenarioTest):
    def test_the_scene_as_opened(self):
        r = play("en").run
        self.assertEqual(r.scenes()[-1], "MQFWPlayAllLayer")
        music = r.of("music", op="play")[-1]
        self.assertEqual((music["file"], music["loop"]), ("s197bg.ogg", True))
        begins = r.of("host", method="sendMSG_UmengAnalytics", args=["MQFWPlayAllLayer", 1])
        self.assertEqual(len(begins), 2)
        self.assertFalse(walkers(play("en").dump("unpicked.json")))

    def test_the_review_list_names_a_walker_for_every_colour(self):
        listing = read_plist("s197uImageslist.plist")
        frames = read_plist("s197uSprites1.plist")["frames"]
        self.assertEqual(sorted(listing), [str(t) for t in range(411, 422)])
        for tag, entry in listing.items():
            with self.subTest(tag=tag):
                self.assertGreaterEqual(entry["num"], 2)
                for n in range(1, entry["num"] + 1):
                    self.assertIn(f"{entry['image-n']}{n}.png", frames)
                self.assertNotIn(f"{entry['image-n']}{entry['num'] + 1}.png", frames)

    def test_a_tap_before_a_pick_or_outside_the_band_sends_nothing(self):
        pl = play("en")
        times = [e["t"] - pl.t0 for e in pl.run.events
                 if e["ev"] == "log" and e["msg"].startswith("whichColor")]
        self.assertGreater(min(times), pl.drops[0].touch)
        self.assertFalse(walkers(pl.dump("unpicked.json")))
        # Red's first two drops are out; the taps at 199 and 701 added none and left the key
        # lock free for the tap at 200 in the same second.
        outside = walkers(pl.dump("outside.json"))
        self.assertEqual(len(outside), 2)
        self.assertEqual(len(walkers(pl.dump("sent2.json"))), 3)
        self.assertEqual(len(walkers(pl.dump("sent3.json"))), 4)

    def test_each_drop_walks_out_of_its_pot_to_the_finger(self):
        pl = play("en")
        for i, d in enumerate(pl.drops):
            with self.subTest(drop=i, tag=d.tag):
                sent = walkers(pl.dump(f"sent{i}.json"))
                new = [w for w in sent if colour_of(w) == d.tag
                       and math.dist((w["x"], w["y"]), d.start) < WALK_SPEED * 3 * FRAME + 1]
                self.assertEqual(len(new), 1, [(w["x"], w["y"]) for w in sent])
                w = new[0]
                self.assertEqual(w["z"], 2001 if d.first else 2000)
                self.assertEqual(w["running"], 2)  # the walk and the walk frames
                # The sparkles: behind the character, at its centre.
                trail = [c for c in w["children"] if c["class"] == "ParticleSystem"]
                self.assertEqual(len(trail), 1)
                self.assertEqual((trail[0]["z"], trail[0]["x"], trail[0]["y"]),
                                 (-100, w["size"][0] / 2, w["size"][1] / 2))

    def test_the_first_drop_after_a_pick_speaks_twice_and_grows_later_drops_once_and_shrink(self):
        pl = play("en")
        logs = [(e["t"] - pl.t0, e["msg"]) for e in pl.run.of("log")
                if e["msg"].startswith("whichColor")]
        words = pl.words(drops_only=True)
        expected = []
        for d in pl.drops:
            expected.append(d.spoken)
            if d.first:
                expected.append(d.spoken + GROW)
        self.assertEqual(len(logs), len(expected))
        self.assertEqual(len(words), len(expected))
        for when, (t, msg), (wt, file), d in zip(
                expected, logs, words,
                [d for d in pl.drops for _ in range(2 if d.first else 1)]):
            with self.subTest(at=when, tag=d.tag):
                self.assertEqual(msg, f"whichColor = {d.tag}")
                self.assertLessEqual(abs(t - when), 1.01 * FRAME)
                self.assertEqual((round(wt, 6), file), (round(t, 6), f"pub{WORD[d.tag]}.mp3"))

        first = pl.drops[0]
        at_point = [w for w in walkers(pl.dump("first_spoken.json")) if w["z"] == 2001][0]
        self.assertAlmostEqual(at_point["x"], first.point[0], delta=1)
        self.assertAlmostEqual(at_point["y"], first.point[1], delta=1)
        grown = [w for w in walkers(pl.dump("first_grown.json")) if w["z"] == 2001][0]
        self.assertEqual((grown["scaleX"], grown["scaleY"]), (1.0, 1.0))
        later = [w for w in walkers(pl.dump("later_grown.json")) if w["z"] == 2000]
        self.assertEqual(len(later), 1)
        self.assertAlmostEqual(later[0]["scaleX"], 0.6, places=5)
        self.assertAlmostEqual(later[0]["x"], pl.drops[1].point[0], delta=1)

    def test_each_colour_wanders_its_own_way_fades_and_goes(self):
        pl = play("en")
        checked = set()
        for i, d in enumerate(pl.drops):
            name = f"wandered{i}.json"
            if not os.path.exists(os.path.join(pl.run.folder, name)):
                continue
            with self.subTest(drop=i, tag=d.tag):
                target = (d.point[0] + WANDER[d.tag][0], d.point[1] + WANDER[d.tag][1])
                there = [w for w in walkers(pl.dump(name)) if colour_of(w) == d.tag
                         and math.dist((w["x"], w["y"]), target) <= 1]
                self.assertEqual(len(there), 1, target)
                self.assertLess(there[0]["opacity"], 255)
                self.assertGreater(there[0]["opacity"], 200)
                checked.add(d.tag)
        self.assertEqual(checked, {418, 415, 420, 412})
        self.assertEqual(walkers(pl.dump("end.json")), [])
        # A character with its sparkles is removed as a whole; nothing is left on the layer.
        self.assertFalse([n for n in layer(pl.dump("end.json"))["children"]
                          if n["class"] == "ParticleSystem"])

    def test_chinese_words(self):
        en, zh = play("en"), play("zh")
        self.assertEqual([m for m in en.run.logs() if m.startswith("whichColor")],
                         [m for m in zh.run.logs() if m.startswith("whichColor")])
        want = [f.replace(".mp3", "_c.mp3") for _, f in en.words()]
        self.assertEqual([f for _, f in zh.words()], want)
        self.assertTrue(all(f.endswith("_c.mp3") for _, f in zh.words()))

    def test_the_same_play_gives_the_same_trace(self):
        pl = play("en")
        again = Play("--lang", "en")
        keep = ("log", "effect", "music", "scene")
        strip = lambda r: [e for e in r.events if e["ev"] in keep]
        self.assertEqual(strip(pl.run), strip(again.run))


class Home(ScenarioTest):
    def test_home_button_and_back_key_return_to_the_chooser(self):
        p = probe()
        pick = p.pot_tap(418)
        for how in (f"tap {p.home[0]} {p.home[1]}", "key back"):
            with self.subTest(how=how):
                # A character is on its way when the child leaves.
                r = run(OPEN + f"wait 1.6\ntap {pick[0]} {pick[1]}\nwait 0.5\ntap 1200 650\n"
                        f"wait 0.2\n{how}\nwait 0.5\n")
                self.assertEqual(r.scenes()[-2:], ["MQFWPlayAllLayer", "ColorChooseGameLayer"])
                left = [e for e in r.events if e["ev"] == "effect" and e.get("op") == "stopAll"][-1]
                after = [e for e in r.events
                         if e["t"] >= left["t"] and e["ev"] in ("effect", "music", "scene")]
                kinds = [(e["ev"], e.get("op", e.get("layer")), e.get("file")) for e in after]
                self.assertEqual(kinds[:5], [("effect", "stopAll", None),
                                             ("effect", "play", "pubhome.mp3"),
                                             ("music", "stop", None),
                                             ("music", "play", "u16backmusic.ogg"),
                                             ("scene", "ColorChooseGameLayer", None)])
                ends = r.of("host", method="sendMSG_UmengAnalytics", args=["MQFWPlayAllLayer", 2])
                self.assertEqual(len(ends), 2)
                self.assertGreaterEqual(ends[0]["t"], left["t"])
                # The character still walking when the scene went never speaks.
                self.assertEqual([m for m in r.logs() if m.startswith("whichColor")], [])


if __name__ == "__main__":
    unittest.main()
