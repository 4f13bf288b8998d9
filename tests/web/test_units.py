"""Every unit played through in the browser: the scenario tests' whole play of each unit
(tests/scenarios), the same script on the same seed, gives the browser build the same
scenes, music and effects, in the same order, as the headless runner, with no file missing
from the content packs the unit waits for."""

import importlib
import os
import shutil
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "scenarios"))
import page  # noqa: E402
import test_browser  # noqa: E402  (sets the runner's paths for the scenario modules)

# Each unit's scenario module and the arguments of its whole play.
UNITS = [
    ("test_rain_clouds", ("en",)),
    ("test_butterfly", ("en",)),
    ("test_hairstyle", ("s171Bigheadbg.png",)),
    ("test_dinosaur", ("en",)),
    ("test_review", ("en",)),
    ("test_easter_eggs", ("en",)),
    ("test_christmas_tree", ("en",)),
    ("test_wuffles", (0,)),
    ("test_drinks", ("en",)),
    ("test_lollipops", (1,)),
    ("test_flower_garden", ("en",)),
]


def headless_play(module_name, args):
    """Runs the unit's whole play headless; returns its script, seed and run."""
    module = importlib.import_module(module_name)
    runs = []
    real_run = module.run

    def recording_run(script, *flags, **kw):
        result = real_run(script, *flags, **kw)
        runs.append((script, flags, result))
        return result

    module.run = recording_run
    try:
        module.play(*args)
    finally:
        module.run = real_run
    if not runs:
        raise AssertionError(f"{module_name}: its play ran nothing new (already cached?)")
    script, flags, result = runs[-1]
    seed = int(flags[flags.index("--seed") + 1]) if "--seed" in flags else 1
    language = flags[flags.index("--lang") + 1] if "--lang" in flags else "en"
    return script, seed, language, result


def sounds_and_scenes(events, until):
    return [(e["ev"], e.get("op", e.get("layer")), e.get("file")) for e in events
            if e["ev"] in ("scene", "effect", "music") and e["t"] <= until]


class EveryUnit(test_browser.BrowserTest):
    def test_each_units_whole_play_sounds_and_moves_as_headless(self):
        for module_name, args in UNITS:
            with self.subTest(unit=module_name):
                script, seed, language, reference = headless_play(module_name, args)
                self.assertEqual(language, "en")
                # Only the packs the screens wait for are loaded, so a file left out of its
                # unit's pack shows as a missing resource.
                server = page.PageServer(dict(test_browser.TEST_CONFIG, seed=seed,
                                              background=False))
                p = page.Page(server.url)
                folder = test_browser.scratch()
                try:
                    p.play(script, folder)
                    # The runner's last events come from its shutdown, after the script.
                    until = p.frames() / 60 + 1e-6
                    web = sounds_and_scenes(p.trace(), until)
                    self.assertEqual(web, sounds_and_scenes(reference.events, until))
                    self.assertGreater(len([e for e in web if e[0] == "scene"]), 2)
                    bad = [m for m in p.logs() if m.startswith("kiln:") and
                           any(w in m for w in ("missing", "cannot", "malformed", "not found"))]
                    self.assertEqual(bad, [])
                finally:
                    p.close()
                    server.close()
                    shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    unittest.main()
