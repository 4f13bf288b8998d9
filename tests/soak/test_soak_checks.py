"""The soak's own checks: a stuck host entry is found, a served one is not."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools"))
import soak  # noqa: E402


def scene(t, layer="X"):
    return {"t": t, "ev": "scene", "layer": layer}


def log(t, msg):
    return {"t": t, "ev": "log", "msg": msg}


class StuckCheck(unittest.TestCase):
    def test_entries_that_open_a_scene_must_change_it_within_3_s(self):
        cases = [
            # (events, stuck messages)
            ([scene(0.02), log(5, "jniCallBack_toStarGame"), scene(7.9)], []),
            ([scene(0.02), log(5, "jniCallBack_toStarGame"), scene(8.0)], []),
            ([scene(0.02), log(5, "jniCallBack_toStarGame"), scene(8.1)],
             ["jniCallBack_toStarGame at t=5.000"]),
            ([scene(0.02), log(5, "jniCallBack_openTheLevel 84")],
             ["jniCallBack_openTheLevel 84 at t=5.000"]),
            # A scene before the entry does not serve it.
            ([scene(0.02), scene(4.9), log(5, "jniCallBack_openTheLevel 83")],
             ["jniCallBack_openTheLevel 83 at t=5.000"]),
            # Unit numbers that open nothing, and entries before the first scene, are free.
            ([scene(0.02), log(5, "jniCallBack_openTheLevel 86")], []),
            ([log(0, "jniCallBack_toStarGame"), scene(4)], []),
            ([], []),
        ]
        for events, stuck in cases:
            with self.subTest(events=events):
                self.assertEqual(soak.stuck_entries(events), stuck)

    def test_scripts_are_the_same_for_a_seed_and_reach_the_units_and_the_quiz(self):
        a = soak.Play(soak.random.Random(5)).build(600, False, True)
        b = soak.Play(soak.random.Random(5)).build(600, False, True)
        self.assertEqual(a, b)
        self.assertIn("host playMovieEnd", a)
        self.assertIn("host toStarGame", a)
        self.assertIn("tap 640 384", a)


if __name__ == "__main__":
    unittest.main()
