"""The grown-ups' pages: the gate, the corner's sound, language, play time and its rest
screen, the chart of what was played, clear-all, the picture show without pictures, more
apps and the exit question."""

import functools
import json
import os
import struct
import time
import unittest
import zlib

from grownups import (BACK_TO_GAME, MENU, PARENT_BUTTON, TABS, TV_BUTTON, asked, centre,
                      gate_answer, gate_of, open_gate, page_of, pages, tap, through_gate)
from scenario import Held, ScenarioTest, Session, by_tag, find, run, scratch_folder

CLOCK = 1700000000
GATE = MENU + f"tap {PARENT_BUTTON}\n"


def at_corner(*flags, writable=None):
    """A session at the corner, its gate answered right."""
    return through_gate(GATE, *flags, writable=writable)


def png(width, height, rgb):
    """A small opaque PNG."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    rows = b"".join(b"\0" + bytes(rgb) * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def settings(folder, **values):
    """Writes a settings store holding the values (ints and strings)."""
    entries = ""
    for key, value in values.items():
        kind = "integer" if isinstance(value, int) else "string"
        entries += f"\t<key>{key}</key>\n\t<{kind}>{value}</{kind}>\n"
    with open(os.path.join(folder, "settings.plist"), "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">\n<dict>\n'
                + entries + "</dict>\n</plist>\n")


def today():
    return time.strftime("%Y-%m-%d", time.localtime(CLOCK))


def record(folder, **fields):
    with open(os.path.join(folder, "playRecord.json"), "w") as f:
        json.dump(fields, f)


def read_record(folder):
    with open(os.path.join(folder, "playRecord.json")) as f:
        return json.load(f)


class Gate(ScenarioTest):
    def test_the_question_is_in_words_and_the_four_choices_in_digits(self):
        for lang, start in (("en", "Tap the number "), ("zh", "请点")):
            with self.subTest(lang=lang):
                r = run(GATE + "dump gate.json\n", "--lang", lang)
                question, choices = gate_of(r.dump("gate.json"))
                self.assertTrue(question["text"].startswith(start), question["text"])
                # No digit of the answer is written in the question.
                self.assertFalse(any(ch.isdigit() for ch in question["text"]))
                self.assertEqual(len(choices), 4)
                number = int([m for m in r.logs() if "gate asks for" in m][0].split()[-1])
                self.assertIn(number, choices)
                # The digits swapped are one of the other choices, so the look of the
                # digits alone does not tell the answer.
                self.assertIn(number % 10 * 10 + number // 10, choices)
                for node in choices.values():
                    self.assertGreaterEqual(node["box"][2], 150, "large enough for a finger")
                    self.assertEqual(node["color"], [255, 255, 255])
                frames = [n.get("frame", "") for n in find(question, lambda n: True)]
                suffix = "_ch.png" if lang == "zh" else ".png"
                self.assertIn("cw_gate_tap" + suffix, frames)
                self.assertIn(f"cw_n{number}" + suffix, frames)

    def test_the_seed_decides_the_question(self):
        asked = {gate_answer(GATE, ("--seed", str(seed)))[2] for seed in range(1, 7)}
        self.assertGreater(len(asked), 1)
        # Asked again, in a session of its own, the same seed asks the same question.
        session = Session("--seed", "3")
        again = open_gate(session, GATE)
        session.finish()
        self.assertEqual(again, gate_answer(GATE, ("--seed", "3")))

    def test_the_right_answer_opens_the_corner(self):
        r = at_corner().finish("dump corner.json\n")
        self.assertEqual(pages(r), [("gate", "open"), ("gate", "close"), ("corner", "open")])
        self.assertIsNotNone(page_of(r.dump("corner.json"), "GrownUpsCorner"))
        self.assertTrue(r.logged("corner: gate passed"))

    def test_a_wrong_answer_the_close_button_the_back_key_and_15_idle_seconds_shut_it(self):
        cases = {"wrong answer": None, "closed": "tap 1085 625\n",
                 "back key": "key back\n", "no touch for 15 s": "wait 15.1\n"}
        for why, step in cases.items():
            with self.subTest(why=why):
                session = Session()
                _, wrong, _ = open_gate(session, GATE)
                r = session.finish((step or tap(wrong)) + "wait 0.2\ndump after.json\n")
                self.assertEqual(pages(r), [("gate", "open"), ("gate", "close")])
                self.assertTrue(r.logged(f"corner: gate closed ({why})"))
                self.assertIsNone(page_of(r.dump("after.json"), "ParentalGate"))
                # The back key went to the gate, not to the menu's close-app question.
                self.assertEqual(r.of("host", method="sendMSG_ColoseAPPDialog"), [])

    def test_every_touch_restarts_the_idle_time(self):
        r = run(GATE + "wait 10\ntap 640 700\nwait 10\ndump still.json\nwait 5.2\n")
        self.assertIsNotNone(page_of(r.dump("still.json"), "ParentalGate"))
        close = r.of("page", name="gate", op="close")[0]["t"]
        last_touch = r.of("page", name="gate", op="open")[0]["t"] + 10
        self.assertAlmostEqual(close - last_touch, 15, delta=0.1)

    def test_the_game_under_the_gate_sees_no_touch_and_stands_still(self):
        # The menu's language button lies under the gate's dimmed ground.
        r = run(GATE + "dump before.json\ntap 98 89\nwait 2\ndump after.json\n")
        self.assertNotIn("language.mp3", r.effects())
        self.assertEqual(r.of("setting", key="gameLanguage"), [])
        menu = lambda d: [c for c in d["children"] if c["class"] == "MQMainLayer"][0]  # noqa
        biscuit = lambda d: find(menu(d), lambda n: n.get("frame") == "biscuitBigbutton.png")[0]  # noqa
        self.assertEqual(biscuit(r.dump("before.json"))["scaleX"],
                         biscuit(r.dump("after.json"))["scaleX"], "the breathing is paused")


class Sound(ScenarioTest):
    def test_the_sliders_and_the_mute_switch_reach_the_audio_and_are_kept(self):
        folder = scratch_folder()
        # Music slider to a quarter, effects slider to the far left, then mute and unmute.
        r = at_corner(writable=folder).finish(
            "drag 1020 480 630 480 0.3\ndrag 1020 320 400 320 0.3\n"
            "tap 840 150\ntap 840 150\ntap 840 150\n")
        music = [e["volume"] for e in r.of("music", op="volume")]
        effects = [e["volume"] for e in r.of("effect", op="volume")]
        self.assertEqual(music[-1], 0)  # muted at the end
        self.assertAlmostEqual(music[-2], 0.25, delta=0.01)
        self.assertEqual(effects[-1], 0)
        keys = {e["key"]: e["value"] for e in r.of("setting")}
        self.assertEqual(keys["parents.effectsVolume"], 0)
        self.assertAlmostEqual(keys["parents.musicVolume"], 25, delta=1)
        self.assertEqual(keys["parents.mute"], True)
        self.assertNotIn("musicVolume", keys)
        # A new start restores them before anything plays.
        again = run("wait 1\n", writable=folder)
        first_music = [e for e in again.events if e["ev"] == "music"][0]
        self.assertEqual((first_music["op"], first_music["volume"]), ("volume", 0))
        # Unmuted, the kept levels come back.
        back = at_corner(writable=folder).finish("tap 840 150\n")
        self.assertAlmostEqual(back.of("music", op="volume")[-1]["volume"], 0.25, delta=0.01)
        self.assertEqual(back.of("effect", op="volume")[-1]["volume"], 0)

    def test_a_fresh_start_sets_no_volume(self):
        r = run("wait 1\n")
        self.assertEqual(r.of("music", op="volume") + r.of("effect", op="volume"), [])


class Language(ScenarioTest):
    def test_the_switch_writes_the_menus_flag_and_rebuilds_the_menu(self):
        r = at_corner().finish(tap(TABS["language"]) + "tap 950 530\ndump zh.json\n"
                            + tap(BACK_TO_GAME) + "wait 0.5\ndump menu.json\n")
        self.assertEqual([(e["key"], e["value"]) for e in r.of("setting", key="gameLanguage")],
                         [("gameLanguage", 0)])
        self.assertTrue(r.of("flush"))
        frames = [n.get("frame") for n in find(r.dump("zh.json"), lambda n: True)]
        self.assertIn("cw_corner_title_ch.png", frames, "the corner speaks the new language")
        self.assertEqual(r.scenes(), ["MQMainLayer", "MQMainLayer"])
        caption = find(r.dump("menu.json"), lambda n: n.get("frame") == "Unitpage_China.png")[0]
        self.assertTrue(caption["visible"])


    # The tab's plates: the two sides (500, 501), then each side's languages in this order
    # (the first side's from 300, the second side's from 400).
    ORDER = ["en", "zh", "es", "fr", "de", "it", "pt-BR", "ru"]

    def language_tab(self, *flags, writable=None):
        """A session on the corner's language tab, and the tab's dump."""
        session = at_corner(*flags, writable=writable)
        session.send(tap(TABS["language"]))
        return session, session.dump("tab.json")

    def test_the_tab_shows_every_language_by_its_own_name_on_both_sides(self):
        for lang, suffix in (("en", ".png"), ("zh", "_ch.png")):
            with self.subTest(lang=lang):
                session, tab = self.language_tab("--lang", lang)
                session.finish()
                for base in (300, 400):
                    for i, code in enumerate(self.ORDER):
                        plate = by_tag(tab, base + i)
                        self.assertIsNotNone(plate, (base, code))
                        self.assertGreaterEqual(plate["box"][3], 60, "readable at a glance")
                frames = [n.get("frame") for n in find(tab, lambda n: True)]
                for code in self.ORDER:
                    self.assertEqual(frames.count(f"cw_lang_{code}{suffix}"),
                                     3 if code in ("en", "zh") else 2, code)
                # The default pair, and the side in use chosen.
                chosen = [150, 220, 150]
                self.assertEqual(
                    [by_tag(tab, t)["color"] == chosen for t in (300, 301, 400, 401)],
                    [True, False, False, True])
                self.assertEqual(by_tag(tab, 500)["color"] == chosen, lang == "en")

    def test_the_pair_fr_zh_is_heard_at_once_and_after_a_restart(self):
        folder = scratch_folder()
        session, tab = self.language_tab(writable=folder)
        french = centre(by_tag(tab, 300 + self.ORDER.index("fr"))["box"])
        r = session.finish(tap(french) + "dump chosen.json\n" + tap(BACK_TO_GAME) + "wait 1.5\n")
        self.assertTrue(r.logged("corner: languages set to fr,zh"))
        self.assertEqual(r.of("setting", key="gameLanguage"), [], "the side in use stays")
        chosen = r.dump("chosen.json")
        self.assertEqual(by_tag(chosen, 303)["color"], [150, 220, 150])
        self.assertEqual(by_tag(chosen, 300)["color"], [226, 226, 236])
        # The first side's toggle and both grids name French.
        frames = [n.get("frame") for n in find(chosen, lambda n: True)]
        self.assertEqual(frames.count("cw_lang_fr.png"), 3)
        self.assertEqual(r.scenes(), ["MQMainLayer", "MQMainLayer"])
        titles = [e for e in r.of("effect", op="play") if e["file"] == "unittitle.mp3"]
        self.assertEqual(titles[0].get("served"), None, "English before the choice")
        self.assertEqual(titles[-1].get("served"), "locale/fr/unittitle.mp3")
        again = run("wait 1.5\n", writable=folder)
        titles = [e for e in again.of("effect", op="play") if e["file"] == "unittitle.mp3"]
        self.assertEqual([e.get("served") for e in titles], ["locale/fr/unittitle.mp3"])
        # The second side still speaks Chinese.
        session, tab = self.language_tab(writable=folder)
        session.finish()
        self.assertEqual(by_tag(tab, 401)["color"], [150, 220, 150])

    def test_giving_a_side_the_other_sides_language_swaps_them(self):
        session, tab = self.language_tab()
        chinese_first = centre(by_tag(tab, 301)["box"])
        r = session.finish(tap(chinese_first) + "dump swapped.json\n")
        self.assertTrue(r.logged("corner: languages set to zh,en"))
        swapped = r.dump("swapped.json")
        self.assertEqual(
            [by_tag(swapped, t)["color"] == [150, 220, 150] for t in (300, 301, 400, 401)],
            [False, True, True, False])


class OtherLanguages(ScenarioTest):
    """The pages in the language of the side in use, whichever of the eight it is: every word
    picture is served from that language's files under the names the game always asks for."""
    # (flags, the language shown, the suffix of the frames the game asks for)
    CASES = [(("--languages", "de,ru", "--lang", "en"), "de", ".png"),
             (("--languages", "de,ru", "--lang", "zh"), "ru", "_ch.png"),
             (("--languages", "es,en", "--lang", "zh"), "en", "_ch.png"),
             (("--languages", "zh,fr", "--lang", "en"), "zh", ".png"),
             (("--languages", "it,pt-BR", "--lang", "zh"), "pt-BR", "_ch.png")]
    ASK = {"de": "Tippe auf die Zahl ", "ru": "Нажмите на число ", "en": "Tap the number ",
           "zh": "请点", "pt-BR": "Toque no número "}
    # A text of each tab, shown when it opens
    TAB_WORDS = {"sound": "music", "language": "language_hint", "time": "daily_limit",
                 "played": "chart_empty", "pictures": "pictures_kept", "privacy": "privacy_kept"}

    @staticmethod
    def served(r):
        """{frame name: file} of the pictures the overlay served."""
        out = {}
        for m in r.logs():
            if m.startswith('kiln: picture "cw_'):
                name, file = m.split('"')[1], m.split('"')[3]
                out[name] = file
        return out

    def assert_words_served(self, r, page, code, suffix):
        """Every word picture of `page` is the language's own (a served picture's frame is the
        file that serves it), asked for by the side's frame name."""
        frames = [n.get("frame", "") for n in find(page, lambda n: True)]
        words = [f for f in frames if "/corner/" in f]
        self.assertTrue(words)
        self.assertEqual([f for f in words if not f.startswith(f"locale/{code}/corner/cw_")], [])
        self.assertEqual([f for f in frames if f.startswith("cw_") and
                          not f.startswith("cw_lang_")], [], "a word not in the language")
        for name, file in self.served(r).items():
            self.assertTrue(name.endswith(suffix), name)
            self.assertEqual(file, f"locale/{code}/corner/{name[:-len(suffix)]}.png")

    @staticmethod
    @functools.cache
    def gate(flags):
        """The gate opened with `flags`, the game held open there: the corner's tabs go on
        from it."""
        return Held(GATE + "dump gate.json\n", *flags)

    def test_the_gate_asks_in_the_language_of_the_side_in_use(self):
        for flags, code, suffix in self.CASES:
            with self.subTest(flags=flags):
                r = self.gate(flags).run
                question, choices = gate_of(r.dump("gate.json"))
                number = int([m for m in r.logs() if "gate asks for" in m][0].split()[-1])
                self.assertIn(number, choices)
                self.assertTrue(question["text"].startswith(self.ASK[code]), question["text"])
                self.assertFalse(any(ch.isdigit() for ch in question["text"]))
                self.assertGreater(len(question["text"]), len(self.ASK[code]))
                page = page_of(r.dump("gate.json"), "ParentalGate")
                self.assert_words_served(r, page, code, suffix)
                self.assertIn(f"cw_n{number}{suffix}", self.served(r))
                self.assertIn(f"locale/{code}/corner/cw_n{number}.png",
                              [n.get("frame") for n in find(page, lambda n: True)])

    def test_every_tab_of_the_corner_speaks_it(self):
        for flags, code, suffix in self.CASES[:3]:
            with self.subTest(flags=flags):
                held = self.gate(flags)
                _, choices = gate_of(held.run.dump("gate.json"))
                script = tap(centre(choices[asked(held.run)]["box"]))
                for name, point in TABS.items():
                    script += tap(point) + f"dump {name}.json\n"
                r = held.go_on(script)
                for name in TABS:
                    corner = page_of(r.dump(f"{name}.json"), "GrownUpsCorner")
                    self.assert_words_served(r, corner, code, suffix)
                    frames = [n.get("frame") for n in find(corner, lambda n: True)]
                    self.assertIn(f"locale/{code}/corner/cw_{self.TAB_WORDS[name]}.png", frames)

    def test_the_picture_show_and_more_apps_speak_it(self):
        for flags, code, suffix in (self.CASES[1], self.CASES[3]):
            with self.subTest(flags=flags):
                r = run(MENU + f"tap {TV_BUTTON}\ndump empty.json\n", *flags)
                self.assert_words_served(r, page_of(r.dump("empty.json"), "PictureShow"), code,
                                         suffix)
                session = Session(*flags)
                session.send(MENU + "wait 1\n")
                icon = find(session.dump("board.json"),
                            lambda n: n.get("file") == "moreapp/more_icon_default.png")[0]
                right, _, _ = open_gate(session, tap(icon["hit"]))
                r = session.finish(tap(right) + "dump nothing.json\n")
                self.assert_words_served(r, page_of(r.dump("nothing.json"), "MoreAppsPage"),
                                         code, suffix)

    def test_the_rest_screen_and_the_exit_question_speak_it(self):
        flags, code, suffix = self.CASES[1]
        folder = scratch_folder()
        settings(folder, **{"parents.dailyLimit": 15})
        record(folder, day=today(), secondsToday=899.5, releasedToday=False)
        r = run(MENU + "tap 640 200\nwait 0.5\ndump rest.json\n", *flags, writable=folder)
        rest = page_of(r.dump("rest.json"), "RestPage")
        self.assertIsNotNone(rest)
        self.assert_words_served(r, rest, code, suffix)
        r = run(MENU + "key back\ndump exit.json\n", *flags, "--exit-dialog")
        question = page_of(r.dump("exit.json"), "ExitQuestion")
        self.assertIsNotNone(question)
        self.assert_words_served(r, question, code, suffix)


class PlayTime(ScenarioTest):
    def rest_folder(self, seconds, limit=15, released=False):
        folder = scratch_folder()
        settings(folder, **{"parents.dailyLimit": limit})
        record(folder, day=today(), secondsToday=seconds, releasedToday=released)
        return folder

    # The menu, then the chooser: a scene change.
    OPEN = MENU + "tap 640 200\nwait 0.5\n"

    def test_the_limit_brings_the_rest_screen_at_the_next_scene_change(self):
        r = run(self.OPEN + "dump rest.json\ntap 640 384\nwait 1\n",
                writable=self.rest_folder(899.5))
        self.assertEqual(pages(r), [("rest", "open")])
        self.assertEqual(r.scenes(), ["MQMainLayer", "ColorChooseGameLayer"], "no unit opened")
        self.assertEqual(r.of("music", op="play")[-1]["file"], "cornerRest.ogg")
        rest = page_of(r.dump("rest.json"), "RestPage")
        self.assertIn("cp_lion_sleep.png", [n.get("frame") for n in find(rest, lambda n: True)])

    def test_under_the_limit_no_limit_or_released_today_there_is_no_rest(self):
        for seconds, limit, released in ((880, 15, False), (5000, 0, False), (5000, 15, True)):
            with self.subTest(seconds=seconds, limit=limit, released=released):
                r = run(self.OPEN, writable=self.rest_folder(seconds, limit, released))
                self.assertEqual(pages(r), [])

    def test_a_record_of_another_day_starts_today_at_zero(self):
        folder = scratch_folder()
        settings(folder, **{"parents.dailyLimit": 15})
        record(folder, day="2001-01-01", secondsToday=5000)
        r = run(self.OPEN, writable=folder)
        self.assertEqual(pages(r), [])
        self.assertEqual(read_record(folder)["day"], today())
        self.assertLess(read_record(folder)["secondsToday"], 5)

    def test_a_grown_up_releases_it_through_the_gate(self):
        opening = self.OPEN + "tap 1120 70\n"
        # A wrong answer brings the rest back.
        session = Session(writable=self.rest_folder(899.5))
        _, wrong, _ = open_gate(session, opening)
        r = session.finish(tap(wrong))
        self.assertEqual(pages(r)[-1], ("rest", "open"))
        folder = self.rest_folder(899.5)
        r = through_gate(opening, writable=folder).finish(
            "dump corner.json\n" + tap(BACK_TO_GAME) + "tap 640 384\nwait 1\n")
        self.assertEqual(pages(r), [("rest", "open"), ("rest", "close"), ("gate", "open"),
                                    ("gate", "close"), ("corner", "open"), ("corner", "close")])
        self.assertIn("cw_played_today.png",
                      [n.get("frame") for n in find(r.dump("corner.json"), lambda n: True)])
        self.assertTrue(read_record(folder)["releasedToday"])
        self.assertEqual(r.scenes()[-1], "DrawcloudLayer", "the child plays on")
        self.assertEqual(r.of("music", op="play")[-2]["file"], "u16backmusic.ogg")

    def test_the_corner_sets_the_limit(self):
        folder = scratch_folder()
        r = at_corner(writable=folder).finish(tap(TABS["time"]) + "tap 910 300\ndump time.json\n")
        self.assertEqual(r.of("setting", key="parents.dailyLimit")[-1]["value"], 30)
        chosen = [n for n in find(r.dump("time.json"), lambda n: n.get("frame") == "cp_button.png")
                  if n["color"] == [150, 220, 150]]
        self.assertEqual(len(chosen), 1)
        self.assertAlmostEqual(centre(chosen[0]["box"])[0], 910, delta=2)


class Played(ScenarioTest):
    def test_opening_a_unit_is_counted_in_the_record(self):
        folder = scratch_folder()
        run(MENU + "tap 640 200\nwait 0.5\ntap 640 384\nwait 1\n", writable=folder)
        self.assertEqual(read_record(folder)["units"], {"DrawcloudLayer": {"opened": 1, "finished": 0}})

    def test_the_chart_draws_bars_in_proportion_with_labels_in_the_language(self):
        for lang, suffix in (("en", ".png"), ("zh", "_ch.png")):
            with self.subTest(lang=lang):
                folder = scratch_folder()
                record(folder, units={"DrawcloudLayer": {"opened": 4, "finished": 2},
                                      "DrinksLayer": {"opened": 1, "finished": 1},
                                      "NotAUnit": {"opened": 50}},
                       colours={"418": 6, "411": 3, "999": 40})
                r = at_corner("--lang", lang, writable=folder).finish(
                    tap(TABS["played"]) + "dump chart.json\n")
                page = page_of(r.dump("chart.json"), "GrownUpsCorner")
                height = lambda tag: by_tag(page, tag)["box"][3]  # noqa: E731
                self.assertAlmostEqual(height(1000), 170, delta=1)  # rain clouds, opened: the most
                self.assertAlmostEqual(height(2000), 85, delta=1)
                self.assertAlmostEqual(height(1006), 42.5, delta=1)  # drinks
                self.assertLessEqual(height(1001), 1)
                self.assertAlmostEqual(height(3418), 140, delta=1)
                self.assertAlmostEqual(height(3411), 70, delta=1)
                self.assertNotEqual(by_tag(page, 3418)["color"], by_tag(page, 3411)["color"])
                frames = [n.get("frame") for n in find(page, lambda n: True)]
                self.assertIn("cw_unit14" + suffix, frames)
                self.assertIn("cw_chart_colours" + suffix, frames)
                numbers = [n["text"] for n in find(page, lambda n: n["class"] == "CornerCaption")]
                self.assertIn("4", numbers)
                self.assertNotIn("50", numbers)
                self.assertNotIn("40", numbers)

    def test_a_broken_record_counts_as_empty_with_one_log_line(self):
        for content in ("{not json", "[1, 2]", '{"units": 7}', "x" * 70000):
            with self.subTest(content=content[:12]):
                folder = scratch_folder()
                with open(os.path.join(folder, "playRecord.json"), "w") as f:
                    f.write(content)
                r = at_corner(writable=folder).finish(tap(TABS["played"]) + "dump chart.json\n")
                broken = [m for m in r.logs() if "play record" in m and "broken" in m]
                self.assertEqual(len(broken), 1)
                frames = [n.get("frame") for n in find(r.dump("chart.json"), lambda n: True)]
                self.assertIn("cw_chart_empty.png", frames)
                self.assertEqual(read_record(folder)["units"], {})


class ClearAll(ScenarioTest):
    def test_clear_everything_asks_first_then_removes_all_that_is_kept(self):
        folder = scratch_folder()
        settings(folder, **{"parents.musicVolume": 40, "moreAppsUrl": "https://example.org/"})
        record(folder, units={"DrinksLayer": {"opened": 3, "finished": 1}})
        os.makedirs(os.path.join(folder, "pictures"))
        with open(os.path.join(folder, "pictures", "picture-000001.png"), "wb") as f:
            f.write(png(8, 8, (200, 10, 10)))
        os.makedirs(os.path.join(folder, "imageCache"))
        with open(os.path.join(folder, "imageCache", "0123abcd.png"), "wb") as f:
            f.write(png(4, 4, (1, 2, 3)))
        with open(os.path.join(folder, "analytics.log"), "w") as f:
            f.write("1\t1\tMQMainLayer\n")
        opening = tap(TABS["privacy"]) + "tap 800 150\n"
        # Cancel keeps everything.
        r = at_corner(writable=folder).finish(opening + "tap 810 300\n")
        self.assertTrue(os.path.exists(os.path.join(folder, "pictures", "picture-000001.png")))
        self.assertEqual(read_record(folder)["units"]["DrinksLayer"]["opened"], 3)
        r = at_corner(writable=folder).finish(
            opening + "dump confirm.json\ntap 470 300\ndump done.json\n")
        self.assertEqual(os.listdir(os.path.join(folder, "pictures")), [])
        self.assertEqual(os.listdir(os.path.join(folder, "imageCache")), [])
        with open(os.path.join(folder, "analytics.log")) as f:
            self.assertNotIn("1\t1\tMQMainLayer\n", f.read(), "only what came after")
        self.assertFalse(os.path.exists(os.path.join(folder, "playRecord.json")))
        with open(os.path.join(folder, "settings.plist")) as f:
            kept = f.read()
        self.assertNotIn("musicVolume", kept)
        self.assertNotIn("moreAppsUrl", kept)
        self.assertEqual(r.of("music", op="volume")[-1]["volume"], 1)
        frames = [n.get("frame") for n in find(r.dump("done.json"), lambda n: True)]
        self.assertIn("cw_cleared.png", frames)
        confirm = [n.get("frame") for n in find(r.dump("confirm.json"), lambda n: True)]
        self.assertIn("cw_confirm_clear.png", confirm)


class MoreApps(ScenarioTest):
    BOARD = MENU + "wait 1\n"

    def board_gate(self, *flags):
        """A session that has tapped the more-apps board's icon, where the menu shows it, and
        read the gate that opened: (the session, the right choice's point, a wrong one's)."""
        session = Session(*flags)
        session.send(self.BOARD)
        icon = find(session.dump("board.json"),
                    lambda n: n.get("file") == "moreapp/more_icon_default.png")
        right, wrong, _ = open_gate(session, "tap %.1f %.1f\n" % tuple(icon[0]["hit"]))
        return session, right, wrong

    def test_with_an_address_the_browser_opens_after_the_gate(self):
        url = "https://example.org/more-apps?from=fennerwick"
        session, right, _ = self.board_gate("--more-apps-url", url)
        r = session.finish(tap(right) + "wait 0.2\n")
        self.assertTrue(r.logged(f"corner: opening the more-apps page {url}"))
        self.assertTrue(r.logged(f"desktop host: headless, no browser is started for {url}"))
        self.assertEqual(pages(r), [("gate", "open"), ("gate", "close")])

    def test_without_a_usable_address_there_is_nothing_to_show(self):
        for url in (None, "file:///etc/passwd", "javascript:alert(1)", "https://", "http://a b",
                    "--help"):
            with self.subTest(url=url):
                flags = ("--more-apps-url", url) if url else ()
                session, right, _ = self.board_gate(*flags)
                r = session.finish(tap(right) + "dump nothing.json\ntap 640 250\n")
                self.assertEqual(pages(r)[-2:], [("moreApps", "open"), ("moreApps", "close")])
                self.assertFalse([m for m in r.logs() if "browser" in m and "no browser" in m])
                page = page_of(r.dump("nothing.json"), "MoreAppsPage")
                self.assertIn("cw_more_nothing.png",
                              [n.get("frame") for n in find(page, lambda n: True)])

    def test_a_wrong_answer_opens_nothing(self):
        url = "https://example.org/"
        session, _, wrong = self.board_gate("--more-apps-url", url)
        r = session.finish(tap(wrong) + "wait 0.2\n")
        self.assertEqual(pages(r), [("gate", "open"), ("gate", "close")])
        self.assertFalse([m for m in r.logs() if "opening the more-apps page" in m])


class ExitQuestion(ScenarioTest):
    def test_the_question_is_in_the_games_language_and_no_goes_on(self):
        for lang, suffix in (("en", ".png"), ("zh", "_ch.png")):
            with self.subTest(lang=lang):
                r = run(MENU + "key back\ndump exit.json\ntap 820 290\nwait 0.5\ntap 640 200\n"
                        "wait 0.5\n", "--lang", lang, "--exit-dialog")
                page = page_of(r.dump("exit.json"), "ExitQuestion")
                frames = [n.get("frame") for n in find(page, lambda n: True)]
                self.assertIn("cw_exit_question" + suffix, frames)
                self.assertEqual(pages(r), [("exit", "open"), ("exit", "close")])
                self.assertEqual(r.of("engine", op="end"), [])
                self.assertEqual(r.scenes(), ["MQMainLayer", "ColorChooseGameLayer"])

    def test_yes_ends_the_game(self):
        r = run(MENU + "key back\ntap 460 290\nwait 1\n", "--exit-dialog")
        self.assertEqual(len(r.of("engine", op="end")), 1)
        self.assertEqual([e["op"] for e in r.of("page", name="exit")], ["open", "close"])

    def test_without_the_flag_the_script_answers_as_before(self):
        r = run(MENU + "key back\nwait 0.2\n")
        self.assertEqual(pages(r), [])
        self.assertTrue(r.logged(
            "desktop host: close-app confirmation shown; waiting for the script's answer"))


if __name__ == "__main__":
    unittest.main()
