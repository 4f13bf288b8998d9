"""A script read from standard input (`--script -`): each line runs once it has been read and
is answered with "ok N" on standard output, so a test can look at a dump and choose what to
send next in one run. It plays exactly as the same script from a file."""

import json
import os
import subprocess
import time
import unittest

from scenario import ScenarioTest, Session, game_arguments, run, scratch_folder

# Start-up, the menu, the chooser and back home, with the files a test asks for on the way.
SCRIPT = ("wait 1.5\n"
          "\n"
          "# the chooser\n"
          "tap 640 200\n"
          "wait 1\n"
          "dump chooser.json\n"
          "key back   # home again\n"
          "wait 1\n"
          "dump menu.json\n")


def streamed(script):
    """Feeds `script` to a run on standard input all at once: (process, its folder)."""
    folder = scratch_folder("fw-streamed-")
    proc = subprocess.run(game_arguments("-", folder), input=script, capture_output=True,
                          text=True, timeout=300)
    return proc, folder


def read(folder, name):
    with open(os.path.join(folder, name)) as f:
        return f.read()


def trace(folder):
    return read(folder, "trace.jsonl").splitlines()


class StreamedScript(ScenarioTest):
    def test_plays_as_the_same_script_from_a_file_and_answers_every_line(self):
        from_file = run(SCRIPT)
        proc, folder = streamed(SCRIPT)
        self.assertEqual(proc.returncode, 0, proc.stderr)
        self.assertEqual(proc.stderr, "")
        # blank and comment lines are answered too, so a driver can count the lines it wrote
        self.assertEqual(proc.stdout, "".join(f"ok {n}\n" for n in range(1, 10)))
        self.assertEqual(trace(folder), trace(from_file.folder))
        self.assertEqual(from_file.scenes(), ["MQMainLayer", "ColorChooseGameLayer",
                                              "MQMainLayer"])
        for name in ("chooser.json", "menu.json"):
            self.assertEqual(read(folder, name), read(from_file.folder, name), name)

    def test_the_game_waits_on_virtual_time_for_the_next_line(self):
        session = Session()
        session.send("wait 1.5\ntap 640 200\nwait 0.2")
        first = session.dump("first.json")
        time.sleep(0.5)  # real time passes; no frame does
        second = session.dump("second.json")
        self.assertEqual(first, second)
        # what the test saw decides what it sends: the chooser is still entering
        self.assertEqual(first["children"][0]["class"], "ColorChooseGameLayer")
        r = session.finish("wait 1\nkey back\nwait 1\n")
        self.assertEqual(r.scenes(), ["MQMainLayer", "ColorChooseGameLayer", "MQMainLayer"])
        self.assertAlmostEqual(r.events[-1]["t"], 1.5 + 2 / 60 + 0.2 + 1 + 1, delta=0.1)

    def test_a_bad_line_stops_the_run_there_naming_its_line(self):
        cases = [
            ("a malformed command", "wait 1.5\n\ntap 1\nwait 1\n", 3, "tap wants X Y"),
            ("an unknown command", "wait 1.5\n# fine\njump 3\n", 3, 'unknown command "jump"'),
            ("an endless line", "wait 1.5\n" + "wait 1 " * 1000 + "\nwait 1\n", 2,
             "a line is at most 4096 characters"),
        ]
        for name, script, line, why in cases:
            with self.subTest(name):
                proc, folder = streamed(script)
                self.assertEqual(proc.returncode, 2)
                printed = proc.stderr.splitlines()
                self.assertEqual(len(printed), 1, proc.stderr)
                self.assertTrue(printed[0].startswith(f"fennerwick: standard input:{line}: {why}"),
                                printed[0])
                # the lines before it ran; nothing after it did
                self.assertEqual(proc.stdout, "".join(f"ok {n}\n" for n in range(1, line)))
                events = [json.loads(line) for line in trace(folder)]
                self.assertIn("MQMainLayer", [e.get("layer") for e in events])
                self.assertLess(max(e["t"] for e in events), 1.6)

    def test_the_line_that_ends_the_game_is_the_last_one_read(self):
        session = Session()
        session.send("wait 1\nkey back\nhost closeApp")
        session.sync()  # answered: the game has ended on line 3
        session.send("wait 1\ndump late.json\n")
        with self.assertRaisesRegex(AssertionError, "stopped after line 3 of 5 \\(exit 0\\)"):
            session.sync()
        r = session.finish()
        self.assertEqual([e["op"] for e in r.of("engine")], ["end"])
        self.assertEqual(r.stderr, "")
        self.assertFalse(os.path.exists(os.path.join(r.folder, "late.json")))

    def test_a_last_line_without_an_end_of_line_still_runs(self):
        proc, folder = streamed("wait 1.5\ndump end.json")
        self.assertEqual(proc.returncode, 0, proc.stderr)
        self.assertEqual(proc.stdout, "ok 1\nok 2\n")
        self.assertTrue(os.path.isfile(os.path.join(folder, "end.json")))


if __name__ == "__main__":
    unittest.main()
