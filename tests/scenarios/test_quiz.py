"""The word quiz: opened from the main menu's star, twelve questions answered right and wrong,
the win screen by stars, continue through the loader, the back key, the answer timer, the
sound button, and the host's requests through the quiz-level loader.

A game is played step by step in one run: each step reads a dump of the quiz as it is now to
find the signs, then sends its taps while the game waits for them.
"""

import unittest

from scenario import ScenarioTest, Session, by_tag, find, run

STAR = "1150 120"
SIGN_FRAME = "i13_paizi_0000.png"
SOUND_BUTTON = "50 620"
CONTINUE = "500 120"
MODEL = "DuzedaRevi2/res/game_model/Zoz_UdOr/audio/"
UNIT = "DuzedaRevi2/res/pub_element/L1U2/"
UP, DOWN, BROKEN, NO = (MODEL + n for n in ("h12_up.mp3", "h12_down.mp3", "h12_broken.mp3",
                                            "h37no.mp3"))
MUSIC = MODEL + "h12_bg.mp3"
WIN_SOUND = "winGame/winVoid.mp3"
FRAME = 1 / 60

# Slot centres of a 1280 x 768 window and the z-order of their row.
SLOTS = [(156.4, 384, 1), (156.4, 115.2, 5), (394.7, 257.3, 3), (640, 384, 1), (640, 115.2, 5),
         (885.3, 257.3, 3), (1137.8, 384, 1), (1137.8, 115.2, 5)]
TOP_SLOTS = {0, 3, 6}

# After a tap, how long until the next answer can be given.
AFTER_RIGHT = 3.6        # 0.5 + 1.5 to the next question, then 1.5 until touch opens
AFTER_WRONG_TOP = 2.6    # the sign sinks (1 + 0.5), the word again, 1 s
AFTER_WRONG_MOVED = 2.6  # all sink (1), new slots (1), rise and open (0.5)
AFTER_SKIP = 4.1         # 2.5 to the next question, then 1.5


def quiz_layer(dump):
    layers = [c for c in dump["children"] if c["class"] == "MQM_ZozUdOr"]
    return layers[0] if layers else None


def signs(layer):
    return [c for c in layer["children"] if c.get("frame") == SIGN_FRAME and c["visible"]]


def is_right(sign):
    return any(c["tag"] == 1 for c in sign["children"])


def upper_half(sign):
    x, y, w, h = sign["box"]
    return f"{x + w / 2:.1f} {y + h * 0.75:.1f}"


def lower_half(sign):
    x, y, w, h = sign["box"]
    return f"{x + w / 2:.1f} {y + h * 0.25:.1f}"


def slot_of(sign):
    for i, (x, y, z) in enumerate(SLOTS):
        if abs(sign["x"] - x) < 0.5 and abs(sign["y"] - y) < 0.5:
            return i
    return None


class Quiz:
    """A quiz opened from the star, played one step at a time in one run."""

    def __init__(self, *flags):
        self.session = Session(*flags)
        # the quiz enters at about 1.53 s; its first question opens to touch 1.5 s later
        self.session.send(f"wait 1.5\ntap {STAR}\nwait 1.6\n")
        self.looks = 0
        self.questions = []  # per question: the signs seen when it was first asked

    def look(self):
        self.looks += 1
        return quiz_layer(self.session.dump(f"look{self.looks}.json"))

    def add(self, text):
        self.session.send(text)

    def answer(self, plan):
        """Answers one question: plan is a list of "right" and "wrong" taps."""
        seen = None
        for k, tap in enumerate(plan):
            layer = self.look()
            now = signs(layer)
            if seen is None:
                seen = now
                self.questions.append(now)
            stage_top = len(self.questions) <= 4
            if tap == "right":
                target = [s for s in now if is_right(s)][0]
                self.add(f"tap {upper_half(target)}\nwait {AFTER_RIGHT}\n")
            else:
                target = [s for s in now if not is_right(s) and slot_of(s) is not None][0]
                last = k == len(plan) - 1 and len([t for t in plan if t == "wrong"]) == 2
                wait = AFTER_SKIP if last else (AFTER_WRONG_TOP if stage_top else AFTER_WRONG_MOVED)
                self.add(f"tap {upper_half(target)}\nwait {wait}\n")

    def finish(self, tail=""):
        return self.session.finish(tail)


class FullGame(ScenarioTest):
    # Q3 and Q7 are skipped with two wrong taps, Q2, Q6 and Q10 answered right after one.
    PLAN = [["right"], ["wrong", "right"], ["wrong", "wrong"], ["right"],
            ["right"], ["wrong", "right"], ["wrong", "wrong"], ["right"],
            ["right"], ["wrong", "right"], ["right"], ["right"]]
    STARRED = [1, 2, 4, 5, 6, 8, 9, 10, 11, 12]

    @classmethod
    def setUpClass(cls):
        cls.quiz = Quiz()
        for plan in cls.PLAN:
            cls.quiz.answer(plan)
        cls.r = cls.quiz.finish(f"wait 0.5\ndump win.json\ntap {CONTINUE}\nwait 0.3\n"
                                "dump fading.json\nwait 1.0\ndump loader.json\nwait 1.5\n"
                                "dump again.json\n")

    def test_the_star_opens_the_quiz_with_its_music(self):
        self.assertEqual(self.r.scenes()[:2], ["MQMainLayer", "MQM_ZozUdOr"])
        plays = self.r.of("music", op="play")
        self.assertEqual(plays[-1]["file"], MUSIC)
        self.assertTrue(plays[-1]["loop"])

    def test_the_first_four_questions_fill_the_top_row(self):
        for q in self.quiz.questions[:4]:
            self.assertEqual(len(q), 3)
            self.assertEqual({slot_of(s) for s in q}, TOP_SLOTS)
            self.assertEqual({s["z"] for s in q}, {1})
            self.assertEqual(sum(is_right(s) for s in q), 1)

    def test_questions_five_to_eight_stand_three_signs_at_random_slots(self):
        slots_used = set()
        for q in self.quiz.questions[4:8]:
            slots = [slot_of(s) for s in q]
            self.assertEqual(len(q), 3)
            self.assertNotIn(None, slots)
            self.assertEqual(len(set(slots)), 3)
            self.assertEqual([s["z"] for s in q], [SLOTS[i][2] for i in slots])
            slots_used |= set(slots)
        self.assertTrue(slots_used - TOP_SLOTS, "random slots never left the top row")

    def test_questions_nine_to_twelve_stand_five_different_words_at_five_slots(self):
        for q in self.quiz.questions[8:]:
            slots = [slot_of(s) for s in q]
            self.assertEqual(len(q), 5)
            self.assertEqual(len(set(slots)), 5)
            self.assertNotIn(None, slots)
            self.assertEqual(len({s["tag"] for s in q}), 5)  # the tag is the word's index
            self.assertEqual(sum(is_right(s) for s in q), 1)

    def test_gold_stars_cover_the_questions_answered_right(self):
        layer = quiz_layer(self.r.dump("win.json"))
        gold = by_tag(layer, 10011)
        grey = by_tag(layer, 10010)
        self.assertEqual(len(grey["children"]), 12)
        xs = sorted(round(s["x"]) for s in gold["children"])
        self.assertEqual(xs, [255 + 70 * (q - 1) for q in self.STARRED])
        self.assertTrue(all(abs(s["y"] - 704) < 0.01 and abs(s["scaleX"] - 0.7) < 1e-6
                            for s in gold["children"]))

    def test_each_right_tap_breaks_the_sign_praises_the_word_and_sinks_the_others(self):
        plays = self.r.of("effect", op="play")
        breaks = [i for i, e in enumerate(plays) if e["file"] == BROKEN]
        self.assertEqual(len(breaks), len(self.STARRED))
        for i in breaks:
            praise = plays[i + 1]
            self.assertTrue(praise["file"].startswith(UNIT + "audio/"), praise)
            self.assertTrue(praise["file"].endswith("_yes.mp3"), praise)
            self.assertAlmostEqual(praise["t"], plays[i]["t"], delta=1e-6)
            down = plays[i + 2]
            self.assertEqual(down["file"], DOWN)
            self.assertAt(down, plays[i]["t"] + 0.5)

    def test_the_sounds_of_the_first_four_questions_come_in_order(self):
        def label(f):
            names = {UP: "up", DOWN: "down", BROKEN: "broken", NO: "no"}
            if f in names:
                return names[f]
            if f.startswith(UNIT):
                return "praise" if f.endswith("_yes.mp3") else "word"
            return None
        plays = [(label(e["file"]), e["file"]) for e in self.r.of("effect", op="play")]
        plays = [p for p in plays if p[0]]
        expected = ["up", "word", "broken", "praise", "down",               # right
                    "up", "word", "no", "word", "broken", "praise", "down",  # wrong, right
                    "up", "word", "no", "word", "no",                        # wrong twice
                    "up", "word", "broken", "praise", "down"]                # right
        self.assertEqual([p[0] for p in plays[:len(expected)]], expected)
        # within a question the praise names the word that was asked
        asked = None
        for kind, f in plays[:len(expected)]:
            if kind == "word":
                asked = f
            if kind == "praise":
                self.assertEqual(f, asked[:-len(".mp3")] + "_yes.mp3")

    def test_every_wrong_tap_says_no_and_every_question_rises_once(self):
        win_at = self.r.of("effect", op="play", file=WIN_SOUND)[0]["t"]
        wrong_taps = sum(p.count("wrong") for p in self.PLAN)
        self.assertEqual(self.r.effects().count(NO), wrong_taps)
        ups = [e for e in self.r.of("effect", op="play") if e["file"] == UP and e["t"] < win_at]
        self.assertEqual(len(ups), 12)

    def test_the_win_screen_shows_the_happy_face_for_three_or_more_stars(self):
        layer = quiz_layer(self.r.dump("win.json"))
        win = [c for c in layer["children"] if c["class"] == "WinLayer"][0]
        self.assertEqual(win["z"], 300)
        self.assertEqual(by_tag(win, 1001)["file"], "winGame/guang.png")
        self.assertEqual(by_tag(win, 1001)["running"], 1)
        self.assertEqual(by_tag(win, 1002)["file"], "winGame/finish.png")
        face = by_tag(win, 1003)
        self.assertEqual((face["file"], face["x"], face["y"]), ("winGame/lian2.png", 636, 506))
        self.assertIsNone(by_tag(win, 1004))
        menu = by_tag(win, 1007)
        self.assertEqual((menu["x"], menu["y"]), (500, 120))
        self.assertEqual(by_tag(menu, 1, "MenuItem")["class"], "MenuItem")
        self.assertIn(WIN_SOUND, self.r.effects())
        stop_all = self.r.of("effect", op="stopAll")
        win_play = self.r.of("effect", op="play", file=WIN_SOUND)[0]
        self.assertLessEqual(stop_all[0]["t"], win_play["t"])

    def test_continue_fades_to_the_loader_and_a_fresh_quiz(self):
        scenes = self.r.of("scene")
        self.assertEqual([s["layer"] for s in scenes[-2:]], ["MQLoadLevelLayer", "MQM_ZozUdOr"])
        loader, fresh = scenes[-2:]
        self.assertAlmostEqual(fresh["t"] - loader["t"], 1.0, delta=3 * FRAME)
        loading = self.r.dump("loader.json")
        layer = [c for c in loading["children"] if c["class"] == "MQLoadLevelLayer"][0]
        self.assertEqual(layer["children"], [])
        again = quiz_layer(self.r.dump("again.json"))
        self.assertEqual(len(by_tag(again, 10011)["children"]), 0)
        self.assertIsNone(next((c for c in again["children"] if c["class"] == "WinLayer"), None))


class Stars(ScenarioTest):
    """The win screen's pictures by the number of stars."""

    def win_layer(self, plan):
        quiz = Quiz()
        for p in plan:
            quiz.answer(p)
        r = quiz.finish("wait 0.5\ndump win.json\n")
        layer = quiz_layer(r.dump("win.json"))
        return r, layer, [c for c in layer["children"] if c["class"] == "WinLayer"][0]

    def test_twelve_skipped_questions_end_with_no_star_and_the_keep_trying_pictures(self):
        r, layer, win = self.win_layer([["wrong", "wrong"]] * 12)
        self.assertEqual(by_tag(layer, 10011)["children"], [])
        self.assertEqual(r.effects().count(BROKEN), 0)
        face, words = by_tag(win, 1003), by_tag(win, 1004)
        self.assertEqual((face["file"], face["x"], face["y"]), ("winGame/lian1.png", 640, 600))
        self.assertEqual((words["file"], words["x"], words["y"]), ("winGame/nuli.png", 645, 235))
        self.assertEqual(by_tag(win, 1002)["file"], "winGame/finish.png")

    def test_one_star_shows_the_finish_picture_alone(self):
        r, layer, win = self.win_layer([["right"]] + [["wrong", "wrong"]] * 11)
        self.assertEqual(len(by_tag(layer, 10011)["children"]), 1)
        self.assertEqual(by_tag(win, 1002)["file"], "winGame/finish.png")
        self.assertIsNone(by_tag(win, 1003))
        self.assertIsNone(by_tag(win, 1004))
        self.assertIsNotNone(by_tag(win, 1007))


class OneQuestion(ScenarioTest):
    """Taps within the first question."""

    def test_the_lower_half_of_a_sign_is_no_answer(self):
        quiz = Quiz()
        right = [s for s in quiz.look()["children"] if s.get("frame") == SIGN_FRAME and is_right(s)][0]
        r = quiz.finish(f"tap {lower_half(right)}\nwait 0.5\ntap {upper_half(right)}\nwait 0.2\n")
        effects = r.effects()
        self.assertEqual(effects.count(BROKEN), 1)
        broken = r.of("effect", op="play", file=BROKEN)[0]
        taps_at = 1.5 + 1.6 + 2 * FRAME  # after the star tap, the wait, the first tap
        self.assertGreater(broken["t"], taps_at + 0.4)

    def test_a_wrong_tap_rocks_the_cross_over_the_sign_and_sinks_only_that_sign(self):
        quiz = Quiz()
        layer = quiz.look()
        wrong = [s for s in signs(layer) if not is_right(s)][0]
        r = quiz.finish(f"tap {upper_half(wrong)}\nwait 0.1\ndump cross.json\nwait 1.2\n"
                        "dump done.json\nwait 1.5\ndump sunk.json\n")
        cross_layer = quiz_layer(r.dump("cross.json"))
        cross = [c for c in cross_layer["children"] if c.get("file", "").endswith("i8_chazi.png")][0]
        self.assertTrue(cross["visible"])
        self.assertEqual(cross["z"], 10)
        self.assertAlmostEqual(cross["scaleX"], 0.5)
        self.assertAlmostEqual(cross["x"], wrong["x"], places=3)
        self.assertAlmostEqual(cross["y"], wrong["y"] + 420 * 0.25, places=3)
        self.assertGreater(cross["rotation"], 0)  # turning towards 20 degrees
        done = quiz_layer(r.dump("done.json"))
        gone = [c for c in done["children"] if c.get("file", "").endswith("i8_chazi.png")][0]
        self.assertFalse(gone["visible"])
        sunk = {s["x"]: s["y"] for s in quiz_layer(r.dump("sunk.json"))["children"]
                if s.get("frame") == SIGN_FRAME}
        before = {s["x"]: s["y"] for s in signs(layer)}
        for x, y in before.items():
            self.assertAlmostEqual(sunk[x], y - 420 if x == wrong["x"] else y, places=3)
        self.assertEqual(r.effects().count(NO), 1)
        # the word is spoken again once the sign is down, 1.5 s after the tap
        word = [e for e in r.of("effect", op="play") if e["file"].startswith(UNIT)]
        self.assertEqual(len(word), 2)

    def test_the_sound_button_replays_at_most_once_per_half_second_and_not_while_closed(self):
        quiz = Quiz()
        right = [s for s in signs(quiz.look()) if is_right(s)][0]
        r = quiz.finish(f"tap {SOUND_BUTTON}\ntap {SOUND_BUTTON}\nwait 0.6\ntap {SOUND_BUTTON}\n"
                        f"wait 0.6\ntap {upper_half(right)}\ntap {SOUND_BUTTON}\nwait 0.3\n")
        words = [e for e in r.of("effect", op="play") if e["file"].startswith(UNIT)
                 and not e["file"].endswith("_yes.mp3")]
        # the question itself, then two replays; the tap after the answer replays nothing
        self.assertEqual(len(words), 3)
        self.assertEqual(len({w["file"] for w in words}), 1)
        self.assertGreater(words[2]["t"] - words[1]["t"], 0.5)


class AnswerTimer(ScenarioTest):
    def test_eight_seconds_without_an_answer_reshuffle_the_signs_and_ask_again(self):
        quiz = Quiz()
        for _ in range(4):
            quiz.answer(["right"])
        before = signs(quiz.look())
        r = quiz.finish("wait 20\ndump later.json\n")
        ups = [e for e in r.of("effect", op="play") if e["file"] == UP]
        risen = ups[4]["t"] + 0.5  # the fifth question's signs are up: the timer starts
        downs = [e for e in r.of("effect", op="play") if e["file"] == DOWN and e["t"] > risen]
        self.assertGreaterEqual(len(downs), 2)
        self.assertAt(downs[0], risen + 8 + 1, frames=2)
        # the reshuffle takes 2.5 s and the timer starts again from 8 s when the word is up
        self.assertAt(downs[1], downs[0]["t"] + 1.5 + 8 + 1, frames=2)
        words = [e for e in r.of("effect", op="play") if e["file"].startswith(UNIT)
                 and e["t"] > risen]
        self.assertAt(words[0], downs[0]["t"] + 1.5, frames=2)
        self.assertEqual(len(ups), 5, "a reshuffle rises without the rising sound")
        later = signs(quiz_layer(r.dump("later.json")))
        self.assertEqual(sorted(s["tag"] for s in later), sorted(s["tag"] for s in before))
        self.assertTrue(all(slot_of(s) is not None for s in later))


class Leaving(ScenarioTest):
    def test_the_back_key_returns_to_the_main_menu(self):
        r = run(f"wait 1.5\ntap {STAR}\nwait 2\nkey back\nwait 0.5\n")
        self.assertEqual(r.scenes(), ["MQMainLayer", "MQM_ZozUdOr", "MQMainLayer"])
        self.assertEqual(len(r.logged("isBack ========== true")), 1)
        self.assertEqual(len(r.of("effect", op="stopAll")), 1)

    def test_the_back_button_clicks_then_behaves_like_the_back_key(self):
        r = run(f"wait 1.5\ntap {STAR}\nwait 2\ntap 60 720\nwait 0.5\n")
        self.assertEqual(r.scenes(), ["MQMainLayer", "MQM_ZozUdOr", "MQMainLayer"])
        click = r.of("effect", op="play", file="DuzedaRevi2/res/Publicaudio/pubBtnClickaudio.mp3")
        self.assertEqual(len(click), 1)


class HostRequests(ScenarioTest):
    def test_to_star_game_fades_to_the_loader_and_opens_the_quiz_1_5_s_later(self):
        r = run("wait 1\nhost toStarGame\nwait 3\n")
        scenes = r.of("scene")
        self.assertEqual([s["layer"] for s in scenes], ["MQMainLayer", "MQLoadLevelLayer",
                                                        "MQM_ZozUdOr"])
        self.assertAlmostEqual(scenes[2]["t"] - scenes[1]["t"], 1.0, delta=3 * FRAME)

    def test_unit_requests_open_their_units_0_01_s_after_the_loader(self):
        units = {83: "MQChristmasTreeLayer", 84: "MQFWWuffleLayer", 85: "DrinksLayer"}
        for request, unit in units.items():
            with self.subTest(request=request):
                r = run(f"wait 1\nhost openLevel {request}\nwait 0.5\n", allow_errors=True)
                scenes = r.of("scene")
                self.assertEqual(scenes[1]["layer"], "MQLoadLevelLayer")
                self.assertLessEqual(scenes[2]["t"] - scenes[1]["t"], 3 * FRAME)
                fallback = f"scene {unit} is not available yet: opening the main menu"
                if scenes[2]["layer"] == "MQMainLayer":
                    self.assertEqual(len(r.logged(fallback)), 1)
                else:
                    self.assertEqual(scenes[2]["layer"], unit)


if __name__ == "__main__":
    unittest.main()
