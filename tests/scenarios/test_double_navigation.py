"""Two navigations in one frame (a child's double press): the scene that is thrown away
before it ever runs must not take the running scene's pictures with it."""

import unittest

from scenario import ScenarioTest, find, run


def language_button(dump):
    return [n for n in find(dump, lambda n: n.get("frame", "").startswith("Button_ChinaEng"))]


class DoubleNavigation(ScenarioTest):
    def test_two_back_keys_on_the_chooser_leave_the_menu_whole(self):
        # Both back keys build a menu; the first is replaced before it runs.
        r = run("wait 1\ntap 640 200\nwait 1\nkey back\nkey back\nwait 1.5\n"
                "tap 98 89\nwait 0.5\ndump menu.json\n")
        self.assertEqual(r.scenes(), ["MQMainLayer", "ColorChooseGameLayer", "MQMainLayer"])
        self.assertEqual([(s["key"], s["value"]) for s in r.of("setting")], [("gameLanguage", 0)])
        self.assertEqual([b["frame"] for b in language_button(r.dump("menu.json"))],
                         ["Button_ChinaEng1.png"])

    def test_two_home_keys_in_a_unit_leave_the_chooser_whole(self):
        r = run("wait 1\ntap 640 200\nwait 0.5\ntap 640 384\nwait 2\nkey back\nkey back\n"
                "wait 1.5\ndrag 600 384 700 384 0.25\nwait 1.5\ntap 640 384\nwait 2\n")
        self.assertEqual(r.scenes()[-2:], ["ColorChooseGameLayer", "GrowFlowersLayer"])


if __name__ == "__main__":
    unittest.main()
