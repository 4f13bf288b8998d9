"""Runs the game headless on a script and reads back its trace and dumps.

The executable and the resources come from the environment (set by CTest):
FW_GAME (the fennerwick executable) and FW_RESOURCES (the resource folder).
"""

import atexit
import json
import os
import shutil
import subprocess
import tempfile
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


def run(script, *flags, writable=None, check=True, allow_errors=False, cwd=None):
    """Runs the script; returns a Run. Fails on a non-zero exit when check, and on any log line
    reporting a missing resource unless allow_errors. The game starts in cwd when given."""
    folder = scratch_folder()
    script_path = os.path.join(folder, "script.txt")
    with open(script_path, "w") as f:
        f.write(script)
    trace = os.path.join(folder, "trace.jsonl")
    args = [os.path.abspath(GAME), "--headless", "--script", script_path, "--trace", trace,
            "--resources", os.path.abspath(RESOURCES),
            "--writable", writable or os.path.join(folder, "writable"),
            "--output", folder, *flags]
    if not any(f == "--seed" for f in flags):
        args += ["--seed", "1"]
    if not any(f == "--clock" for f in flags):
        args += ["--clock", "1700000000"]
    proc = subprocess.run(args, capture_output=True, text=True, timeout=300, cwd=cwd)
    events = []
    if os.path.exists(trace):
        with open(trace) as f:
            events = [json.loads(line) for line in f if line.strip()]
    result = Run(proc.returncode, events, proc.stderr, folder)
    if check and proc.returncode != 0:
        raise AssertionError(f"fennerwick exited {proc.returncode}: {proc.stderr[-2000:]}")
    if not allow_errors and result.errors():
        raise AssertionError(f"the run reported failures: {result.errors()}")
    return result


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
