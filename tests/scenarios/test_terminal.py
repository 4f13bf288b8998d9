"""What a headless run prints on the terminal: the engine's log only with --log (it is always in
the trace), and the runner's errors whatever the flags."""

import os
import unittest

from scenario import ScenarioTest, run, scratch_folder

DEMO = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "demo.script")
# Start-up, the menu, the chooser (whose carousel logs a line per slot) and back home.
VISIT = "wait 1.5\ntap 640 200\nwait 1\nkey back\nwait 1\n"


def lines(text):
    return [line for line in text.splitlines() if line.strip()]


class Terminal(ScenarioTest):
    def test_without_log_the_terminal_stays_quiet_and_the_trace_keeps_the_log(self):
        with open(DEMO) as f:
            demo = f.read()
        for name, script in (("chooser visit", VISIT), ("the demo", demo)):
            with self.subTest(name):
                r = run(script)
                self.assertIn("MQUserSingleton create", r.logs())
                self.assertIn("pos 0 640", r.logs())
                leaked = [line for line in lines(r.stderr) if line in set(r.logs())]
                self.assertEqual(leaked, [], "log lines on the terminal without --log")
                self.assertEqual(lines(r.stderr), [])

    def test_with_log_the_terminal_echoes_the_log_exactly(self):
        r = run(VISIT, "--log")
        self.assertGreater(len(r.logs()), 10)
        self.assertEqual(r.stderr.splitlines(), r.logs())

    def test_errors_that_end_the_run_are_printed_without_log(self):
        folder = scratch_folder("fw-terminal-")
        blocked = os.path.join(folder, "a-file")
        with open(blocked, "w") as f:
            f.write("not a folder\n")
        cases = [
            ("an unwritable screenshot", ["wait 0.5\nscreenshot " + blocked + "/shot.png\n"], 1,
             "fennerwick: line 2: "),
            ("an unwritable dump", ["wait 0.5\ndump " + blocked + "/tree.json\n"], 1,
             "fennerwick: line 2: "),
            ("an unwritable trace", ["wait 0.5\n", "--trace", blocked + "/trace.jsonl"], 1,
             "fennerwick: cannot write the trace"),
            ("a malformed script", ["wait 0.5\ntap 1\n"], 2, "fennerwick: "),
        ]
        for name, (script, *flags), status, start in cases:
            with self.subTest(name):
                r = run(script, *flags, check=False, allow_errors=True)
                self.assertEqual(r.status, status, r.stderr)
                printed = lines(r.stderr)
                self.assertEqual(len(printed), 1, r.stderr)
                self.assertTrue(printed[0].startswith(start), printed[0])
                self.assertNotIn(printed[0], r.logs())

    def test_files_the_script_asks_for_after_the_game_ended_are_warned_about(self):
        close = "wait 1\nkey back\nhost closeApp\nwait 1\n"
        cases = [
            ("nothing asked for", close, []),
            ("a screenshot and a dump", close + "screenshot after.png\nwait 1\ndump after.json\n",
             ['fennerwick: warning: the game ended before line 5: "after.png" and 1 more file '
              'not written']),
            ("a dump", close + "wait 1\ndump late.json\n",
             ['fennerwick: warning: the game ended before line 6: "late.json" not written']),
        ]
        for name, script, expected in cases:
            with self.subTest(name):
                r = run(script)
                self.assertEqual([e["op"] for e in r.of("engine")], ["end"])
                self.assertEqual(lines(r.stderr), expected)
                self.assertEqual([p for p in os.listdir(r.folder) if p.startswith(("after", "late"))],
                                 [])


if __name__ == "__main__":
    unittest.main()
