"""The main menu: title sound, language toggle, the character's rainbow, the more-apps gate."""

import unittest

from scenario import ScenarioTest, by_tag, run

LANGUAGE = "98 89"  # the language button (its box also lies on the character's)
CHARACTER = "200 300"  # on the character only
MORE_APPS_SINCE = 1484729712


def menu_layer(dump):
    return [c for c in dump["children"] if c["class"] == "MQMainLayer"][0]


class Titles(ScenarioTest):
    def test_a_language_tap_in_the_first_second_plays_only_the_new_title(self):
        r = run(f"wait 0.5\ntap {LANGUAGE}\nwait 2\n")
        self.assertEqual(r.effects(), ["language.mp3", "unittitle_c.mp3"])

    def test_two_toggles_stop_each_title_before_the_next(self):
        r = run(f"wait 1.5\ntap {LANGUAGE}\ntap {LANGUAGE}\nwait 0.5\n")
        plays = r.of("effect", op="play")
        titles = [e for e in plays if e["file"].startswith("unittitle")]
        self.assertEqual([e["file"] for e in titles],
                         ["unittitle.mp3", "unittitle_c.mp3", "unittitle.mp3"])
        stops = [e["id"] for e in r.of("effect", op="stop")]
        self.assertEqual(stops, [titles[0]["id"], titles[1]["id"]])
        self.assertEqual([e["value"] for e in r.of("setting")], [0, 1])

    def test_chinese_at_creation_shows_the_chinese_button_and_caption(self):
        r = run("wait 0.5\ndump menu.json\n", "--lang", "zh")
        layer = menu_layer(r.dump("menu.json"))
        frames = {c.get("frame"): c for c in layer["children"]}
        self.assertIn("Button_ChinaEng1.png", frames)
        self.assertTrue(frames["Unitpage_China.png"]["visible"])


class Rainbow(ScenarioTest):
    def stripes_running(self, dump):
        layer = menu_layer(dump)
        return [by_tag(layer, 101 + i)["running"] for i in range(7)]

    def test_the_rainbow_cannot_restart_during_its_8_7_seconds(self):
        r = run(f"wait 1.5\ntap {CHARACTER}\nwait 0.5\ndump first.json\nwait 0.5\ntap {CHARACTER}\n"
                f"wait 0.1\ndump second.json\nwait 7.8\ndump done.json\ntap {CHARACTER}\n"
                "wait 0.1\ndump again.json\n")
        first = r.dump("first.json")
        self.assertEqual(self.stripes_running(first), [1] * 7)
        self.assertEqual(menu_layer(first)["running"], 1)  # the 6.2 s wait before fading out
        second = r.dump("second.json")
        self.assertEqual(self.stripes_running(second), [0, 1, 1, 1, 1, 1, 1])
        self.assertEqual(menu_layer(second)["running"], 1)
        done = r.dump("done.json")
        self.assertEqual(self.stripes_running(done), [0] * 7)
        self.assertTrue(all(by_tag(menu_layer(done), 101 + i)["opacity"] == 0 for i in range(7)))
        self.assertEqual(self.stripes_running(r.dump("again.json")), [1] * 7)


class MoreAppsGate(ScenarioTest):
    def board_present(self, clock):
        r = run("wait 0.5\ndump menu.json\n", "--clock", str(clock))
        layer = menu_layer(r.dump("menu.json"))
        hung = any(c["z"] == 1000 for c in layer["children"])
        logged = bool(r.logged("MQMainLayer: the more-apps board is not available yet"))
        return hung or logged

    def test_the_board_hangs_only_after_18_january_2017_08_55_12(self):
        self.assertFalse(self.board_present(MORE_APPS_SINCE - 1))
        self.assertFalse(self.board_present(MORE_APPS_SINCE))
        self.assertTrue(self.board_present(MORE_APPS_SINCE + 1))


class Music(ScenarioTest):
    def test_the_quiz_keeps_the_tune_it_starts_while_built(self):
        r = run("wait 1\ntap 1150 120\nwait 2\n")
        plays = r.of("music", op="play")
        self.assertEqual(plays[0]["file"], "s168backmusic.ogg")
        quiz = plays[-1]
        self.assertTrue(quiz["file"].endswith("h12_bg.mp3"))
        # Nothing stops it while the quiz runs (only the end of the run does).
        end = r.events[-1]["t"]
        self.assertEqual([e for e in r.of("music", op="stop") if quiz["t"] <= e["t"] < end], [])


class Buttons(ScenarioTest):
    def test_host_pages_and_the_biscuit(self):
        # Each host page opens the game's own page over the menu; the back key closes it.
        r = run("wait 1\ntap 1200 700\nkey back\ntap 269 40\nkey back\nwait 0.2\ntap 640 200\n"
                "wait 0.5\n")
        self.assertEqual(len(r.of("host", method="sendMSG_openUsercenter")), 1)
        self.assertEqual(len(r.of("host", method="sendMSG_openVideoActivity")), 1)
        self.assertEqual([(e["name"], e["op"]) for e in r.of("page")],
                         [("gate", "open"), ("gate", "close"), ("pictures", "open"),
                          ("pictures", "close")])
        self.assertIn("pubclick.mp3", r.effects())
        self.assertEqual(r.scenes(), ["MQMainLayer", "ColorChooseGameLayer"])


if __name__ == "__main__":
    unittest.main()
