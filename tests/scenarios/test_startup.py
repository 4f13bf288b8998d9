"""Start-up, the intro-video hand-off, background and foreground, host requests, settings."""

import os
import subprocess
import unittest

from scenario import GAME, RESOURCES, ScenarioTest, run, scratch_folder

VIDEO = dict(method="sendMSG_PlayVedio")


class StartUp(ScenarioTest):
    def test_menu_runs_one_frame_after_the_video_is_asked_for(self):
        r = run("wait 1.5\n")
        video = r.of("host", **VIDEO)
        self.assertEqual(len(video), 1)
        self.assertEqual(video[0]["t"], 0)
        self.assertEqual(r.scenes(), ["MQMainLayer"])
        scene = r.of("scene")[0]
        music = r.of("music", op="play")[0]
        self.assertEqual((music["file"], music["loop"]), ("s168backmusic.ogg", True))
        self.assertAt(scene, 1 / 60)
        # The title sound counts from the moment the menu is shown, not from launch.
        self.assertAt(r.of("effect", op="play", file="unittitle.mp3")[0], scene["t"] + 1.0)
        begins = r.of("host", method="sendMSG_UmengAnalytics", args=["MQMainLayer", 1])
        self.assertEqual(len(begins), 2)

    def test_background_during_the_video_keeps_the_menu_pending(self):
        r = run("wait 1\nbackground\nwait 1\nforeground\nwait 1\n"
                "host playMovieEnd\nwait 0.5\n", "--hold-intro")
        self.assertEqual([e["op"] for e in r.of("engine")], ["pause", "resume"])
        scene = r.of("scene")
        self.assertEqual(len(scene), 1)
        self.assertAt(scene[0], 3.0)
        # The music starts with the menu, after the video, not at launch.
        self.assertGreaterEqual(r.of("music", op="play")[0]["t"], 3.0)

    def test_a_second_video_end_is_ignored(self):
        r = run("wait 0.5\nhost playMovieEnd\nwait 0.5\nhost playMovieEnd\nwait 0.5\n")
        self.assertEqual(r.scenes(), ["MQMainLayer"])
        self.assertEqual(len(r.logged("########ANDROIDPlayMovie  removeMoviePlayer")), 3)

    def test_a_recreated_rendering_context_neither_relaunches_nor_changes_the_scene(self):
        r = run("wait 1\ncontext lost\nwait 1\ndump after.json\n")
        self.assertEqual(len(r.of("host", **VIDEO)), 1)
        self.assertEqual(r.scenes(), ["MQMainLayer"])
        self.assertEqual(r.dump("after.json")["children"][0]["class"], "MQMainLayer")

    def test_back_key_asks_the_host_and_the_answers(self):
        r = run("wait 1\nkey back\nwait 0.5\nhost cancelCloseApp\nwait 0.5\nkey back\nhost closeApp\n"
                "wait 1\n")
        self.assertEqual(len(r.of("host", method="sendMSG_ColoseAPPDialog")), 2)
        self.assertEqual([e["op"] for e in r.of("engine")], ["end"])
        # The ended engine destroyed the menu, which said goodbye to the host.
        self.assertEqual(len(r.of("host", method="sendMSG_UmengAnalytics", args=["MQMainLayer", 2])), 2)


class UnitRequests(ScenarioTest):
    def test_a_request_during_the_video_is_served_when_the_menu_enters(self):
        r = run("wait 0.5\nhost openLevel 84\nwait 0.5\nhost playMovieEnd\nwait 0.5\n", "--hold-intro")
        logs = r.logs()
        self.assertIn("jniCallBack_openTheLevel 84", logs)
        # served through the quiz-level loader once the menu has entered
        self.assertEqual(r.scenes()[:2], ["MQMainLayer", "MQLoadLevelLayer"])
        video_end = r.logged("########ANDROIDPlayMovie  removeMoviePlayer")[0]["t"]
        self.assertGreater(r.of("scene", layer="MQLoadLevelLayer")[0]["t"], video_end)

    def test_the_quiz_asked_for_during_the_video_opens_when_the_menu_enters(self):
        r = run("wait 0.5\nhost toStarGame\nwait 2\nhost playMovieEnd\nwait 3\n", "--hold-intro")
        self.assertIn("jniCallBack_toStarGame", r.logs())
        self.assertFalse([m for m in r.logs() if "runWithScene refused" in m])
        scenes = r.of("scene")
        self.assertEqual([s["layer"] for s in scenes], ["MQMainLayer", "MQLoadLevelLayer",
                                                        "MQM_ZozUdOr"])
        video_end = r.logged("########ANDROIDPlayMovie  removeMoviePlayer")[0]["t"]
        self.assertAt(scenes[0], video_end + 1 / 60)
        # The 1 s fade starts from the menu once it has entered.
        self.assertAt(scenes[1], scenes[0]["t"] + 1.0, frames=2)

    def test_the_later_of_two_held_requests_is_the_one_served(self):
        cases = [("host openLevel 84\nhost toStarGame\n", "MQM_ZozUdOr"),
                 ("host toStarGame\nhost openLevel 84\n", "MQFWWuffleLayer")]
        for requests, opened in cases:
            with self.subTest(requests=requests):
                r = run("wait 0.5\n" + requests + "wait 0.5\nhost playMovieEnd\nwait 3\n",
                        "--hold-intro")
                layers = r.scenes()
                self.assertEqual(layers[:2], ["MQMainLayer", "MQLoadLevelLayer"])
                self.assertEqual(layers.count("MQLoadLevelLayer"), 1)
                self.assertEqual(layers[2], opened)

    def test_request_99_opens_nothing_and_is_cleared(self):
        r = run("wait 1\nhost openLevel 99\nwait 1\ntap 640 200\nwait 1\n")
        self.assertIn("jniCallBack_openTheLevel 99", r.logs())
        self.assertEqual(r.scenes(), ["MQMainLayer", "ColorChooseGameLayer"])
        self.assertFalse([m for m in r.logs() if "MQLoadLevelLayer" in m])


class LanguageFlag(ScenarioTest):
    def test_default_is_english_and_toggling_stores_and_flushes(self):
        folder = scratch_folder("fw-lang-")
        r = run("wait 1.5\ntap 98 89\nwait 0.5\ntap 98 89\nwait 0.5\n", writable=folder)
        self.assertEqual(r.effects()[0], "unittitle.mp3")
        settings = [(e["key"], e["value"]) for e in r.of("setting")]
        self.assertEqual(settings, [("gameLanguage", 0), ("gameLanguage", 1)])
        self.assertEqual(len(r.of("flush")), 2)
        with open(os.path.join(folder, "settings.plist")) as f:
            self.assertIn("<integer>1</integer>", f.read())
        # A fresh run on the same folder reads the stored flag.
        r2 = run("wait 0.5\ntap 98 89\nwait 1.5\n", writable=folder)
        self.assertEqual(r2.of("setting")[0]["value"], 0)

    def test_lang_flag_chooses_the_chinese_title(self):
        r = run("wait 1.5\n", "--lang", "zh")
        self.assertEqual(r.effects(), ["unittitle_c.mp3"])

    def test_a_relative_writable_folder_keeps_the_flag_between_runs(self):
        start = scratch_folder("fw-relative-")
        run("wait 0.5\n", "--lang", "zh", writable="data", cwd=start)
        self.assertTrue(os.path.isfile(os.path.join(start, "data", "settings.plist")))
        r = run("wait 1.5\n", writable="data", cwd=start)
        self.assertEqual(r.effects(), ["unittitle_c.mp3"])


class BadInput(unittest.TestCase):
    def check_exit_2(self, args, needle):
        proc = subprocess.run([GAME, "--headless", "--resources", RESOURCES, *args],
                              capture_output=True, text=True, timeout=60)
        self.assertEqual(proc.returncode, 2, proc.stderr)
        first = proc.stderr.strip().splitlines()[0]
        self.assertIn(needle, first)

    def test_bad_flags_and_scripts(self):
        folder = scratch_folder("fw-bad-")
        bad = os.path.join(folder, "bad.txt")
        with open(bad, "w") as f:
            f.write("wait 1\n# fine\n\ntap 10\n")
        unknown = os.path.join(folder, "unknown.txt")
        with open(unknown, "w") as f:
            f.write("wait 1\njump 3\n")
        cases = [
            (["--frobnicate"], "unknown flag \"--frobnicate\""),
            (["--seed", "x"], "--seed"),
            (["--size", "12"], "--size"),
            (["--lang", "fr"], "--lang"),
            (["--languages", "fr"], "--languages wants two of"),
            (["--languages", "fr,"], "--languages wants two of"),
            (["--languages", "fr,zh,de"], "\"fr,zh,de\""),
            (["--languages", "FR,zh"], "\"FR,zh\""),
            (["--languages", "pt,ru"], "\"pt,ru\""),
            (["--languages", "../x,zh"], "--languages wants two of"),
            (["--languages"], "--languages needs a value"),
            (["--script"], "--script needs a value"),
            (["--script", os.path.join(folder, "absent.txt")], "cannot read the script"),
            (["--script", bad], "bad.txt:4: tap wants X Y"),
            (["--script", unknown], "unknown.txt:2: unknown command \"jump\""),
        ]
        for args, needle in cases:
            with self.subTest(args=args):
                self.check_exit_2(args, needle)

    def test_numbers_out_of_reach_are_bad_scripts(self):
        # Each script's first line is the one tried; a bad second line stops every script
        # before it runs, so a line that is accepted shows as an error on line 2 instead.
        folder = scratch_folder("fw-numbers-")
        day, frames_a_day, big = "86400", "5184000", "2147483648"
        cases = [
            ("wait 1e300", ":1: wait"), ("wait inf", ":1: wait"), ("wait nan", ":1: wait"),
            ("wait -1", ":1: wait"), ("wait 86400.01", ":1: wait"), (f"wait {day}", ":2: "),
            (f"frames {int(frames_a_day) + 1}", ":1: frames"), (f"frames {frames_a_day}", ":2: "),
            ("frames 99999999999999999999", ":1: frames"),
            ("drag 0 0 10 10 1e300", ":1: drag"), ("drag 0 0 10 10 inf", ":1: drag"),
            (f"drag 0 0 10 10 {day}", ":2: "), ("drag 0 0 1e300 10 1", ":1: drag"),
            ("tap 1e39 10", ":1: tap"), ("tap -inf 10", ":1: tap"), ("tap 1000001 10", ":1: tap"),
            ("tap -1000000 2000", ":2: "),
            (f"down {big} 1 1", ":1: down"), ("move 1 nan 1", ":1: move"),
            (f"up -{big}1 1 1", ":1: up"), ("down 2147483647 1 1", ":2: "),
            (f"host openLevel {big}", ":1: host openLevel"), ("host openLevel -2147483648", ":2: "),
        ]
        for line, needle in cases:
            with self.subTest(line=line):
                path = os.path.join(folder, "numbers.txt")
                with open(path, "w") as f:
                    f.write(line + "\ntap 10\n")
                self.check_exit_2(["--script", path], "numbers.txt" + needle)


class Determinism(ScenarioTest):
    def test_same_script_and_seed_give_the_same_trace(self):
        script = "wait 2\ntap 640 200\nwait 1\ndrag 600 384 400 384 0.3\nwait 2\nkey back\nwait 9\n"
        a = run(script, "--seed", "42")
        b = run(script, "--seed", "42")
        self.assertEqual(a.events, b.events)


if __name__ == "__main__":
    unittest.main()
