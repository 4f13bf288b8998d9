"""The grown-ups' pages in a real window (on a virtual X screen): the more-apps address goes to
the system's browser as one argument of xdg-open, with no shell in between."""

import json
import os
import shutil
import stat
import subprocess
import time
import unittest

from grownups import centre, gate_of, tap
from scenario import GAME, RESOURCES, ScenarioTest, Session, find, scratch_folder


class VirtualScreen:
    """An Xvfb server on a free display, stopped by close()."""

    def __init__(self):
        self.proc = None
        self.display = None
        if not shutil.which("Xvfb"):
            return
        read, write = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x768x24", "-nolisten", "tcp"],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        # The number and its newline may come in separate writes: read up to the newline.
        with os.fdopen(read, "rb") as pipe:
            number = pipe.readline(32).decode().strip()
        self.display = ":" + number if number else None

    def close(self):
        if self.proc:
            self.proc.terminate()
            self.proc.wait(timeout=10)


class BrowserInAWindow(ScenarioTest):
    @classmethod
    def setUpClass(cls):
        cls.screen = VirtualScreen()

    @classmethod
    def tearDownClass(cls):
        cls.screen.close()

    def setUp(self):
        if not self.screen.display:
            self.skipTest("Xvfb is not installed: no window to test")
        self.folder = scratch_folder()
        # A stand-in for xdg-open that writes down the arguments it was given.
        self.bin = os.path.join(self.folder, "bin")
        os.makedirs(self.bin)
        self.args_file = os.path.join(self.folder, "args.json")
        opener = os.path.join(self.bin, "xdg-open")
        with open(opener, "w") as f:
            f.write("#!/usr/bin/python3\nimport json, sys\n"
                    f"json.dump(sys.argv[1:], open({self.args_file!r}, 'w'))\n")
        os.chmod(opener, os.stat(opener).st_mode | stat.S_IXUSR)

    def window_session(self, url):
        """The game in a window on the virtual screen, fed its script as the test goes; it
        returns once the menu is up (3 s)."""
        env = dict(os.environ, DISPLAY=self.screen.display, PATH=self.bin + ":" + os.environ["PATH"],
                   SDL_AUDIODRIVER="dummy")
        env.pop("WAYLAND_DISPLAY", None)
        command = [GAME, "--script", "-", "--resources", RESOURCES, "--output", self.folder,
                   "--trace", os.path.join(self.folder, "trace.jsonl"),
                   "--writable", os.path.join(self.folder, "writable"), "--seed", "1",
                   "--clock", "1700000000", "--more-apps-url", url]
        session = Session(command=command, folder=self.folder, env=env, cwd=self.folder)
        session.send("wait 3")
        try:
            session.sync()
        except AssertionError:
            r = session.finish(check=False, allow_errors=True)
            if r.status == 1 and "cannot open a window" in r.stderr:
                self.skipTest("no GL ES window can be had on this screen")
            raise
        return session

    def logged(self):
        with open(os.path.join(self.folder, "trace.jsonl")) as f:
            events = [json.loads(line) for line in f if line.strip()]
        return [e["msg"] for e in events if e["ev"] == "log"]

    def test_the_address_is_the_one_argument_of_xdg_open(self):
        # No blank, so it passes the address check; a shell would run the part in $( ).
        url = "https://example.org/apps?x=$(touch${IFS}pwned)&y=`id`;z"
        session = self.window_session(url)
        icon = find(session.dump("menu.json"),
                    lambda n: n.get("file") == "moreapp/more_icon_default.png")[0]
        session.send(tap(icon["hit"]))
        _, choices = gate_of(session.dump("gate.json"))
        asked = [m for m in self.logged() if "gate asks for" in m]
        right = choices[int(asked[0].split()[-1])]
        self.assertFalse(os.path.exists(self.args_file), "nothing opened before the gate")
        r = session.finish(tap(centre(right["box"])) + "wait 0.5\n", allow_errors=True)
        self.assertIn(f"corner: opening the more-apps page {url}", r.logs())
        # xdg-open runs on its own: give it a moment to write what it was given.
        for _ in range(100):
            if os.path.exists(self.args_file) and os.path.getsize(self.args_file):
                break
            time.sleep(0.1)
        with open(self.args_file) as f:
            self.assertEqual(json.load(f), [url])
        self.assertFalse(os.path.exists(os.path.join(self.folder, "pwned")))


if __name__ == "__main__":
    unittest.main()
