"""Hairstyle: the two figures, colouring hair parts (first colourings, recolourings, the clips
that never count, overlaps and holes in a part's box), the finale of each figure with its
timing, in English and in Chinese, and the way home."""

import functools
import math
import os
import plistlib
import unittest

import cairo

from coloring import Script, TINT, WORD, layer, palette, pot_launch, pot_point
from scenario import RESOURCES, Held, ScenarioTest, by_tag, run

FRAME = 1 / 60
# Main menu -> unit chooser -> two slots to the left -> the centred unit (hairstyle). The
# scene runs when the last tap has finished, so script time after OPEN is the scene's time 0.
OPEN = ("wait 1\ntap 640 200\nwait 0.5\ndrag 700 384 600 384 0.25\nwait 1\n"
        "drag 700 384 600 384 0.25\nwait 1\ntap 640 384\n")

GREEN = (20, 180, 30)
HIT_TAGS = {n: 10 + n for n in range(1, 11)}
HIT_TAGS.update({11: 121, 12: 122, 13: 123})
HIT_AT = {1: (367, 327), 2: (442, 314), 3: (487, 329), 4: (520, 320), 5: (576, 332),
          6: (647, 340), 7: (749, 306), 8: (864, 282), 9: (889, 290), 10: (924, 285),
          11: (406, 359), 12: (673, 383), 13: (782, 353)}
CHILD, HEDGEHOG = "s171Bigheadbg.png", "s171Bighead2Bg.png"
# Seconds from the tenth counted touch to the rocking, and from there to the first sentence
# (0.5 s rise and eight turns) and to the second.
ROCK_DELAY = {CHILD: 2.0, HEDGEHOG: 3.0}
ROCKING = 0.5 + 7 * 0.15 + 0.2
SECOND_SENTENCE = {CHILD: 2.5, HEDGEHOG: 3.0}
PARTS_ATLAS = "HairstyleImage"


# ---- the hair pictures, read from the generated atlas --------------------------------------

class Atlas:
    def __init__(self, name):
        with open(os.path.join(RESOURCES, name + ".plist"), "rb") as f:
            self.frames = plistlib.load(f)["frames"]
        sheet = cairo.ImageSurface.create_from_png(os.path.join(RESOURCES, name + ".png"))
        self.stride = sheet.get_stride()
        self.data = bytes(sheet.get_data())

    def alpha(self, frame, box, x, y):
        """Alpha of the frame's pixel under screen point (x, y) for a sprite drawn in box."""
        f = self.frames[frame]
        ox, oy = x - box[0], box[1] + box[3] - y
        tx = f["originalWidth"] / 2 + f["offsetX"] - f["w"] / 2
        ty = f["originalHeight"] / 2 - f["offsetY"] - f["h"] / 2
        px, py = math.floor(ox - tx), math.floor(oy - ty)
        if not (0 <= px < f["w"] and 0 <= py < f["h"]):
            return 0
        return self.data[(f["y"] + py) * self.stride + (f["x"] + px) * 4 + 3]


@functools.cache
def atlas():
    return Atlas(PARTS_ATLAS)


def solid(part, boxes, x, y, margin=3):
    """The part's own picture is opaque around (x, y), `margin` away from its edge."""
    return all(atlas().alpha(f"s171hair{part}.png", boxes[part], x + dx, y + dy) >= 250
               for dx in (-margin, 0, margin) for dy in (-margin, 0, margin))


def clear(part, boxes, x, y):
    return all(atlas().alpha(f"s171hair{part}.png", boxes[part], x + dx, y + dy) == 0
               for dx in (-3, 0, 3) for dy in (-3, 0, 3))


def inside(box, x, y):
    return box[0] <= x <= box[0] + box[2] and box[1] <= y <= box[1] + box[3]


def touch_points(boxes):
    """For each part a point where only that part's picture is opaque, above the palette,
    nearest the part's place."""
    points = {}
    for n in range(1, 14):
        cx, cy = HIT_AT[n]
        box = boxes[n]
        candidates = [(x, y) for x in range(int(box[0]) + 4, int(box[0] + box[2]) - 4, 5)
                      for y in range(max(int(box[1]) + 4, 230), int(box[1] + box[3]) - 4, 5)]
        candidates.sort(key=lambda p: (p[0] - cx) ** 2 + (p[1] - cy) ** 2)
        for x, y in candidates:
            if solid(n, boxes, x, y) and all(clear(m, boxes, x, y) for m in boxes if m != n):
                points[n] = (x, y)
                break
    return points


def overlap_point(boxes, lock_parts, clip):
    """A point where a lock and the clip are both opaque: (lock, point)."""
    box = boxes[clip]
    for y in range(int(box[1]) + 4, int(box[1] + box[3]) - 4, 2):
        for x in range(int(box[0]) + 4, int(box[0] + box[2]) - 4, 2):
            if not solid(clip, boxes, x, y, margin=2):
                continue
            for lock in lock_parts:
                if solid(lock, boxes, x, y, margin=2):
                    return lock, (x, y)
    return None, None


# ---- the dump ------------------------------------------------------------------------------

def background(dump):
    return by_tag(layer(dump), 1, "Sprite")


def figure(dump):
    return background(dump)["frame"]


def hit_copies(dump):
    """Hit copies by part number: the layer's children showing s171hair<n>.png."""
    out = {}
    for n in layer(dump)["children"]:
        frame = n.get("frame") or ""
        if frame.startswith("s171hair"):
            out[int(frame[len("s171hair"):-4])] = n
    return out


def twins(dump):
    return {n["tag"] - 30: n for n in background(dump)["children"]
            if (n.get("frame") or "").startswith("s171hair")}


def picture(dump, frame_prefix, z):
    return [n for n in layer(dump)["children"]
            if (n.get("frame") or "").startswith(frame_prefix) and n["z"] == z][0]


class Probe:
    """Both figures as built, from the first seeds that draw each, and the touch points."""

    def __init__(self):
        self.seeds, self.dumps, self.runs = {}, {}, {}
        for seed in range(1, 40):
            held = Held(OPEN + "wait 2\ndump probe.json\n", "--seed", str(seed))
            r = held.run
            d = r.dump("probe.json")
            if figure(d) not in self.seeds:
                self.seeds[figure(d)] = seed
                self.dumps[figure(d)] = d
                self.runs[figure(d)] = r
            if seed == 1:
                # The game's own seed when none is given: held open there, the way home goes
                # on from the same moment.
                self.first = held
            else:
                held.close()
            if len(self.seeds) == 2:
                break
        d = self.dumps[CHILD]
        self.boxes = {n: c["box"] for n, c in hit_copies(d).items()}
        self.points = touch_points(self.boxes)
        self.overlap_lock, self.overlap = overlap_point(self.boxes, range(1, 11), 12)
        menu = [n for n in layer(d)["children"] if n["class"] == "Menu"][0]
        box = menu["children"][0]["box"]
        self.home = (round(box[0] + box[2] / 2), round(box[1] + box[3] / 2))


@functools.cache
def probe():
    return Probe()


def plan():
    """The colourings of a whole play: (pot tag, part expected to take the paint, point)."""
    p = probe()
    lock = p.overlap_lock
    steps = [(418, 1, p.points[1]),            # first colouring
             (414, 11, p.points[11]),          # a clip: never counted
             (416, 2, p.points[2]),
             (417, lock, p.overlap),           # lock and clip 12 overlap there: the lock wins
             (411, 1, p.points[1]),            # a recolouring
             (415, 11, p.points[11])]          # the clip again
    pots = [419, 412, 418, 414, 416, 413, 411, 417, 415]
    rest = [n for n in range(1, 11) if n not in (1, 2, lock)]
    for i, n in enumerate(rest):
        steps.append((pots[i % len(pots)], n, p.points[n]))
    return steps


def counts():
    seen, out = set(), []
    for _, part, _ in plan():
        if part <= 10:
            seen.add(part)
        out.append(len(seen))
    return out


class Play:
    """A whole play from the chooser to the last sentence."""

    def __init__(self, fig, *flags):
        p = probe()
        s = Script(OPEN)
        self.fig = fig
        s.at(0.5).tap(p.points[3])  # no pot picked yet: nothing happens
        s.at(1.9).add("screenshot start.png")
        self.touches, self.flights = [], []
        second = 2
        for i, (tag, part, point) in enumerate(plan()):
            s.at(second + 0.1).tap(pot_point(p.dumps[fig], tag))
            s.at(second + 1.1)
            self.touches.append(s.t)
            self.flights.append(math.dist(pot_launch(p.dumps[fig], tag), point) / 1300)
            s.tap(point).add(f"dump touched{i}.json").at(s.t + 0.9).add(f"dump landed{i}.json")
            if i == 6:
                s.add("screenshot half.png")
            second += 2
        self.finish = self.touches[-1]
        rock = self.finish + ROCK_DELAY[fig]
        first = rock + ROCKING
        second_sentence = first + SECOND_SENTENCE[fig]
        self.times = {"apple": self.finish + 1.5 + 1.0 + 0.1, "rising": rock + 0.25,
                      "risen": rock + 0.5 + 0.05, "first": first + 0.3,
                      "second": second_sentence + 0.3, "done": second_sentence + 3.6}
        # After the finale has started no touch colours anything, clips included.
        self.after = self.finish + 0.9 + 0.1
        s.at(self.after).tap(p.points[12])
        for name, when in sorted(self.times.items(), key=lambda kv: kv[1]):
            s.at(max(s.t, when)).add(f"dump {name}.json").add(f"screenshot {name}.png")
        s.at(s.t + 0.5).tap(p.home).at(s.t + 0.5)
        self.run = run(s.text(), "--seed", str(p.seeds[fig]), *flags)
        self.t0 = self.run.of("scene", layer="HairstyleLayer")[0]["t"]

    def dump(self, name):
        return self.run.dump(f"{name}.json")


_plays = {}


def play(fig, language="en"):
    key = (fig, language)
    if key not in _plays:
        _plays[key] = Play(fig, "--lang", language)
    return _plays[key]


class Stage(ScenarioTest):
    def test_both_figures_as_built(self):
        p = probe()
        self.assertEqual(sorted(p.seeds), sorted([CHILD, HEDGEHOG]))
        for fig, d in p.dumps.items():
            with self.subTest(figure=fig):
                bg = background(d)
                self.assertEqual((bg["x"], bg["y"], bg["z"], bg["size"]), (630, 218, 2, [1082, 808]))
                child = fig == CHILD
                face = by_tag(layer(d), 2, "Sprite")
                self.assertEqual((face["frame"], face["x"], face["y"], face["z"]),
                                 ("s171Bighead0.png" if child else "s171Bighead2a.png", 627.5, 218, 49))
                head = picture(d, "s171Bighead", 50)
                self.assertEqual((head["frame"], head["x"], head["y"], head["tag"]),
                                 ("s171Bighead.png" if child else "s171Bighead2.png", 627.5, 218, 3))
                eye = picture(d, "s171eye", 51)
                self.assertEqual((eye["x"], eye["y"], eye["tag"], eye["visible"]),
                                 ((605, 285) if child else (378, 255)) + (3, False))
                # The child's eyes blink from the start; the hedgehog's eye waits.
                self.assertEqual(eye["running"], 1 if child else 0)
                leg = picture(d, "s171Leg", 0)
                self.assertEqual((leg["x"], leg["y"], leg["visible"], leg["running"]),
                                 (626.25, 191, False, 0 if child else 1))
                if child:
                    mouth = by_tag(layer(d), 4, "Sprite")
                    self.assertEqual((mouth["frame"], mouth["x"], mouth["y"], mouth["z"],
                                      mouth["visible"]),
                                     ("s171mouth0001.png", 623.75, 202, 52, False))
                else:
                    piece = by_tag(head, 4)
                    self.assertEqual((piece["frame"], piece["x"], piece["y"], piece["z"], piece["visible"]),
                                     ("s171Bighead2d.png", 115, 198, 52, True))
                    apple = [n for n in head["children"] if n.get("frame") == "s171Apple0001.png"][0]
                    self.assertEqual((apple["x"], apple["y"], apple["z"]), (467, 1282, 55))
                    body = by_tag(bg, 5)
                    self.assertEqual((body["frame"], body["x"], body["y"], body["visible"]),
                                     ("s171Bighead2c.png", 687.5, 112, True))
                    # The body piece comes after the thirteen twins.
                    self.assertEqual([n["tag"] for n in bg["children"]], list(range(31, 44)) + [5])
                for n, copy in hit_copies(d).items():
                    twin = twins(d)[n]
                    self.assertEqual((copy["x"], copy["y"]), HIT_AT[n])
                    self.assertEqual((copy["tag"], copy["z"], copy["visible"]), (HIT_TAGS[n], 0, False))
                    self.assertEqual(twin["visible"], n > 10)
                    colour = GREEN if n > 10 else (255, 255, 255)
                    self.assertEqual((tuple(copy["color"]), tuple(twin["color"])), (colour, colour))
                    # The hidden copy lies exactly over its twin on the screen.
                    for a, b in zip(copy["box"], twin["box"]):
                        self.assertAlmostEqual(a, b, delta=1e-3)
                for frame in ("u16SenBox0002.png", "u16Sen0018.png"):
                    node = [c for c in layer(d)["children"] if c.get("frame") == frame][0]
                    self.assertEqual((node["x"], node["y"], node["z"]), (-375, -300, 100))
                r = p.runs[fig]
                music = r.of("music", op="play")[-1]
                self.assertEqual((music["file"], music["loop"]), ("s171backmusic.ogg", True))

    def test_every_part_can_be_touched_alone(self):
        p = probe()
        self.assertEqual(sorted(p.points), list(range(1, 14)))
        self.assertIsNotNone(p.overlap_lock, "no lock lies under the bow's rim")


class Colouring(ScenarioTest):
    def test_a_touch_before_any_pot_does_nothing(self):
        pl = play(CHILD)
        first = [e for e in pl.run.of("log") if e["msg"].startswith("case:")][0]
        self.assertAt(first, pl.t0 + pl.touches[0])
        self.assertFalse([e for e in pl.run.of("effect", op="play", file="s171one.mp3")
                          if e["t"] < pl.t0 + pl.touches[0]])

    def test_each_touch_paints_its_part_after_the_flight(self):
        for fig in (CHILD, HEDGEHOG):
            pl = play(fig)
            r = pl.run
            cases = [e for e in r.of("log") if e["msg"].startswith("case:")]
            paints = r.of("effect", op="play", file="s171one.mp3")
            self.assertEqual(len(paints), len(plan()))
            for i, (tag, part, _) in enumerate(plan()):
                with self.subTest(figure=fig, colouring=i, part=part):
                    touch = pl.t0 + pl.touches[i]
                    self.assertAt(cases[i], touch)
                    self.assertEqual(cases[i]["msg"], "case:%d,r:%d,g:%d,b:%d" % (tag, *TINT[tag]))
                    self.assertAt(paints[i], touch + pl.flights[i])
                    word = [w for w in r.of("effect", op="play", file=f"pub{WORD[tag]}.mp3")
                            if w["t"] > touch]
                    self.assertAt(word[0], touch + pl.flights[i] + 0.3)
                    before, after = pl.dump(f"touched{i}"), pl.dump(f"landed{i}")
                    # Nothing else changed colour; this part took the tint on landing.
                    if i:
                        previous = pl.dump(f"landed{i - 1}")
                        self.assertEqual(
                            {n: t["color"] for n, t in twins(before).items()},
                            {n: t["color"] for n, t in twins(previous).items()})
                    landed = twins(after)[part]
                    self.assertEqual((tuple(landed["color"]), landed["visible"]), (TINT[tag], True))
                    self.assertEqual(tuple(hit_copies(after)[part]["color"]), TINT[tag])
                    changed = [n for n in twins(after) if twins(after)[n]["color"] != twins(before)[n]["color"]]
                    self.assertEqual(changed, [part])

    def test_tags_count_first_colourings_of_parts_1_to_10_only(self):
        pl = play(CHILD)
        expected = dict(HIT_TAGS)
        seen = set()
        for i, (_, part, _) in enumerate(plan()):
            with self.subTest(colouring=i, part=part):
                if part <= 10 and part not in seen:
                    seen.add(part)
                    expected[part] = HIT_TAGS[part] + 100
                tags = {n: c["tag"] for n, c in hit_copies(pl.dump(f"touched{i}")).items()}
                self.assertEqual(tags, expected)
        # The finale starts with the touch that colours the tenth counted part, not before.
        all_ = pl.run.of("effect", op="play", file="s171all.mp3")
        self.assertEqual(len(all_), 1)
        self.assertAt(all_[0], pl.t0 + pl.finish)
        self.assertEqual(counts()[-2:], [9, 10])

    def test_a_recoloured_part_keeps_its_copy_shown_beneath_the_picture(self):
        pl = play(CHILD)
        steps = [part for _, part, _ in plan()]
        first, again = steps.index(1), steps.index(1, 1)
        self.assertFalse(hit_copies(pl.dump(f"landed{first}"))[1]["visible"])
        copy = hit_copies(pl.dump(f"landed{again}"))[1]
        self.assertTrue(copy["visible"])
        self.assertLess(copy["z"], background(pl.dump(f"landed{again}"))["z"])
        # The clips are shown for their test and stay shown too.
        self.assertTrue(hit_copies(pl.dump("landed1"))[11]["visible"])

    def test_overlaps_go_to_the_lower_part_and_holes_fall_through(self):
        p = probe()
        lock, point = p.overlap_lock, p.overlap
        self.assertTrue(solid(12, p.boxes, *point, margin=2) and solid(lock, p.boxes, *point, margin=2))
        pl = play(CHILD)
        i = 3
        self.assertEqual(tuple(twins(pl.dump(f"landed{i}"))[lock]["color"]), TINT[417])
        self.assertEqual(tuple(twins(pl.dump(f"landed{i}"))[12]["color"]), GREEN)
        # Parts whose touch point lies in an earlier part's box, on a hole of it.
        through = [n for n in range(2, 14)
                   if any(inside(p.boxes[m], *p.points[n]) for m in range(1, n))]
        self.assertGreaterEqual(len(through), 5)

    def test_after_the_finale_starts_no_part_takes_paint(self):
        pl = play(CHILD)
        late = [e for e in pl.run.of("log") if e["msg"].startswith("case:")][len(plan())]
        self.assertAt(late, pl.t0 + pl.after)
        self.assertEqual(len(pl.run.of("effect", op="play", file="s171one.mp3")), len(plan()))
        self.assertEqual(tuple(twins(pl.dump("done"))[12]["color"]), GREEN)


class Finale(ScenarioTest):
    def check_sounds(self, pl, english):
        r, fig = pl.run, pl.fig
        suffix = "" if english else "_c"
        finish = pl.t0 + pl.finish
        rock = finish + ROCK_DELAY[fig]
        up = r.of("effect", op="play", file="s171up.mp3")
        first = r.of("effect", op="play", file=f"s171Myhairiscolorful{suffix}.mp3")
        second = r.of("effect", op="play", file=f"s171ilove{suffix}.mp3")
        self.assertEqual((len(up), len(first), len(second)), (1, 1, 1))
        self.assertAt(up[0], rock)
        self.assertAt(first[0], rock + ROCKING, frames=2)
        self.assertAt(second[0], first[0]["t"] + SECOND_SENTENCE[fig], frames=2)
        # The tenth part's own paint still lands after its flight, after the fanfare.
        last = r.of("effect", op="play", file="s171one.mp3")[-1]
        self.assertAt(last, finish + pl.flights[-1])
        self.assertGreater(last["t"], r.of("effect", op="play", file="s171all.mp3")[0]["t"])
        other = "_c" if english else ""
        self.assertFalse(r.of("effect", op="play", file=f"s171ilove{other}.mp3"))

    def check_pictures(self, pl, english):
        fig = pl.fig
        ch = "" if english else "_ch"
        touched = layer(pl.dump(f"touched{len(plan()) - 1}"))
        confetti = [n for n in touched["children"] if n["class"] == "ParticleSystem"]
        self.assertEqual([(c["x"], c["y"], c["z"], c["tag"]) for c in confetti], [(640, 768, 101, 999)])
        rising = layer(pl.dump("rising"))
        risen = layer(pl.dump("risen"))
        self.assertFalse([c for c in hit_copies(pl.dump("rising")).values() if c["visible"]])
        for tag in (1, 2, 3):
            node = by_tag(rising, tag, "Sprite") if tag != 3 else picture(pl.dump("rising"), "s171Bighead", 50)
            self.assertAlmostEqual(node["scaleX"], 0.85, delta=0.02)
            node = by_tag(risen, tag, "Sprite") if tag != 3 else picture(pl.dump("risen"), "s171Bighead", 50)
            self.assertEqual((node["x"], node["y"]), (627.5, 365))
            self.assertAlmostEqual(node["rotation"], -15 * (0.05 / 0.15), delta=2.0)
        first = layer(pl.dump("first"))
        at = (640, 384) if fig == CHILD else (327.5, 384)
        box = [c for c in first["children"] if c.get("frame") == "u16SenBox0002.png"][0]
        sentence = [c for c in first["children"] if c["z"] == 100 and c is not box][0]
        self.assertEqual((box["x"], box["y"], box["visible"]), at + (True,))
        self.assertEqual((sentence["frame"], sentence["x"], sentence["y"], sentence["visible"]),
                         (f"u16Sen0018{ch}.png",) + at + (True,))
        eye = picture(pl.dump("first"), "s171", 51)
        self.assertTrue(eye["visible"])
        face = by_tag(first, 2, "Sprite")
        if fig == CHILD:
            self.assertEqual(face["frame"], "s171Bighead00.png")
            mouth = by_tag(first, 4, "Sprite")
            self.assertTrue(mouth["visible"] and mouth["frame"].startswith("s171mouth"))
            self.assertNotEqual(mouth["frame"], "s171mouth0001.png")
        else:
            self.assertEqual(face["frame"], "s171Bighead2b.png")
            self.assertTrue(eye["frame"].startswith("s171Face"))
            head = picture(pl.dump("first"), "s171Bighead", 50)
            self.assertFalse(by_tag(head, 4)["visible"])
            self.assertFalse(by_tag(background(pl.dump("first")), 5)["visible"])
            leg = picture(pl.dump("first"), "s171Leg", 0)
            self.assertEqual((leg["visible"], leg["running"]), (True, 1))
            # Bouncing: the three pictures move off 0.7 together.
            scales = {(n["scaleX"], n["scaleY"]) for n in
                      (by_tag(first, 1, "Sprite"), face, head)}
            self.assertEqual(len(scales), 1)
            apple = [n for n in picture(pl.dump("apple"), "s171Bighead", 50)["children"]
                     if (n.get("frame") or "").startswith("s171Apple")][0]
            self.assertEqual((apple["x"], apple["y"], apple["frame"]), (467, 782, "s171Apple0004.png"))
        second = layer(pl.dump("second"))
        sentence = [c for c in second["children"] if c["z"] == 100 and c.get("frame") != "u16SenBox0002.png"][0]
        self.assertEqual((sentence["frame"], sentence["visible"]), (f"u16Sen0019{ch}.png", True))
        if fig == HEDGEHOG:
            self.assertEqual(picture(pl.dump("second"), "s171Leg", 0)["running"], 0)
        done = layer(pl.dump("done"))
        self.assertFalse([c for c in done["children"] if c["z"] == 100 and c["visible"]])
        self.assertFalse([c for c in done["children"] if c["class"] == "ParticleSystem"])

    def test_child_face_english(self):
        pl = play(CHILD)
        self.check_sounds(pl, True)
        self.check_pictures(pl, True)

    def test_child_face_chinese(self):
        pl = play(CHILD, "zh")
        self.check_sounds(pl, False)
        self.check_pictures(pl, False)

    def test_hedgehog_english(self):
        pl = play(HEDGEHOG)
        self.check_sounds(pl, True)
        self.check_pictures(pl, True)

    def test_the_whole_play_sounds_in_order(self):
        for fig, language in ((CHILD, "en"), (CHILD, "zh"), (HEDGEHOG, "en")):
            with self.subTest(figure=fig, language=language):
                pl = play(fig, language)
                c = "" if language == "en" else "_c"
                expected = []
                for tag, _, _ in plan():
                    word = f"pub{WORD[tag]}{c}.mp3"
                    expected += ["pubangel.mp3", word, "s171one.mp3", word]
                expected.insert(len(expected) - 2, "s171all.mp3")
                expected += ["s171up.mp3", f"s171Myhairiscolorful{c}.mp3", f"s171ilove{c}.mp3",
                             "pubhome.mp3"]
                played = [e["file"] for e in pl.run.of("effect", op="play") if e["t"] >= pl.t0]
                self.assertEqual(played, expected)
                self.assertEqual(pl.run.scenes()[-1], "ColorChooseGameLayer")


class Home(ScenarioTest):
    def test_home_button_and_back_key_return_to_the_chooser(self):
        p = probe()
        for how in (f"tap {p.home[0]} {p.home[1]}", "key back"):
            with self.subTest(how=how):
                r = p.first.go_on(f"{how}\nwait 0.5\n")
                self.assertWentHome(r, "HairstyleLayer")


if __name__ == "__main__":
    unittest.main()
