"""Drinks: glasses filled from the palette (and refilled), the pipe and the lion's two blows,
the bubbles that rise and pop, the lion's two sentences in English and in Chinese, and the
way home."""

import functools
import unittest

from coloring import Script, TINT, WORD, layer
from scenario import ScenarioTest, Session, by_tag, run

FRAME = 1 / 60
# Main menu -> unit chooser -> three slots to the right (the drinks) -> open it. The scene runs
# when the last tap has finished, so script time after OPEN is the scene's time zero.
OPEN = ("wait 1\ntap 640 200\nwait 0.5\n" + "drag 600 384 700 384 0.25\nwait 1\n" * 3
        + "tap 640 384\n")

GLASSES = {1: (412, 448), 2: (608, 448), 3: (805, 448), 4: (324, 229), 5: (522, 236),
           6: (718, 236), 7: (914, 236)}
MOUTHPIECES = {20: ((286, 592), 0, False), 21: ((426, 538), -17, False),
               22: ((616, 546), 30, True), 23: ((785, 543), 1.5, True),
               24: ((353, 380), -17, False), 25: ((514, 437), -34, False),
               26: ((710, 428), 30, True), 27: ((868, 395), 8.8, True)}
DRINK_FRAME = {411: 1, 412: 6, 413: 8, 414: 2, 415: 11, 416: 4, 417: 7, 418: 5, 419: 3,
               420: 9, 421: 10}
LETTER = {411: "H", 412: "A", 413: "D", 414: "G", 415: "E", 416: "F", 417: "C", 418: "B",
          419: "O", 420: "O", 421: "O"}
# Pot centres once the palette has slid back to its start (3 s in), and after it has been
# dragged to its far end (the last two pots lie beyond the window until then).
POTS = {418: (80, 103), 414: (225, 103), 416: (371, 103), 413: (516, 103), 411: (661, 103),
        417: (806, 103), 415: (952, 103), 412: (1097, 103), 419: (1242, 103)}
POTS_DRAGGED = {420: (1055, 103), 421: (1200, 103)}

# The colourings of a whole play: (pot, glass). Glass 1 is filled twice; glass 7 is filled
# last, with white, from the dragged palette; glass 3 holds gray and glass 6 black.
PLAN = [(418, 1), (411, 1), (416, 2), (419, 3), (414, 4), (417, 5), (420, 6), (421, 7)]
FINAL_COLOURS = {1: 411, 2: 416, 3: 419, 4: 414, 5: 417, 6: 420, 7: 421}

# From the seventh drink (T): the pipe fades in from T + 1, the lion walks in at T + 2.2 (L),
# blows at L + 0.66 (walk 0.36 s, then 0.3 s) and 2 s later; bubbles rise 2 s after each blow;
# the lion speaks 0.5 s after the second bubbles and the sentences follow.
LION_IN = 2.2
BLOWS = (0.66, 2.66)
BUBBLES = tuple(b + 2.0 for b in BLOWS)
SAY = BUBBLES[1] + 0.5
FIRST_SENTENCE = SAY + 0.5
SECOND_SENTENCE = FIRST_SENTENCE + 2.1
BOX_GONE = SECOND_SENTENCE + 1.6


def inside(box, p):
    return box[0] <= p[0] <= box[0] + box[2] and box[1] <= p[1] <= box[1] + box[3]


def bubbles(dump, big=True):
    """The bubbles on the layer: big ones at z-order 6, small ones at 5 (not mouthpieces)."""
    return [n for n in layer(dump)["children"]
            if n.get("frame", "").startswith(("s168soak", "s168bubbleBao"))
            and n["z"] == (6 if big else 5)]


def letter_of(node):
    return node["frame"][len("s168soak")]


def colour_play(s, plan=PLAN, dumps=True):
    """Adds the colourings of `plan` to the script, one every two seconds from 2 s; returns the
    times of the glass touches."""
    touches = []
    second = 2
    for i, (pot, glass) in enumerate(plan):
        if pot in POTS_DRAGGED:
            s.at(second + 0.05).drag((1100, 100), (300, 100), 20)
            second += 2
            where = POTS_DRAGGED[pot]
        else:
            where = POTS[pot]
        s.at(second + 0.1).tap(where)
        s.at(second + 1.1)
        touches.append(s.t)
        s.tap(GLASSES[glass])
        if dumps:
            s.at(s.t + 0.85).dump(f"landed{i}.json")
        if i == 4:
            s.screenshot("half.png")
        second += 2
    return touches


class Play:
    """A whole play from the chooser to the lion's last sentence, for one language."""

    def __init__(self, lang):
        s = Script(OPEN)
        # Touching a glass before any pot was picked does nothing.
        s.at(0.3).tap(GLASSES[2])
        s.at(1.9).dump("start.json").screenshot("start.png")
        self.touches = colour_play(s)
        # The seventh drink lands within the second after its touch.
        self.last = self.touches[-1]
        self.s = s

        def at(offset, name=None, shot=None):
            s.at(max(s.t, self.last + offset))
            if name:
                s.dump(name)
            if shot:
                s.screenshot(shot)

        # Touches are off until the first bubbles: a glass touch reaches nobody.
        at(1.4, "full.json")
        self.full_at = s.t
        at(1.5)
        self.off_touch = s.t
        s.tap(GLASSES[3])
        at(2.2, "pipe.json")
        # After the first bubbles a glass touch reaches the scene and colours nothing.
        at(5.9)
        self.closed_touch = s.t
        s.tap(GLASSES[4])
        at(6.4, "bubbles1.json", "bubbles.png")
        at(8.5, "bubbles2.json")
        at(8.6, "talking.json", "finale.png")
        at(10.6, "second.json", "second.png")
        at(12.0, "end.json")
        self.run = run(s.text(), "--lang", lang)
        self.t0 = self.run.of("scene", layer="DrinksLayer")[0]["t"]


@functools.cache
def play(lang):
    return Play(lang)


class Colouring(ScenarioTest):
    def test_the_scene_starts_with_seven_empty_glasses_and_everything_else_hidden(self):
        pl = play("en")
        d = layer(pl.run.dump("start.json"))
        for k, point in GLASSES.items():
            with self.subTest(glass=k):
                glass, drink = by_tag(d, k), by_tag(d, k + 10)
                self.assertEqual((glass["frame"], glass["z"], glass["x"], glass["y"]),
                                 ("s168cupA.png", 2, *point))
                self.assertEqual((drink["frame"], drink["z"], drink["x"], drink["y"]),
                                 ("s168cupC.png", 1, *point))
        for tag, (point, rotation, mirrored) in MOUTHPIECES.items():
            with self.subTest(mouthpiece=tag):
                m = by_tag(d, tag)
                self.assertEqual((m["frame"], m["z"], m["x"], m["y"], m["visible"]),
                                 ("s168port1.png", 5, *point, False))
                self.assertAlmostEqual(m["rotation"], rotation, places=4)
        pipe, lion = by_tag(d, 100), by_tag(d, 101)
        self.assertEqual((pipe["frame"], pipe["z"], pipe["x"], pipe["y"], pipe["visible"]),
                         ("s168pipe.png", 4, 551, 467, False))
        self.assertEqual((lion["frame"], lion["z"], lion["x"], lion["y"]),
                         ("s168Lion0001.png", 3, -110, 397))
        # The lion waits off screen: none of its picture lies in the window.
        self.assertTrue(lion["hit"] is None or lion["hit"][0] < 0, lion["hit"])
        # The same tune as the main menu's, started again as the scene enters the stage.
        music = [e for e in pl.run.of("music", op="play") if e["t"] >= pl.t0 - 1e-6]
        self.assertEqual([(e["file"], e["loop"]) for e in music], [("s168backmusic.ogg", True)])
        self.assertAt(music[0], pl.t0)

    def test_each_touch_fills_the_glass_with_the_drink_of_its_colour(self):
        pl = play("en")
        r = pl.run
        # The touch before any pot was picked never reached the colouring.
        first = r.logged("in DrinksLayer::isShouldRemove()--b--")[0]
        self.assertAt(first, pl.t0 + pl.touches[0])
        cups = r.of("effect", op="play", file="s168cup.mp3")
        self.assertEqual(len(cups), len(PLAN))
        self.assertEqual(len(r.logged("cup:2 water:1")), len(PLAN))
        for i, (pot, glass) in enumerate(PLAN):
            with self.subTest(colouring=i):
                d = layer(r.dump(f"landed{i}.json"))
                drink = by_tag(d, glass + 10)
                self.assertEqual(drink["frame"], f"s168cupB{DRINK_FRAME[pot]:04d}.png")
                self.assertEqual((drink["x"], drink["y"]), GLASSES[glass])
                # A paint flight is shorter than a second; the word follows the pour 0.3 s on.
                self.assertLess(cups[i]["t"] - (pl.t0 + pl.touches[i]), 0.85)
                word = [e for e in r.of("effect", op="play", file=f"pub{WORD[pot]}.mp3")
                        if e["t"] > cups[i]["t"]][0]
                self.assertAt(word, cups[i]["t"] + 0.3)
        # Refilled: glass 1 showed red, then blue; the finale waited for glass 7.
        self.assertEqual(by_tag(layer(r.dump("landed0.json")), 11)["frame"], "s168cupB0005.png")
        self.assertEqual(by_tag(layer(r.dump("landed1.json")), 11)["frame"], "s168cupB0001.png")
        self.assertEqual(len(r.of("effect", op="play", file="pubwin.mp3")), 1)
        self.assertAt(r.of("effect", op="play", file="pubwin.mp3")[0], cups[-1]["t"])
        for i in range(len(PLAN) - 1):
            self.assertFalse(by_tag(layer(r.dump(f"landed{i}.json")), 100)["visible"])

    def test_glasses_take_no_paint_once_all_are_full(self):
        pl = play("en")
        r = pl.run
        seen = r.logged("in DrinksLayer::isShouldRemove()--b--")
        self.assertEqual(len(seen), len(PLAN) + 1)
        # The touch while the layer's touches are off reaches nothing; the one after the
        # bubbles reaches the scene, which refuses it.
        self.assertFalse([e for e in r.of("log") if abs(e["t"] - (pl.t0 + pl.off_touch)) < 0.02
                          and e["msg"].startswith("case:")])
        self.assertAt(seen[-1], pl.t0 + pl.closed_touch)
        cups = r.of("effect", op="play", file="s168cup.mp3")
        self.assertLess(cups[-1]["t"], pl.t0 + pl.off_touch)
        end = layer(r.dump("end.json"))
        for glass, tag in FINAL_COLOURS.items():
            self.assertEqual(by_tag(end, glass + 10)["frame"], f"s168cupB{DRINK_FRAME[tag]:04d}.png")


class Finale(ScenarioTest):
    def check_finale(self, pl, english):
        r = pl.run
        T = r.of("effect", op="play", file="s168cup.mp3")[-1]["t"]
        L = T + LION_IN
        one = lambda f: r.of("effect", op="play", file=f)
        self.assertAt(one("pubwin.mp3")[0], T)
        self.assertAt(one("s168tubular.mp3")[0], T)
        self.assertEqual(len(one("s168lion.mp3")), 1)
        self.assertAt(one("s168lion.mp3")[0], L)
        blows = one("s168blow.mp3")
        ups = one("s169up.mp3")
        self.assertEqual((len(blows), len(ups)), (2, 2))
        for blow, up, b, u in zip(blows, ups, BLOWS, BUBBLES):
            self.assertAt(blow, L + b)
            self.assertAt(up, L + u)
        suffix = "" if english else "_c"
        first = one(f"s168bubblescolorful{suffix}.mp3")
        second = one(f"s168ilovebubble{suffix}.mp3")
        self.assertEqual((len(first), len(second)), (1, 1))
        self.assertAt(first[0], L + FIRST_SENTENCE)
        self.assertAt(second[0], L + SECOND_SENTENCE)
        other = "_c" if english else ""
        self.assertFalse(one(f"s168bubblescolorful{other}.mp3"))
        self.assertFalse(one(f"s168ilovebubble{other}.mp3"))
        self.assertAt(r.logged("showword1")[0], first[0]["t"])
        self.assertAt(r.logged("showword2")[0], second[0]["t"])

        # Confetti from the top edge; the pipe and every mouthpiece shown, fading in from 1 s.
        full = layer(r.dump("full.json"))
        sparkles = [n for n in full["children"] if n["class"] == "ParticleSystem"]
        self.assertEqual(len(sparkles), 1)
        self.assertEqual((sparkles[0]["x"], sparkles[0]["y"], sparkles[0]["z"]), (512, 768, 99))
        fading = pl.full_at - (T - pl.t0) - 1.0
        self.assertTrue(0 < fading < 0.2, fading)  # the dump catches the fade half way
        for tag in [100] + list(MOUTHPIECES):
            with self.subTest(node=tag):
                n = by_tag(full, tag)
                self.assertTrue(n["visible"])
                self.assertAlmostEqual(n["opacity"], 255 * min(1, fading / 0.2), delta=255 / 12 + 1)
                self.assertEqual(by_tag(layer(r.dump("pipe.json")), tag)["opacity"], 255)
        # The lion has walked in by 220 and rests on a blowing frame.
        lion = by_tag(layer(r.dump("pipe.json")), 101)
        self.assertEqual((lion["x"], lion["y"]), (-110, 397))
        lion = by_tag(layer(r.dump("bubbles1.json")), 101)
        self.assertEqual((lion["x"], lion["y"]), (110, 397))
        self.assertRegex(lion["frame"], r"^s168Lion00(0[4-9]|1[0-4])\.png$")
        self.assertRegex(by_tag(layer(r.dump("talking.json")), 101)["frame"],
                         r"^s168LionB00[0-2]\d\.png$")

        # The sentences: a box at (240, 600) with the sentence at (240, 90) inside it.
        ch = "" if english else "_ch"
        for name, frame in (("talking.json", f"u16Sen0001{ch}.png"),
                            ("second.json", f"u16Sen0009{ch}.png")):
            with self.subTest(sentence=frame):
                boxes = [n for n in layer(r.dump(name))["children"]
                         if n.get("frame") == "u16SenBox0002.png"]
                self.assertEqual(len(boxes), 1)
                box = boxes[0]
                self.assertEqual((box["x"], box["y"], box["z"]), (240, 600, 99))
                self.assertEqual([(c["frame"], c["x"], c["y"]) for c in box["children"]],
                                 [(frame, 240, 90)])
        self.assertFalse([n for n in layer(r.dump("end.json"))["children"]
                          if n.get("frame") == "u16SenBox0002.png"])

    def test_english(self):
        self.check_finale(play("en"), english=True)

    def test_chinese(self):
        self.check_finale(play("zh"), english=False)

    def test_the_whole_play_sounds_in_order_in_both_languages(self):
        expected = []
        for pot, _ in PLAN:
            word = f"pub{WORD[pot]}.mp3"
            expected += ["pubangel.mp3", word, "s168cup.mp3", word]
        expected[-1:-1] = ["pubwin.mp3", "s168tubular.mp3"]
        expected += ["s168lion.mp3", "s168blow.mp3", "s168blow.mp3", "s169up.mp3", "s169up.mp3",
                     "s168bubblescolorful.mp3", "s168ilovebubble.mp3"]
        same = {"pubangel.mp3", "s168cup.mp3", "pubwin.mp3", "s168tubular.mp3", "s168lion.mp3",
                "s168blow.mp3", "s169up.mp3"}
        for lang in ("en", "zh"):
            with self.subTest(lang=lang):
                pl = play(lang)
                played = [e["file"] for e in pl.run.of("effect", op="play") if e["t"] >= pl.t0]
                want = expected if lang == "en" else [
                    f if f in same else f.replace(".mp3", "_c.mp3") for f in expected]
                self.assertEqual(played, want)


class Bubbles(ScenarioTest):
    def test_every_glass_sends_a_big_and_three_small_bubbles_of_its_colour_each_blow(self):
        seen_letters = set()
        for lang in ("en", "zh"):
            r = play(lang).run
            for name in ("bubbles1.json", "bubbles2.json"):
                d = r.dump(name)
                big = bubbles(d)
                with self.subTest(lang=lang, dump=name):
                    self.assertEqual(len([b for b in bubbles(d, big=False)]), 0)
                    self.assertGreaterEqual(len(big), 7)
                    for glass, tag in FINAL_COLOURS.items():
                        x, y = GLASSES[glass]
                        mine = [b for b in big if b["x"] == x]
                        self.assertTrue(mine, glass)
                        for b in mine:
                            self.assertEqual(tuple(b["color"]), TINT[tag])
                            self.assertIn(letter_of(b), {"O", LETTER[tag]})
                            # gray, black and white give round bubbles only
                            if LETTER[tag] == "O":
                                self.assertEqual(letter_of(b), "O")
                            n = 5 if letter_of(b) == "O" else 3
                            self.assertRegex(b["frame"], rf"^s168soak{letter_of(b)}100(0[1-{n}])\.png$")
                            shine = b["children"][0]
                            self.assertRegex(shine["frame"], rf"^s168soak{letter_of(b)}2000[1-{n}]\.png$")
                            self.assertEqual(tuple(shine["color"]), (255, 255, 255))
                            if LETTER[tag] != "O":
                                seen_letters.add(letter_of(b))
        # Coloured glasses give their own letter some of the time and round bubbles otherwise.
        self.assertIn("O", seen_letters)
        self.assertGreater(len(seen_letters), 1)

    def test_small_bubbles_rise_from_the_glass_and_vanish(self):
        # Dumps every 0.1 s around the first bubbles; the ones 0.3 s and 1.2 s after are read.
        s = Script(OPEN)
        colour_play(s, dumps=False)
        start = s.t + LION_IN + BUBBLES[0] - 0.2
        times = []
        for i in range(20):
            s.at(start + i * 0.1).dump(f"small{i}.json")
            times.append(s.t)
        r = run(s.text())
        t0 = r.of("scene", layer="DrinksLayer")[0]["t"]
        cup = r.of("effect", op="play", file="s168cup.mp3")[-1]["t"]
        up = r.of("effect", op="play", file="s169up.mp3")[0]
        self.assertAt(up, cup + LION_IN + BUBBLES[0])

        def dump_after(seconds):
            i = min(range(len(times)), key=lambda i: abs(t0 + times[i] - up["t"] - seconds))
            return r.dump(f"small{i}.json")

        small = bubbles(dump_after(0.3), big=False)
        self.assertEqual(len(small), 21)
        for b in small:
            self.assertTrue(b["frame"].startswith("s168soakO1"))
            self.assertTrue(b["children"][0]["frame"].startswith("s168soakO2"))
            near = [g for g in GLASSES.values() if abs(b["x"] - g[0]) < 40]
            self.assertEqual(len(near), 1, b)
            self.assertGreaterEqual(b["y"], near[0][1] + 15)
            self.assertLessEqual(b["scaleX"], 0.5 + 1e-6)
        self.assertEqual(bubbles(dump_after(1.2), big=False), [])

    def test_a_touched_big_bubble_pops_and_every_bubble_under_the_finger_goes(self):
        s = Script(OPEN)
        colour_play(s, dumps=False)
        base = s.t
        # Find the bubbles 0.9 s after the second wave ...
        s.at(base + 0.9 + LION_IN + BUBBLES[1] + 0.9)
        session = Session()
        session.send(s.text())
        big = bubbles(session.dump("probe.json"))

        def box(b):
            return (b["x"] - 55 * b["scaleX"], b["y"] - 55 * b["scaleY"], 110 * b["scaleX"],
                    110 * b["scaleY"])

        # ... the point covered by the most bubbles, then tap it there and then.
        best = None
        for b in big:
            for dx in (-40, 0, 40):
                for dy in (-40, 0, 40):
                    p = (round(b["x"] + dx), round(b["y"] + dy))
                    under = [c for c in big if inside(box(c), p)]
                    if best is None or len(under) > len(best[1]):
                        best = (p, under)
        point, under = best
        r = session.finish(f"tap {point[0]} {point[1]}\ndump popped.json\nframes 12\n"
                           "dump faded.json\n")
        pops = r.of("effect", op="play", file="s168pop.mp3")
        self.assertEqual(len(pops), len(under))
        self.assertTrue(all(abs(p["t"] - pops[0]["t"]) < 1e-9 for p in pops))
        popped = [b for b in bubbles(r.dump("popped.json")) if b["frame"] == "s168bubbleBao.png"]
        self.assertEqual(sorted((b["x"], b["color"][0]) for b in popped),
                         sorted((b["x"], b["color"][0]) for b in under))
        for b in popped:
            self.assertEqual((b["children"], b["running"]), ([], 1))
            self.assertEqual(b["opacity"], 255)
        faded = [b for b in bubbles(r.dump("faded.json")) if b["frame"] == "s168bubbleBao.png"]
        self.assertEqual(len(faded), len(under))
        self.assertTrue(all(b["opacity"] == 0 for b in faded))
        # A second touch at once at the same place finds nothing left to pop there.
        again = run(s.text() + f"tap {point[0]} {point[1]}\ntap {point[0]} {point[1]}\n")
        self.assertEqual(len(again.of("effect", op="play", file="s168pop.mp3")), len(under))


class Home(ScenarioTest):
    def test_home_button_and_back_key_return_to_the_chooser_even_with_touches_off(self):
        s = Script(OPEN)
        colour_play(s, plan=PLAN, dumps=False)
        finale = s.t + 0.9  # the last drink has landed; the layer's touches are off
        for how in ("tap 75 701", "key back"):
            for at in (2.0, finale):
                with self.subTest(how=how, at=at):
                    t = Script(OPEN)
                    if at == finale:
                        colour_play(t, plan=PLAN, dumps=False)
                    t.at(at)
                    r = run(t.text() + f"{how}\nwait 0.5\n")
                    self.assertEqual(r.scenes()[-2:], ["DrinksLayer", "ColorChooseGameLayer"])
                    t0 = r.of("scene", layer="DrinksLayer")[0]["t"]
                    after = [e for e in r.events if e["t"] >= t0 + at and
                             e["ev"] in ("effect", "music", "scene")]
                    kinds = [(e["ev"], e["op"] if "op" in e else e["layer"], e.get("file"))
                             for e in after]
                    self.assertEqual(kinds[:5], [("effect", "stopAll", None),
                                                 ("effect", "play", "pubhome.mp3"),
                                                 ("music", "stop", None),
                                                 ("music", "play", "u16backmusic.ogg"),
                                                 ("scene", "ColorChooseGameLayer", None)])


if __name__ == "__main__":
    unittest.main()
