"""Flower garden: opened from the unit chooser, seven seeds coloured from the palette (one of
them twice, one at a transparent corner of its box), the rain, the seeds sprouting one per
tick into the flower of their colour, the celebration and the lion's two sentences, in
English and in Chinese; the seed layouts; and the way home."""

import functools
import math
import unittest

from coloring import Script, layer, pot_launch, pot_point
from scenario import ScenarioTest, run

FRAME = 1 / 60
# Main menu -> unit chooser -> one slot right (the flower garden) -> open it. Script time after
# OPEN is the scene's time zero.
OPEN = "wait 1\ntap 640 200\nwait 0.5\ndrag 600 384 700 384 0.25\nwait 1\ntap 640 384\n"

LAYOUTS = [
    [(172.5, 350), (428.75, 458), (418.75, 232), (788.75, 494), (840, 267), (1107.5, 440),
     (1106.25, 266)],
    [(1108.75, 389), (148.75, 319), (383.75, 458), (657.5, 347), (860, 490), (1005, 253),
     (417.5, 220)],
    [(657.5, 347), (207.5, 370), (477.5, 497), (918.75, 434), (1080, 251), (683.75, 232),
     (377.5, 247)],
]
TINT = {411: (20, 70, 133), 412: (144, 46, 35), 413: (20, 180, 30), 414: (254, 66, 20),
        415: (255, 85, 88), 416: (236, 209, 14), 417: (127, 31, 95), 418: (248, 55, 50),
        419: (178, 178, 178), 420: (21, 21, 21), 421: (255, 255, 255)}
WORD = {411: "blue", 412: "brown", 413: "green", 414: "orange", 415: "pink", 416: "yellow",
        417: "purple", 418: "red", 419: "gray", 420: "black", 421: "white"}
# tag: (letter, r at sprouting, r at blooming, bloom frames 1..n, sway frames a..b)
FLOWERS = {411: ("J", 255, 250, 3, (3, 9)), 412: ("I", 254, 249, 11, (11, 14)),
           413: ("G", 253, 253, 4, (4, 6)), 414: ("D", 252, 254, 7, (7, 13)),
           415: ("K", 251, 255, 3, (2, 8)), 416: ("E", 250, 251, 6, (6, 12)),
           417: ("B", 249, 252, 5, (5, 8)), 418: ("C", 249, 249, 6, (6, 12)),
           419: ("F", 249, 249, 3, (3, 10)), 420: ("H", 249, 249, 4, (4, 10)),
           421: ("A", 249, 249, 7, (7, 13))}
FLOWER_H = 206
TICK = 2.5
# (pot, seed, where in the seed's box): the first seed is coloured twice, the second is
# touched 2 points inside its box's corner, where the seed's picture is transparent.
PLAN = [(418, 0, "centre"), (416, 1, "corner"), (413, 0, "centre"), (411, 2, "centre"),
        (417, 3, "centre"), (415, 4, "centre"), (414, 5, "centre"), (412, 6, "centre")]
FINAL = {0: 413, 1: 416, 2: 411, 3: 417, 4: 415, 5: 414, 6: 412}


def coloured_seeds(d):
    """Seed index -> coloured seed (frame s191seed2 or a flower), found by z-order 100 i."""
    return {n["z"] // 100: n for n in layer(d)["children"]
            if n["class"] == "Sprite" and n["z"] % 100 == 0 and n["z"] < 700
            and n.get("frame", "").startswith(("s191seed2", "s191Flower"))}


def plain_seeds(d):
    return {n["z"] // 100: n for n in layer(d)["children"]
            if n["class"] == "Sprite" and n["z"] % 100 == 1 and n.get("frame") == "s191seed.png"}


def named(d, prefix):
    return [n for n in layer(d)["children"] if n.get("frame", "").startswith(prefix)]


class Play:
    """A whole play from the chooser to the lion's walk home, for one language."""

    def __init__(self, lang):
        self.lang = lang
        first = run(OPEN + "wait 3\ndump open.json\n", "--lang", lang)
        self.open = first.dump("open.json")
        self.layout = int([m for m in first.logs() if m.startswith("parcnum == ")][0][11:])
        self.points = LAYOUTS[self.layout]
        boxes = {i: n["box"] for i, n in plain_seeds(self.open).items()}

        s = Script(OPEN)
        # Touching a seed before any pot was picked does nothing.
        self.early = 0.5
        s.at(self.early).tap(self.points[0])
        s.at(1.9).add("screenshot start.png")
        self.touches, self.targets = [], []
        second = 2
        for i, (tag, seed, where) in enumerate(PLAN):
            s.at(second + 0.1).tap(pot_point(self.open, tag))
            if where == "corner":
                b = boxes[seed]
                target = (b[0] + 2, b[1] + 2)
            else:
                target = self.points[seed]
            s.at(second + 1.1)
            self.touches.append(s.t)
            self.targets.append(target)
            s.tap(target).add(f"dump touched{i}.json").at(s.t + 1.0).add(f"dump landed{i}.json")
            second += 2.5
        self.last = self.touches[-1]
        # After the seventh seed a touch on a seed reaches the scene and changes nothing.
        self.after = second + 0.1
        s.at(self.after).tap(self.points[1])
        s.at(self.after + 0.1).add("screenshot rain.png")
        # One dump a frame after each tick shows which seed has just started to rock.
        for k in range(1, 8):
            s.at(self.last + k * TICK + 2 * FRAME).add(f"dump tick{k}.json")
            if k == 4:
                s.add("screenshot half.png")
        self.success = self.last + 7 * TICK + 6.5
        s.at(self.success - 0.1).add("dump grown.json")
        s.at(self.success + 0.2).add("dump success.json")
        for name, offset in (("rising", 3.75), ("first", 5.0), ("gap", 6.9), ("second", 7.5),
                             ("leaving", 9.9), ("gone", 11.5)):
            s.at(self.success + offset).add(f"dump {name}.json")
            if name == "second":
                s.add("screenshot finale.png")
        self.run = run(s.text(), "--lang", lang)
        self.t0 = self.run.of("scene", layer="GrowFlowersLayer")[0]["t"]

    def dump(self, name):
        return self.run.dump(name)

    def flight(self, i):
        tag, _, _ = PLAN[i]
        return math.dist(pot_launch(self.open, tag), self.targets[i]) / 1300


@functools.cache
def play(lang):
    return Play(lang)


class Opening(ScenarioTest):
    def test_the_catalogue_builds_the_garden_between_its_two_log_lines(self):
        r = play("en").run
        logs = r.logs()
        begin = logs.index("in SKLoading::replace()--case _FlowersLayer--b--")
        end = logs.index("in SKLoading::replace()--case _FlowersLayer--e--")
        inside = logs[begin + 1:end]
        steps = ["in GrowFlowersLayer::scene()--%s--" % m for m in ("b", "m1", "m2", "m3", "m4", "e")]
        self.assertEqual([m for m in inside if m.startswith("in GrowFlowersLayer::scene()")], steps)
        self.assertTrue(any(m.startswith("parcnum == ") for m in inside))
        music = r.of("music", op="play", file="s191bg.ogg")
        self.assertEqual(len(music), 1)
        self.assertTrue(music[0]["loop"])
        self.assertLess(music[0]["t"], play("en").t0)

    def test_seeds_lie_in_pairs_at_the_points_of_the_drawn_layout(self):
        pl = play("en")
        layers = layer(pl.open)["children"]
        background = [n for n in layers if n.get("file") == "s191bg.png"][0]
        self.assertEqual((background["x"], background["y"], background["z"]), (640, 384, 0))
        self.assertEqual(background["box"], [0, 0, 1280, 768])
        coloured, plain = coloured_seeds(pl.open), plain_seeds(pl.open)
        for i, point in enumerate(pl.points):
            with self.subTest(seed=i):
                c, p = coloured[i], plain[i]
                self.assertEqual((c["frame"], c["tag"], c["z"], c["visible"]),
                                 ("s191seed2.png", 11 + i, 100 * i, False))
                self.assertEqual((p["frame"], p["tag"], p["z"], p["visible"]),
                                 ("s191seed.png", 21 + i, 100 * i + 1, True))
                self.assertEqual((c["x"], c["y"]), point)
                self.assertEqual((p["x"], p["y"]), point)
        lion = named(pl.open, "s191Lion")[0]
        self.assertEqual((lion["frame"], lion["x"], lion["y"], lion["z"]),
                         ("s191Lion0001.png", 265, -196, 999))
        left, right = named(pl.open, "s32rainleft")[0], named(pl.open, "s32rainright")[0]
        self.assertEqual((left["x"], left["y"], left["z"], left["running"]), (-250, 564, 1000, 1))
        self.assertEqual((right["x"], right["y"], right["z"], right["running"]),
                         (1530, 284, 1000, 1))
        box = named(pl.open, "u16SenBox0002")[0]
        self.assertEqual((box["x"], box["y"], box["z"]), (-375, -300, 999))
        sentence = named(pl.open, "s191Sen")[0]
        self.assertEqual((sentence["frame"], sentence["x"], sentence["y"], sentence["z"]),
                         ("s191Sen2.png", -375, -300, 999))
        self.assertEqual(named(play("zh").open, "s191Sen")[0]["frame"], "s191Sen2_ch.png")

    def test_the_seed_draws_each_of_the_three_layouts(self):
        seen = {}
        for seed in range(1, 12):
            r = run(OPEN + "wait 0.1\ndump d.json\n", "--seed", str(seed))
            drawn = [m for m in r.logs() if m.startswith("parcnum == ")]
            self.assertEqual(len(drawn), 1)
            layout = int(drawn[0][11:])
            points = [(n["x"], n["y"]) for _, n in sorted(plain_seeds(r.dump("d.json")).items())]
            self.assertEqual(points, [tuple(p) for p in LAYOUTS[layout]])
            seen[layout] = seed
            if len(seen) == 3:
                break
        self.assertEqual(sorted(seen), [0, 1, 2])


class Colouring(ScenarioTest):
    def test_every_touch_that_begins_is_logged_in_layer_coordinates(self):
        pl = play("en")
        logged = [e for e in pl.run.of("log") if e["msg"].startswith("TouchBegan location.")]
        # the early touch, eight pot taps, eight seed touches and the late touch
        self.assertEqual(len(logged), 1 + 2 * len(PLAN) + 1)
        x, y = pl.points[0]
        self.assertEqual(logged[0]["msg"], "TouchBegan location.%f,location.%f" % (x, y))
        self.assertAt(logged[0], pl.t0 + pl.early)
        # The early touch came before any pot: no colour, and the seed stays as it was.
        cases = [e for e in pl.run.of("log") if e["msg"].startswith("case:")]
        self.assertGreater(cases[0]["t"], pl.t0 + pl.early + 1)

    def test_each_seed_takes_its_paint_after_the_flight(self):
        pl = play("en")
        r = pl.run
        cases = [e for e in r.of("log") if e["msg"].startswith("case:")]
        sows = r.of("effect", op="play", file="s191sow.mp3")
        self.assertEqual(len(sows), len(PLAN))
        for i, (tag, seed, _) in enumerate(PLAN):
            with self.subTest(colouring=i):
                touch = pl.t0 + pl.touches[i]
                self.assertAt(cases[i], touch)
                self.assertEqual(cases[i]["msg"], "case:%d,r:%d,g:%d,b:%d" % (tag, *TINT[tag]))
                self.assertAt(sows[i], touch + pl.flight(i))
                word = [w for w in r.of("effect", op="play", file=f"pub{WORD[tag]}.mp3")
                        if w["t"] > touch]
                self.assertAt(word[0], touch + pl.flight(i) + 0.3)
                before = coloured_seeds(pl.dump(f"touched{i}.json"))[seed]
                after = coloured_seeds(pl.dump(f"landed{i}.json"))[seed]
                self.assertEqual(before["tag"], tag)
                self.assertEqual(after["visible"], True)
                self.assertEqual(tuple(after["color"]), TINT[tag])

    def test_first_colourings_retag_both_seeds_and_recolouring_only_the_coloured_one(self):
        pl = play("en")
        logs = pl.run.logs()
        firsts = [i for i, (_, seed, _) in enumerate(PLAN) if seed not in [s for _, s, _ in PLAN[:i]]]
        expected = []
        for i in firsts:
            tag = PLAN[i][0]
            expected += ["sprite->gettag == %d" % tag, "sprite2->gettag == %d" % (tag + 20)]
        self.assertEqual([m for m in logs if m.startswith(("sprite->", "sprite2->"))], expected)
        # The recolouring: the coloured seed turns green, its plain seed keeps red + 20.
        d = pl.dump("landed2.json")
        self.assertEqual(coloured_seeds(d)[0]["tag"], 413)
        self.assertEqual(plain_seeds(d)[0]["tag"], 418 + 20)
        self.assertEqual(tuple(coloured_seeds(d)[0]["color"]), TINT[413])

    def test_a_transparent_corner_of_the_box_counts(self):
        pl = play("en")
        seed = PLAN[1][1]
        plain = plain_seeds(pl.open)[seed]
        corner = pl.targets[1]
        # The seed's picture has no pixel at the corner: the dump's hit point is far from it.
        self.assertGreater(math.dist(plain["hit"], corner), 20)
        self.assertEqual(coloured_seeds(pl.dump("landed1.json"))[seed]["tag"], 416)

    def test_the_seventh_first_colouring_starts_the_rain_at_once(self):
        pl = play("en")
        r = pl.run
        rain = r.of("effect", op="play", file="s191rain.mp3")
        self.assertEqual(len(rain), 1)
        self.assertAt(rain[0], pl.t0 + pl.last)
        # The seventh seed's own paint still lands after its flight.
        self.assertGreater(r.of("effect", op="play", file="s191sow.mp3")[-1]["t"], rain[0]["t"])
        touched = pl.dump(f"touched{len(PLAN) - 1}.json")
        left, right = named(touched, "s32rainleft")[0], named(touched, "s32rainright")[0]
        self.assertEqual((left["running"], right["running"]), (2, 2))
        # Both clouds have crossed the garden in 3 s, still raining.
        passed = pl.dump("tick2.json")
        left, right = named(passed, "s32rainleft")[0], named(passed, "s32rainright")[0]
        self.assertEqual((left["x"], left["y"], left["running"]), (-250 + 1780, 564, 1))
        self.assertEqual((right["x"], right["y"], right["running"]), (1530 - 1780, 284, 1))
        # The touch after the seventh reaches the scene and changes nothing.
        late = [e for e in r.of("log") if e["msg"].startswith("case:") and e["t"] > pl.t0 + pl.last + 0.5]
        self.assertEqual(len(late), 1)
        self.assertAt(late[0], pl.t0 + pl.after)
        self.assertEqual(len(r.of("effect", op="play", file="s191sow.mp3")), len(PLAN))
        self.assertEqual(coloured_seeds(pl.dump("tick1.json"))[1]["tag"], 416)


class Growing(ScenarioTest):
    def sprout_order(self, pl):
        """The seed that starts to rock at each tick, from the dumps a frame after the ticks."""
        order, taken = [], set()
        for k in range(1, 8):
            d = pl.dump(f"tick{k}.json")
            started = {i for i, p in plain_seeds(d).items() if p["running"] > 0 or not p["visible"]}
            new = started - taken
            self.assertEqual(len(new), 1, (k, started, taken))
            order += list(new)
            taken |= new
        return order

    def test_one_seed_a_tick_in_random_order_then_the_success(self):
        pl = play("en")
        order = self.sprout_order(pl)
        self.assertEqual(sorted(order), list(range(7)))
        self.assertNotEqual(order, sorted(order))
        r = pl.run
        win = r.of("effect", op="play", file="pubwin.mp3")
        self.assertEqual(len(win), 1)
        self.assertAt(win[0], pl.t0 + pl.last + 7 * TICK + 6.5)
        particles = [n for n in layer(pl.dump("success.json"))["children"]
                     if n["class"] == "ParticleSystem"]
        self.assertEqual(len(particles), 1)
        self.assertEqual((particles[0]["x"], particles[0]["y"], particles[0]["z"],
                          particles[0]["tag"]), (640, 768, 999, 999))
        self.assertFalse([n for n in layer(pl.dump("grown.json"))["children"]
                          if n["class"] == "ParticleSystem"])

    def test_each_colour_grows_its_own_flower_and_names_it(self):
        pl = play("en")
        r = pl.run
        pops = r.of("effect", op="play", file="s191pop.mp3")
        self.assertEqual(len(pops), 7)
        start = pl.t0 + pl.last
        for k, pop in enumerate(sorted(pops, key=lambda e: e["t"])):
            # rocking 1.2 s and sprouting 2.4 s, with up to 0.9 s before and 29/30 s after
            self.assertGreaterEqual(pop["t"], start + (k + 1) * TICK + 3.6 - FRAME)
        for seed, tag in FINAL.items():
            with self.subTest(seed=seed):
                letter, sprout_r, bloom_r, bloom, (first, last) = FLOWERS[tag]
                words = r.of("effect", op="play", file=f"s191{WORD[tag]}.mp3")
                self.assertEqual(len(words), 1)
                # the word comes when the bloom frames have played, 0.3 s later
                wait = bloom * 0.5 + 0.3
                self.assertTrue(any(abs(words[0]["t"] - wait - p["t"]) <= FRAME + 1e-6
                                    for p in pops), (tag, words[0]["t"]))
                flower = coloured_seeds(pl.dump("grown.json"))[seed]
                x, y = pl.points[seed]
                self.assertRegex(flower["frame"], r"^s191Flower%s(\d{4})\.png$" % letter)
                number = int(flower["frame"][11:15])
                self.assertTrue(first <= number <= last, flower["frame"])
                self.assertGreater(flower["running"], 0)
                self.assertEqual(tuple(flower["color"]), (bloom_r, 255, 255))
                self.assertEqual(flower["anchor"], [0.5, 0])
                self.assertEqual(flower["rotation"], 0)
                w, h = flower["size"]
                # Re-anchored at its foot (the seed's centre less half the frame) and then
                # moved by (68 - w / 2, 103 - h / 2).
                self.assertAlmostEqual(flower["x"], x + 68 - w / 2, places=3)
                self.assertAlmostEqual(flower["y"], y - h / 2 + 103 - h / 2, places=3)
                self.assertFalse(plain_seeds(pl.dump("grown.json"))[seed]["visible"])

    def test_a_sprout_rocks_on_its_foot_with_the_sprouting_tint(self):
        pl = play("en")
        order = self.sprout_order(pl)
        pops = sorted(pl.run.of("effect", op="play", file="s191pop.mp3"), key=lambda e: e["t"])
        # Two ticks after the first pick its seed is past its rocking (at most 2.1 s) and
        # still sprouting (at least 3.6 s long), so it shows the first frame.
        d = pl.dump("tick2.json")
        seed = order[0]
        if pops[0]["t"] > pl.t0 + pl.last + 2 * TICK + 2 * FRAME:
            sprout = coloured_seeds(d)[seed]
            letter, sprout_r = FLOWERS[FINAL[seed]][:2]
            self.assertEqual(sprout["frame"], f"s191Flower{letter}0001.png")
            self.assertEqual(tuple(sprout["color"]), (sprout_r, 255, 255))
            self.assertEqual(sprout["anchor"], [0.5, 0])
            x, y = pl.points[seed]
            self.assertEqual((sprout["x"], sprout["y"]), (x, y - FLOWER_H / 2))


class Finale(ScenarioTest):
    def check(self, pl, english):
        r = pl.run
        win = r.of("effect", op="play", file="pubwin.mp3")[0]["t"]
        suffix = "" if english else "_C"
        colorful = r.of("effect", op="play", file=f"s191colorful{suffix}.mp3")
        love = r.of("effect", op="play", file=f"s191iloveflower{suffix}.mp3")
        self.assertEqual((len(colorful), len(love)), (1, 1))
        # 3 s, then the lion comes up in 1.5 s and waits 0.2 s
        self.assertAt(colorful[0], win + 3 + 1.5 + 0.2)
        self.assertAt(love[0], colorful[0]["t"] + 2.5)
        other = "_C" if english else ""
        self.assertFalse(r.of("effect", op="play", file=f"s191colorful{other}.mp3"))
        self.assertFalse(r.of("effect", op="play", file=f"s191iloveflower{other}.mp3"))

        def lion(name):
            return named(pl.dump(name), "s191Lion")[0]

        def pictures(name):
            d = pl.dump(name)
            return named(d, "u16SenBox0002")[0], named(d, "s191Sen")[0]

        rising = lion("rising.json")
        self.assertEqual(rising["x"], 265)
        self.assertAlmostEqual(rising["y"], -196 + 500 * 0.75 / 1.5, delta=500 / 1.5 / 60 + 0.01)
        self.assertRegex(rising["frame"], r"^s191Lion(Go)?\d{4}\.png$")
        ch = "" if english else "_ch"
        for name, frame, shown in (("success.json", f"s191Sen2{ch}.png", None),
                                   ("first.json", f"s191Sen2{ch}.png", True),
                                   ("gap.json", f"s191Sen2{ch}.png", False),
                                   ("second.json", f"s191Sen1{ch}.png", True),
                                   ("leaving.json", f"s191Sen1{ch}.png", False)):
            with self.subTest(at=name):
                box, sentence = pictures(name)
                self.assertEqual(sentence["frame"], frame)
                if shown is None:
                    self.assertEqual((box["x"], box["y"], sentence["x"], sentence["y"]),
                                     (-375, -300, -375, -300))
                    continue
                self.assertEqual((box["x"], box["y"], sentence["x"], sentence["y"]),
                                 (265, 484, 265, 484))
                self.assertEqual((box["visible"], sentence["visible"]), (shown, shown))
        talking = lion("first.json")
        self.assertEqual((talking["x"], talking["y"]), (265, 304))
        self.assertRegex(talking["frame"], r"^s191LionFace000[1-6]\.png$")
        self.assertEqual(lion("gap.json")["frame"], "s191LionFace0006.png")
        leaving = lion("leaving.json")
        self.assertLess(leaving["y"], 304)
        gone = lion("gone.json")
        self.assertEqual((gone["x"], gone["y"], gone["frame"]), (265, -196, "s191LionGo0005.png"))

    def test_english(self):
        self.check(play("en"), english=True)

    def test_chinese(self):
        self.check(play("zh"), english=False)

    def test_the_whole_play_sounds_in_order_in_both_languages(self):
        for lang, suffix in (("en", ""), ("zh", "_C")):
            with self.subTest(lang=lang):
                pl = play(lang)
                played = [e["file"] for e in pl.run.of("effect", op="play") if e["t"] >= pl.t0]
                colouring = [f for f in played if f.startswith(("pubangel", "pub", "s191sow",
                                                                "s191rain"))
                             and f != "pubwin.mp3"]
                expected = []
                word = colour_words(lang)
                for i, (tag, _, _) in enumerate(PLAN):
                    expected += ["pubangel.mp3", word[tag], "s191sow.mp3", word[tag]]
                expected.insert(len(expected) - 2, "s191rain.mp3")
                self.assertEqual(colouring, expected)
                # The last flower may still be blooming when the celebration starts.
                flower_words = {f"s191{w}.mp3" for w in WORD.values()}
                tail = [f for f in played[played.index("pubwin.mp3"):] if f not in flower_words]
                self.assertEqual(tail, ["pubwin.mp3", f"s191colorful{suffix}.mp3",
                                        f"s191iloveflower{suffix}.mp3"])
                # The flowers name their colours in English in both languages.
                flowers = [f for f in played if f.startswith("s191") and f[4:-4] in WORD.values()]
                self.assertEqual(sorted(flowers), sorted(f"s191{WORD[t]}.mp3" for t in FINAL.values()))


def colour_words(lang):
    return {t: f"pub{w}.mp3" if lang == "en" else f"pub{w}_c.mp3" for t, w in WORD.items()}


class Home(ScenarioTest):
    def test_home_button_and_back_key_return_to_the_chooser(self):
        menu = [n for n in layer(play("en").open)["children"] if n["class"] == "Menu"][0]
        b = menu["children"][0]["box"]
        home = (round(b[0] + b[2] / 2), round(b[1] + b[3] / 2))
        for how in (f"tap {home[0]} {home[1]}", "key back"):
            with self.subTest(how=how):
                r = run(OPEN + f"wait 2\n{how}\nwait 0.5\n")
                self.assertEqual(r.scenes()[-2:], ["GrowFlowersLayer", "ColorChooseGameLayer"])
                t0 = r.of("scene", layer="GrowFlowersLayer")[0]["t"]
                after = [e for e in r.events if e["t"] > t0 and e["ev"] in ("effect", "music", "scene")]
                kinds = [(e["ev"], e["op"] if "op" in e else e["layer"], e.get("file")) for e in after]
                self.assertEqual(kinds[:5], [("effect", "stopAll", None),
                                             ("effect", "play", "pubhome.mp3"),
                                             ("music", "stop", None),
                                             ("music", "play", "u16backmusic.ogg"),
                                             ("scene", "ColorChooseGameLayer", None)])
                self.assertTrue(r.logged("~GrowFlowersLayer ~GrowFlowersLayer ~GrowFlowersLayer"))


if __name__ == "__main__":
    unittest.main()
