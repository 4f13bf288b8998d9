"""The two sides of the language button standing for other languages (--languages FIRST,SECOND):
what the child hears and sees comes from that language's files, the other side stays as it
is, a missing file falls back to the name asked for, and the default pair changes nothing."""

import functools
import os
import unittest

from coloring import WORD
from scenario import ScenarioTest, by_tag, run, scratch_folder, RESOURCES
from test_butterfly import Play
from test_menu import LANGUAGE, menu_layer

OVERLAY_LOG = ("is served by", "has no file of its own", "is missing its file", "locale map")


# The pictures a pair's map serves on both sides: the language button and the menu's caption.
PAIR_PICTURES = ("Button_ChinaEng1.png", "Button_ChinaEng2.png", "Unitpage_China.png")


def is_pair_line(msg):
    return any(msg.startswith(f'kiln: picture "{name}" is served by "locale/')
               for name in PAIR_PICTURES)


def overlay_lines(r):
    """The overlay's log lines but those of the pair's pictures."""
    return [m for m in r.logs() if any(k in m for k in OVERLAY_LOG) and not is_pair_line(m)]


def without_pair_lines(events):
    return [e for e in events if not (e["ev"] == "log" and is_pair_line(e["msg"]))]


@functools.cache
def play(*flags):
    return Play(*flags)


def plays(r, name):
    return [e for e in r.of("effect", op="play") if e["file"] == name]


class French(ScenarioTest):
    """fr,zh: the first side speaks and shows French, the second side Chinese as today."""

    def test_the_title_a_pot_word_and_the_butterfly_sentences_are_french(self):
        r = play("--languages", "fr,zh").run
        cases = [
            ("unittitle.mp3", "locale/fr/unittitle.mp3"),  # the menu's title
            ("pubred.mp3", "locale/fr/pubred.mp3"),  # the first pot picked
            ("s173Butterflyiscolorful.mp3", "locale/fr/s173Butterflyiscolorful.mp3"),
            ("s173ilove.mp3", "locale/fr/s173ilove.mp3"),
        ]
        for asked, served in cases:
            with self.subTest(asked):
                heard = plays(r, asked)
                self.assertTrue(heard, asked)
                self.assertEqual({e.get("served") for e in heard}, {served})
                self.assertTrue(os.path.getsize(os.path.join(RESOURCES, served)) > 0)
        # Sounds that do not depend on the language are played as they are.
        self.assertFalse([e for e in plays(r, "s173one.mp3") if "served" in e])

    def test_the_finale_shows_the_french_sentence_pictures(self):
        pl = play("--languages", "fr,zh")
        for offset, name in ((3.2, "u16Sen0004.png"), (5.5, "u16Sen0017.png")):
            with self.subTest(offset=offset):
                d = pl.finale(offset)
                box = [n for n in d["children"] if n.get("frame") == "u16SenBox0002.png"]
                box = box or [n for c in d["children"] for n in c.get("children", [])
                              if n.get("frame") == "u16SenBox0002.png"]
                sentence = by_tag(box[0], 122)
                self.assertEqual(sentence["frame"], "locale/fr/" + name)
                self.assertEqual(sentence["size"], [480, 180])
                self.assertIn(f'kiln: picture "{name}" is served by "locale/fr/{name}"',
                              pl.run.logs())

    def test_the_chinese_side_is_as_today(self):
        today = play("--lang", "zh").run
        paired = play("--languages", "fr,zh", "--lang", "zh").run
        # Only the menu's button shows the pair; everything else is as it was.
        self.assertEqual(without_pair_lines(paired.events), today.events)
        self.assertEqual(overlay_lines(paired), [])
        self.assertTrue(any(is_pair_line(m) for m in paired.logs()))


class DefaultPair(ScenarioTest):
    def test_the_default_pair_changes_nothing(self):
        default = play().run
        named = play("--languages", "en,zh").run
        self.assertEqual(named.events, default.events)
        self.assertFalse([e for e in default.events if "served" in e])
        self.assertEqual([m for m in default.logs() if any(k in m for k in OVERLAY_LOG)], [])


class SpanishAndEnglish(ScenarioTest):
    def test_the_button_toggles_between_spanish_and_english(self):
        r = run(f"wait 1.5\ndump first.json\ntap {LANGUAGE}\nwait 1.5\ndump second.json\n"
                f"tap {LANGUAGE}\nwait 1.5\n", "--languages", "es,en")
        titles = [e for e in r.of("effect", op="play") if e["file"].startswith("unittitle")]
        self.assertEqual([(e["file"], e.get("served")) for e in titles],
                         [("unittitle.mp3", "locale/es/unittitle.mp3"),
                          ("unittitle_c.mp3", "unittitle.mp3"),  # English on the second side
                          ("unittitle.mp3", "locale/es/unittitle.mp3")])
        # The flag keeps its two values.
        self.assertEqual([e["value"] for e in r.of("setting", key="gameLanguage")], [0, 1])
        self.assertEqual(overlay_lines(r), [])

    def test_english_on_the_second_side_shows_english_words(self):
        # The butterfly builds its pots' word pictures from the Chinese names on this side.
        r = run("wait 1\ntap 640 200\nwait 0.5\ndrag 700 384 500 384 0.2\nwait 1\ntap 640 384\n"
                "wait 2\n", "--languages", "es,en", "--lang", "zh")
        self.assertEqual([(e["file"], e.get("served")) for e in r.of("effect", op="play")
                          if e["file"].startswith("unittitle")],
                         [("unittitle_c.mp3", "unittitle.mp3")])
        for colour in WORD.values():
            with self.subTest(colour):
                self.assertIn(f'kiln: picture "u16word{colour}ch.png" is served by '
                              f'"locale/en/u16word{colour}.png"', r.logs())


class Menu(ScenarioTest):
    def menu_frames(self, r, name):
        return {c.get("frame"): c for c in menu_layer(r.dump(name))["children"]}

    def test_the_button_shows_the_pair_and_the_caption_the_second_language(self):
        cases = [
            # flags, the button's picture on the first side and on the second, the caption
            (("--languages", "fr,zh"), "locale/pair/fr-zh/Button_ChinaEng2.png",
             "locale/pair/fr-zh/Button_ChinaEng1.png", "locale/zh/Unitpage_China.png"),
            (("--languages", "es,en"), "locale/pair/es-en/Button_ChinaEng2.png",
             "locale/pair/es-en/Button_ChinaEng1.png", "locale/en/Unitpage_China.png"),
            (("--languages", "en,ru"), "locale/pair/en-ru/Button_ChinaEng2.png",
             "locale/pair/en-ru/Button_ChinaEng1.png", "locale/ru/Unitpage_China.png"),
            ((), "Button_ChinaEng2.png", "Button_ChinaEng1.png", "Unitpage_China.png"),
        ]
        for flags, first, second, caption in cases:
            with self.subTest(flags=flags):
                # The menu is built on the first side; the caption shows after a toggle.
                r = run(f"wait 0.5\ndump first.json\ntap {LANGUAGE}\nwait 0.5\ndump second.json\n",
                        *flags)
                on_first = self.menu_frames(r, "first.json")
                self.assertIn(first, on_first)
                self.assertIn(caption, on_first)
                self.assertFalse(on_first[caption]["visible"])
                on_second = self.menu_frames(r, "second.json")
                self.assertIn(second, on_second)
                self.assertTrue(on_second[caption]["visible"])

class Quiz(ScenarioTest):
    def test_the_quiz_speaks_and_writes_the_language_of_the_side(self):
        r = run("wait 1.5\ntap 1150 120\nwait 4\n", "--languages", "ru,zh")
        words = [e for e in r.of("effect", op="preload") if "/L1U2/audio/" in e["file"]]
        self.assertEqual(len(words), 16)  # each word and its praise
        for e in words:
            self.assertEqual(e.get("served"), "locale/ru/" + e["file"])
        written = [m for m in r.logs() if m.startswith('kiln: picture "l1u2_word_')]
        self.assertTrue(written)
        for m in written:
            name = m.split('"')[1]
            self.assertEqual(m, f'kiln: picture "{name}" is served by "locale/ru/{name}"')


class Fallback(ScenarioTest):
    def resources_without(self, missing):
        """A resources folder like the built one, of links, without the file `missing`."""
        folder = scratch_folder("fw-languages-")
        parts = missing.split("/")
        source, target = RESOURCES, folder
        for depth, part in enumerate(parts):
            for entry in sorted(os.listdir(source)):
                if entry != part:
                    os.symlink(os.path.join(source, entry), os.path.join(target, entry))
            if depth < len(parts) - 1:
                source, target = os.path.join(source, part), os.path.join(target, part)
                os.mkdir(target)
        return folder

    def test_a_missing_file_is_served_as_asked_with_one_line(self):
        resources = self.resources_without("locale/fr/unittitle.mp3")
        # The title plays at the start and again after two toggles.
        r = run(f"wait 1.5\ntap {LANGUAGE}\ntap {LANGUAGE}\nwait 1.5\n", "--languages", "fr,zh",
                "--resources", resources, allow_errors=True)
        titles = [e for e in r.of("effect", op="play") if e["file"] == "unittitle.mp3"]
        self.assertEqual(len(titles), 2)
        self.assertFalse([e for e in titles if "served" in e])
        self.assertEqual(overlay_lines(r),
                         ['kiln: "unittitle.mp3" is missing its file "locale/fr/unittitle.mp3" '
                          '("locale/fr/names.json"); it is served as asked'])
        self.assertEqual(r.errors(), overlay_lines(r))

    def test_chinese_on_the_first_side_speaks_chinese(self):
        r = run("wait 1.5\n", "--languages", "zh,en")
        self.assertEqual([(e["file"], e.get("served")) for e in r.of("effect", op="play")
                          if e["file"].startswith("unittitle")],
                         [("unittitle.mp3", "unittitle_c.mp3")])

if __name__ == "__main__":
    unittest.main()
