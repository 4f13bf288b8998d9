"""Runs the game headless on a script and reads back its trace and dumps.

The executable and the resources come from the environment (set by CTest):
FW_GAME (the fennerwick executable) and FW_RESOURCES (the resource folder).
"""

import atexit
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import unittest

GAME = os.environ.get("FW_GAME", "build/fennerwick")
# Each run's folder (script, trace, dumps, screenshots) is removed when the tests end, unless
# FW_KEEP_SCENARIO_OUTPUT is set (to look at what a run wrote).
KEEP = bool(os.environ.get("FW_KEEP_SCENARIO_OUTPUT"))
_folders = []


@atexit.register
def _remove_folders():
    if not KEEP:
        for folder in _folders:
            shutil.rmtree(folder, ignore_errors=True)


def scratch_folder(prefix="fw-scenario-"):
    """A fresh folder for one run, removed when the tests end."""
    folder = tempfile.mkdtemp(prefix=prefix)
    _folders.append(folder)
    return folder
RESOURCES = os.environ.get("FW_RESOURCES", "build/Resources")


class Run:
    def __init__(self, status, events, stderr, folder):
        self.status = status
        self.events = events
        self.stderr = stderr
        self.folder = folder

    def of(self, ev, **fields):
        """The events of one kind whose fields match."""
        return [e for e in self.events if e["ev"] == ev and all(e.get(k) == v for k, v in fields.items())]

    def logs(self):
        return [e["msg"] for e in self.events if e["ev"] == "log"]

    def logged(self, msg):
        return [e for e in self.events if e["ev"] == "log" and e["msg"] == msg]

    def effects(self, op="play"):
        return [e["file"] for e in self.of("effect", op=op)]

    def scenes(self):
        return [e["layer"] for e in self.of("scene")]

    def dump(self, name):
        with open(os.path.join(self.folder, name)) as f:
            return json.load(f)

    def errors(self):
        """Log lines that report a missing resource or another engine failure."""
        bad = ("missing", "cannot", "malformed", "not found")
        return [m for m in self.logs() if m.startswith("kiln:") and any(b in m for b in bad)]


def game_arguments(script_path, folder, flags=(), writable=None):
    """The command line of a headless run whose files go to `folder`; `flags` come last."""
    args = [os.path.abspath(GAME), "--headless", "--script", script_path,
            "--trace", os.path.join(folder, "trace.jsonl"),
            "--resources", os.path.abspath(RESOURCES),
            "--writable", writable or os.path.join(folder, "writable"),
            "--output", folder, *flags]
    if not any(f == "--seed" for f in flags):
        args += ["--seed", "1"]
    if not any(f == "--clock" for f in flags):
        args += ["--clock", "1700000000"]
    # Screenshots are read back once and thrown away: quick to write beats small.
    if not any(f == "--png-compression" for f in flags):
        args += ["--png-compression", "fast"]
    return args


def _events(folder):
    """The trace events written so far (the trace is flushed line by line)."""
    trace = os.path.join(folder, "trace.jsonl")
    if not os.path.exists(trace):
        return []
    with open(trace) as f:
        return [json.loads(line) for line in f if line.strip()]


def _result(status, stderr, folder, check, allow_errors):
    result = Run(status, _events(folder), stderr, folder)
    if check and status != 0:
        raise AssertionError(f"fennerwick exited {status}: {stderr[-2000:]}")
    if not allow_errors and result.errors():
        raise AssertionError(f"the run reported failures: {result.errors()}")
    return result


def run(script, *flags, writable=None, check=True, allow_errors=False, cwd=None):
    """Runs the script; returns a Run. Fails on a non-zero exit when check, and on any log line
    reporting a missing resource unless allow_errors. The game starts in cwd when given."""
    folder = scratch_folder()
    script_path = os.path.join(folder, "script.txt")
    with open(script_path, "w") as f:
        f.write(script)
    proc = subprocess.run(game_arguments(script_path, folder, flags, writable),
                          capture_output=True, text=True, timeout=300, cwd=cwd)
    return _result(proc.returncode, proc.stderr, folder, check, allow_errors)


class Session:
    """One run of the game whose script is written as the test goes (the runner reads it from
    standard input and answers each line once it has run). `dump` reads the scene as it is
    now while the game waits, on virtual time, for the next command; so a test that chooses
    its taps from what it sees plays in one run instead of replaying its script for every
    look. `finish` ends the script and returns the Run, as `run` does."""

    TIMEOUT = 300  # seconds for the whole session; the game is killed past it

    def __init__(self, *flags, writable=None, command=None, folder=None, env=None, cwd=None):
        """A headless run with `flags` in a fresh folder; or `command`, a whole command line
        with `--script -` whose trace and files go to `folder`, run with `env` in `cwd`."""
        self.folder = folder or scratch_folder()
        if command is None:
            command = game_arguments("-", self.folder, flags, writable)
        self._stderr = tempfile.TemporaryFile("w+")
        self._proc = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                      stderr=self._stderr, text=True, env=env, cwd=cwd)
        self._watchdog = threading.Timer(self.TIMEOUT, self._proc.kill)
        self._watchdog.daemon = True  # a test that fails before finish does not wait for it
        self._watchdog.start()
        self._sent = 0   # lines written
        self._done = 0   # lines the game has answered

    def send(self, text):
        """Hands the game commands (one a line) without waiting for them."""
        if not text.endswith("\n"):
            text += "\n"
        self._sent += text.count("\n")
        try:
            self._proc.stdin.write(text)
            self._proc.stdin.flush()
        except BrokenPipeError:
            pass  # the game has stopped: sync and finish say how

    def sync(self):
        """Waits until the game has run every line sent."""
        while self._done < self._sent:
            line = self._proc.stdout.readline()
            if not line:
                self._proc.wait()
                raise AssertionError(f"fennerwick stopped after line {self._done} of {self._sent}"
                                     f" (exit {self._proc.returncode}): {self._read_stderr()}")
            words = line.split()
            if len(words) != 2 or words[0] != "ok":
                raise AssertionError(f"fennerwick answered {line!r}, not ok N")
            self._done = int(words[1])

    def dump(self, name):
        """The running scene's dump, written now under `name` in the run's folder."""
        self.send(f"dump {name}")
        self.sync()
        with open(os.path.join(self.folder, name)) as f:
            return json.load(f)

    def so_far(self):
        """A Run of the trace up to the last line sent (no status yet), to choose what comes
        next from what the game has logged."""
        self.sync()
        return Run(None, _events(self.folder), "", self.folder)

    def finish(self, text="", check=True, allow_errors=False):
        """Sends the script's last lines, ends it and returns the Run."""
        if text:
            self.send(text)
        self._proc.communicate()
        self._watchdog.cancel()
        stderr = self._read_stderr()
        self._stderr.close()
        return _result(self._proc.returncode, stderr, self.folder, check, allow_errors)

    def _read_stderr(self):
        self._stderr.flush()
        self._stderr.seek(0)
        return self._stderr.read()


class Held:
    """A script played in a session that is then held open where it ends. `run` is what a run
    of that script alone gives (the same trace and files, but no exit status yet); `go_on`
    plays on from there, in the held game the first time and in a new run of the whole
    script after that. So a test that goes on from the moment a probe looked at saves the
    replay of the probe's way there."""

    _held = []

    def __init__(self, script, *flags):
        self.script, self.flags = script, flags
        self._session = Session(*flags)
        self._session.send(script)
        self.run = self._session.so_far()
        if self.run.errors():
            raise AssertionError(f"the run reported failures: {self.run.errors()}")
        Held._held.append(self)
        # A game no test went on from ends with its module's tests, and fails them as a
        # run of the script alone would: on a non-zero exit or a failure logged on the way.
        unittest.addModuleCleanup(self.close)

    def go_on(self, text, check=True, allow_errors=False):
        """The Run of the script followed by `text`."""
        session, self._session = self._session, None
        if session is None:
            return run(self.script + text, *self.flags, check=check, allow_errors=allow_errors)
        return session.finish(text, check=check, allow_errors=allow_errors)

    def close(self):
        """Ends the held game where it is, when no test is to go on from it; fails as `run`
        does on a non-zero exit or a failure logged."""
        session, self._session = self._session, None
        if session is not None:
            session.finish()


@atexit.register
def _close_held():
    # Outside unittest's module clean-ups. Registered after _remove_folders, so it runs first:
    # the games end before their folders go.
    for held in Held._held:
        try:
            held.close()
        except AssertionError as e:
            print(f"a held game ended badly: {e}", file=sys.stderr)


def find(node, predicate):
    """Every node of a dump (depth first) for which predicate holds."""
    found = [node] if predicate(node) else []
    for child in node.get("children", []):
        found += find(child, predicate)
    return found


def by_tag(node, tag, cls=None):
    nodes = find(node, lambda n: n["tag"] == tag and (cls is None or n["class"] == cls))
    return nodes[0] if nodes else None


class ScenarioTest(unittest.TestCase):
    def assertNoResourceErrors(self, r):
        self.assertEqual(r.errors(), [], "the run reported missing resources or failures")

    def assertWentHome(self, r, layer):
        """The unit left for the chooser by its home route: effects stopped, the home sound,
        its music stopped, the chooser's tune, the chooser. Returns when the unit began."""
        self.assertEqual(r.scenes()[-2:], [layer, "ColorChooseGameLayer"])
        t0 = r.of("scene", layer=layer)[0]["t"]
        after = [e for e in r.events if e["t"] > t0 and e["ev"] in ("effect", "music", "scene")]
        kinds = [(e["ev"], e.get("op", e.get("layer")), e.get("file")) for e in after]
        self.assertEqual(kinds[:5], [("effect", "stopAll", None),
                                     ("effect", "play", "pubhome.mp3"),
                                     ("music", "stop", None),
                                     ("music", "play", "u16backmusic.ogg"),
                                     ("scene", "ColorChooseGameLayer", None)])
        return t0

    def assertAt(self, event, seconds, frames=1):
        """The event happened at `seconds`, within `frames` frames."""
        self.assertLessEqual(abs(event["t"] - seconds), frames / 60 + 1e-6, event)
