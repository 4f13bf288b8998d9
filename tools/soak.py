#!/usr/bin/env python3
"""A soak: random child-like play through the headless runner, checked as it goes.

For each seed it writes a script of random play (taps anywhere, drags short and long and
off the screen, raw touches of several fingers that begin, move, end, cancel or are left
down, back and menu keys, trips to the background, lost rendering contexts, the network
coming and going, every host entry, the chooser's way into every unit, the quiz), runs it
in the game with the same seed and fails when the run:

- exits with another status than 0, or a sanitizer reports anything;
- gets stuck: a host entry that opens a scene (openLevel 83, 84 or 85, toStarGame) must be
  followed by a scene change within 3 s of virtual time;
- logs an engine failure: a refused scene or node change, a missing resource, a file that
  cannot be read (what a scenario test calls an error);
- never leaves the main menu (the play did not happen).

It samples the game's resident memory while it runs and prints, per seed, the virtual time
played, the real time taken, the memory at the start, the peak and the end, and the growth
over the second half of the run.

    tools/soak.py [--game build/asan/fennerwick] [--seeds 1 2 3] [--minutes 3] [--hours H]
"""

import argparse
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

FRAME = 1 / 60
W, H = 1280, 768
# Host entries that open a scene, and the log line the game writes when each is called.
OPENING_UNITS = (83, 84, 85)
STUCK_AFTER = 3.0
ENGINE_FAILURES = ("refused", "missing", "cannot", "malformed", "not found")
SANITIZER_MARKS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                   "SUMMARY: UndefinedBehaviorSanitizer")


class Play:
    """A script and its virtual clock, built from random child-like episodes."""

    def __init__(self, rng):
        self.rng = rng
        self.lines = []
        self.t = 0.0
        self.background = False
        # Until this time nothing may pause the game, so a host entry's scene change can be
        # seen within STUCK_AFTER.
        self.calm_until = 0.0
        self.fingers_down = set()

    def add(self, line, seconds=0.0):
        self.lines.append(line)
        self.t += seconds

    def wait(self, seconds):
        frames = max(0, round(seconds * 60))
        self.add(f"wait {frames / 60:.4f}", frames * FRAME)

    def point(self, off_screen=0.05):
        r = self.rng
        if r.random() < off_screen:
            return (round(r.uniform(-600, W + 600), 1), round(r.uniform(-400, H + 400), 1))
        return (round(r.uniform(0, W), 1), round(r.uniform(0, H), 1))

    def tap(self, p=None):
        p = p or self.point()
        self.add(f"tap {p[0]} {p[1]}", 2 * FRAME)

    def drag(self, a, b, seconds):
        frames = max(1, round(seconds * 60))
        self.add(f"drag {a[0]} {a[1]} {b[0]} {b[1]} {frames / 60:.4f}", (frames + 2) * FRAME)

    # ---- episodes
    def taps(self):
        for _ in range(self.rng.randint(1, 8)):
            # Children tap where things are: the middle, the menu's buttons, the corners'
            # home buttons, the palette along the bottom; and anywhere at all.
            p = self.rng.choice([None, None, (640, 384), (640, 200), (98, 89), (60, 700),
                                 (1220, 700), (1200, 80), (self.rng.uniform(100, 1180), 90)])
            self.tap(p if p is None else (round(p[0], 1), round(p[1], 1)))
            self.wait(self.rng.choice([0, 0, 0.05, 0.2, 0.5, 1.0]))

    def drags(self):
        for _ in range(self.rng.randint(1, 3)):
            a = self.point()
            if self.rng.random() < 0.3:
                # Far past the screen's edge, as a sweeping arm does.
                b = (round(a[0] + self.rng.choice([-1, 1]) * self.rng.uniform(800, 3000), 1), a[1])
            else:
                b = self.point(off_screen=0.1)
            self.drag(a, b, self.rng.choice([0.02, 0.1, 0.25, 0.6, 1.5]))
            self.wait(self.rng.choice([0, 0.1, 0.5, 1.2]))

    def fingers(self):
        for _ in range(self.rng.randint(2, 14)):
            finger = self.rng.randint(0, 4)
            p = self.point()
            kind = self.rng.random()
            if finger not in self.fingers_down and kind < 0.9:
                self.add(f"down {finger} {p[0]} {p[1]}", FRAME)
                self.fingers_down.add(finger)
            elif kind < 0.55:
                self.add(f"move {finger} {p[0]} {p[1]}", FRAME)
            elif kind < 0.85:
                self.add(f"up {finger} {p[0]} {p[1]}", FRAME)
                self.fingers_down.discard(finger)
            else:
                self.add(f"cancel {finger} {p[0]} {p[1]}", FRAME)
                self.fingers_down.discard(finger)
            if self.rng.random() < 0.3:
                self.wait(self.rng.uniform(0, 0.4))
        # Most fingers leave the glass in the end; a few stay down for a while.
        for finger in sorted(self.fingers_down):
            if self.rng.random() < 0.8:
                p = self.point()
                self.add(f"up {finger} {p[0]} {p[1]}", FRAME)
                self.fingers_down.discard(finger)

    def keys(self):
        for _ in range(self.rng.randint(1, 3)):
            self.add("key " + self.rng.choice(["back", "back", "menu"]))
            self.wait(self.rng.choice([0, 0.1, 0.6, 1.5]))
        if self.rng.random() < 0.7:
            self.add("host cancelCloseApp")

    def away(self):
        if self.t < self.calm_until:
            return
        self.add("background")
        self.wait(self.rng.choice([0, 0.1, 1, 5]))
        if self.rng.random() < 0.1:
            self.add("background")
        self.add("foreground")
        if self.rng.random() < 0.05:
            self.add("foreground")

    def context(self):
        self.add("context lost")
        if self.rng.random() < 0.2:
            self.add("screenshot shot.png")

    def network(self):
        self.add("network " + self.rng.choice(["on", "off"]))

    def host(self):
        r = self.rng.random()
        if r < 0.4:
            unit = self.rng.choice(OPENING_UNITS)
            self.add(f"host openLevel {unit}")
            self.calm_until = self.t + STUCK_AFTER + 0.5
        elif r < 0.55:
            self.add(f"host openLevel {self.rng.choice([0, 1, 82, 86, 99, -1])}")
        elif r < 0.8:
            self.add("host toStarGame")
            self.calm_until = self.t + STUCK_AFTER + 0.5
        elif r < 0.9:
            self.add("host playMovieEnd")
        else:
            self.add("host cancelCloseApp")
        self.wait(self.rng.choice([0, 0.05, 0.5, 1.0]))

    def to_menu(self):
        # From a unit back goes to the chooser, from the chooser to the menu; on the menu it
        # asks whether to close the app, which the host then refuses.
        for _ in range(2):
            self.add("key back")
            self.wait(1.5)
        self.add("host cancelCloseApp")
        self.wait(0.5)

    def play_here(self, seconds):
        end = self.t + seconds
        while self.t < end:
            self.rng.choice([self.taps, self.taps, self.taps, self.drags, self.fingers])()

    def unit(self):
        """The chooser's way into one of its eleven units, some play, and often home."""
        self.to_menu()
        self.tap((640, 200))
        self.wait(0.6)
        slots = self.rng.randint(0, 10)
        step = ((600, 384), (700, 384)) if slots <= 5 else ((700, 384), (600, 384))
        for _ in range(slots if slots <= 5 else 11 - slots):
            self.drag(step[0], step[1], 0.25)
            self.wait(1)
        self.tap((640, 384))
        self.wait(1.5)
        self.play_here(self.rng.uniform(5, 40))
        if self.rng.random() < 0.7:
            self.add("key back")
            self.wait(1)

    def quiz(self):
        self.add("host toStarGame")
        self.calm_until = self.t + STUCK_AFTER + 0.5
        self.wait(2.5)
        self.play_here(self.rng.uniform(5, 30))

    def dump(self):
        self.add("dump scene.json")

    def build(self, seconds, close_at_end, hold_intro=False):
        if hold_intro:
            # The host ends the intro video late; entries and touches may come before.
            for _ in range(self.rng.randint(0, 3)):
                self.rng.choice([self.taps, self.host, self.keys, self.fingers])()
            self.add("host playMovieEnd")
        self.wait(1)
        episodes = [(self.taps, 20), (self.drags, 10), (self.fingers, 10), (self.keys, 5),
                    (self.away, 4), (self.context, 2), (self.network, 2), (self.host, 6),
                    (self.unit, 8), (self.quiz, 3), (self.dump, 1)]
        actions, weights = zip(*episodes)
        while self.t < seconds:
            self.rng.choices(actions, weights)[0]()
        if close_at_end:
            self.add("host closeApp")
            self.wait(0.5)
        return "\n".join(self.lines) + "\n"


def stuck_entries(events):
    """Host entries that open a scene but were followed by no scene change within 3 s."""
    scenes = [e["t"] for e in events if e["ev"] == "scene"]
    if not scenes:
        return []
    launched = scenes[0]
    stuck = []
    for e in events:
        if e["ev"] != "log" or e["t"] < launched:
            continue
        msg = e["msg"]
        opening = msg == "jniCallBack_toStarGame" or any(
            msg == f"jniCallBack_openTheLevel {u}" for u in OPENING_UNITS)
        if opening and not any(e["t"] < s <= e["t"] + STUCK_AFTER + 1e-6 for s in scenes):
            stuck.append(f"{msg} at t={e['t']:.3f}")
    return stuck


def engine_failures(events):
    """The engine's log lines that report a failure, with their times."""
    return [(e["t"], e["msg"]) for e in events if e["ev"] == "log" and e["msg"].startswith("kiln:")
            and any(word in e["msg"] for word in ENGINE_FAILURES)]


def resident_kib(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def last_time(trace_path):
    """The virtual time of the trace's last complete line."""
    try:
        with open(trace_path, "rb") as f:
            f.seek(0, os.SEEK_END)
            size = f.tell()
            f.seek(max(0, size - 4096))
            lines = f.read().splitlines()
        for line in reversed(lines):
            try:
                return json.loads(line)["t"]
            except (ValueError, KeyError):
                continue
    except OSError:
        pass
    return None


def soak_one(game, resources, seed, minutes, folder):
    rng = random.Random(seed)
    hold_intro = seed % 4 == 1
    script = Play(rng).build(minutes * 60, close_at_end=seed % 3 == 0, hold_intro=hold_intro)
    script_path = os.path.join(folder, "soak.script")
    with open(script_path, "w") as f:
        f.write(script)
    trace = os.path.join(folder, "trace.jsonl")
    args = [game, "--headless", "--script", script_path, "--trace", trace,
            "--resources", resources, "--writable", os.path.join(folder, "writable"),
            "--output", folder, "--seed", str(seed), "--clock", "1700000000"]
    if hold_intro:
        args.append("--hold-intro")
    env = dict(os.environ)
    env.setdefault("ASAN_OPTIONS", "detect_leaks=1:abort_on_error=1")
    env.setdefault("UBSAN_OPTIONS", "halt_on_error=1:print_stacktrace=1")
    started = time.monotonic()
    samples = []  # (virtual seconds, resident KiB)
    with open(os.path.join(folder, "stderr.txt"), "w") as err:
        proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=err, env=env)
        while proc.poll() is None:
            kib = resident_kib(proc.pid)
            t = last_time(trace)
            if kib is not None and t is not None:
                samples.append((t, kib))
            time.sleep(0.5)
    real = time.monotonic() - started
    with open(os.path.join(folder, "stderr.txt")) as f:
        stderr = f.read()
    events = []
    if os.path.exists(trace):
        with open(trace) as f:
            for line in f:
                if line.strip():
                    events.append(json.loads(line))
    problems = []
    if proc.returncode != 0:
        problems.append(f"exit status {proc.returncode}: {stderr[-1500:]}")
    reports = [line for line in stderr.splitlines() if any(m in line for m in SANITIZER_MARKS)]
    if reports:
        problems.append("sanitizer: " + "; ".join(reports[:5]))
    problems += [f"stuck: {s}" for s in stuck_entries(events)]
    problems += [f"engine failure at t={t:.3f}: {msg}" for t, msg in engine_failures(events)[:5]]
    layers = sorted({e["layer"] for e in events if e["ev"] == "scene"})
    if len(layers) < 2:
        problems.append(f"the play never left the first scene: {layers}")
    played = events[-1]["t"] if events else 0
    return {"seed": seed, "virtual": played, "real": real, "samples": samples,
            "layers": layers, "problems": problems, "lines": script.count("\n")}


def memory_line(samples):
    if not samples:
        return "memory: no samples"
    mib = [(t, kib / 1024) for t, kib in samples]
    half = [m for t, m in mib if t >= mib[-1][0] / 2]
    growth = half[-1] - half[0] if half else 0
    return (f"memory MiB: start {mib[0][1]:.0f}, peak {max(m for _, m in mib):.0f}, "
            f"end {mib[-1][1]:.0f}, second half {growth:+.0f}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--game", default="build/asan/fennerwick")
    parser.add_argument("--resources", default="build/Resources")
    parser.add_argument("--seeds", type=int, nargs="+", default=[1, 2, 3])
    parser.add_argument("--minutes", type=float, default=3, help="virtual minutes per seed")
    parser.add_argument("--hours", type=float, help="virtual hours per seed (instead of --minutes)")
    parser.add_argument("--keep", action="store_true", help="keep each run's folder")
    parser.add_argument("--memory-log", metavar="FILE",
                        help="write each memory sample (seed, virtual s, MiB) to FILE")
    parser.add_argument("--script-only", type=int, metavar="SEED",
                        help="print the script of one seed and stop")
    a = parser.parse_args()
    minutes = a.hours * 60 if a.hours else a.minutes
    if a.script_only is not None:
        seed = a.script_only
        sys.stdout.write(Play(random.Random(seed)).build(minutes * 60, seed % 3 == 0,
                                                         seed % 4 == 1))
        return 0
    failed = False
    total = 0.0
    visited = set()
    for seed in a.seeds:
        folder = tempfile.mkdtemp(prefix=f"fw-soak-{seed}-")
        result = soak_one(a.game, a.resources, seed, minutes, folder)
        total += result["virtual"]
        if a.memory_log:
            with open(a.memory_log, "a") as f:
                for t, kib in result["samples"]:
                    f.write(f"{seed} {t:.1f} {kib / 1024:.1f}\n")
        visited.update(result["layers"])
        print(f"seed {seed}: {result['virtual'] / 60:.1f} virtual min in {result['real']:.0f} s, "
              f"{result['lines']} commands, {len(result['layers'])} scenes; "
              f"{memory_line(result['samples'])}", flush=True)
        for problem in result["problems"]:
            print(f"  seed {seed}: {problem}", flush=True)
        if result["problems"]:
            failed = True
            print(f"  seed {seed}: script, trace and stderr kept in {folder}", flush=True)
        elif not a.keep:
            shutil.rmtree(folder, ignore_errors=True)
    print(f"soak: {total / 3600:.2f} virtual hours, scenes seen: {', '.join(sorted(visited))}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
