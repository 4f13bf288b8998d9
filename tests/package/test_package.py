"""The Debian package: built by cpack from the build under test, checked with lintian,
desktop-file-validate and appstreamcli, then unpacked into a scratch root and played there.

The environment (set by CTest) names the build: FW_GAME (the program), FW_CPACK and
FW_CPACK_CONFIG (cpack and this build's package configuration), FW_PROJECT_VERSION,
FW_APP_ID and FW_SOURCE_DIR.
"""

import glob
import gzip
import json
import os
import re
import shutil
import struct
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ET

GAME = os.environ.get("FW_GAME", "build/fennerwick")
CPACK = os.environ.get("FW_CPACK", "cpack")
CPACK_CONFIG = os.environ.get("FW_CPACK_CONFIG", "build/CPackConfig.cmake")
VERSION = os.environ.get("FW_PROJECT_VERSION", "")
APP_ID = os.environ.get("FW_APP_ID", "")
SOURCE = os.environ.get("FW_SOURCE_DIR", "../..")
DEMO = os.path.join(SOURCE, "tools", "demo.script")
ICON_SIZES = (48, 64, 128, 256, 512)

# Built and unpacked once for every test; removed when the tests end.
_work = None
_deb = None
_root = None


def setUpModule():
    global _work, _deb, _root
    _work = tempfile.mkdtemp(prefix="fw-package-")
    out = os.path.join(_work, "out")
    proc = subprocess.run([CPACK, "--config", CPACK_CONFIG, "-B", out],
                          capture_output=True, text=True, timeout=540)
    if proc.returncode != 0:
        raise AssertionError(f"cpack failed: {proc.stdout[-2000:]}{proc.stderr[-2000:]}")
    debs = glob.glob(os.path.join(out, "*.deb"))
    if len(debs) != 1:
        raise AssertionError(f"cpack made {debs}, not one package")
    _deb = debs[0]
    _root = unpack(os.path.join(_work, "root"))


def tearDownModule():
    if _work and not os.environ.get("FW_KEEP_SCENARIO_OUTPUT"):
        shutil.rmtree(_work, ignore_errors=True)


def unpack(root):
    subprocess.run(["dpkg-deb", "-x", _deb, root], check=True, timeout=120)
    return root


def control(field):
    return subprocess.run(["dpkg-deb", "-f", _deb, field], check=True, capture_output=True,
                          text=True).stdout.strip()


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is not a PNG"
    return struct.unpack(">II", head[16:24])


def play_demo(game, folder, env=None, with_writable=True):
    """Plays the headless demo; returns (process, screenshots by name, trace events)."""
    os.makedirs(folder, exist_ok=True)
    args = [game, "--headless", "--script", DEMO, "--seed", "7", "--clock", "1700000000",
            "--trace", os.path.join(folder, "trace.jsonl"), "--output", folder]
    if with_writable:
        args += ["--writable", os.path.join(folder, "writable")]
    proc = subprocess.run(args, capture_output=True, text=True, timeout=300, env=env)
    shots = {}
    for path in sorted(glob.glob(os.path.join(folder, "*.png"))):
        with open(path, "rb") as f:
            shots[os.path.basename(path)] = f.read()
    events = []
    trace = os.path.join(folder, "trace.jsonl")
    if os.path.exists(trace):
        with open(trace) as f:
            events = [json.loads(line) for line in f if line.strip()]
    return proc, shots, events


def resource_errors(events):
    bad = ("missing", "cannot", "malformed", "not found")
    return [e["msg"] for e in events
            if e["ev"] == "log" and e["msg"].startswith("kiln:") and any(b in e["msg"] for b in bad)]


def tree(root):
    return sorted(os.path.relpath(os.path.join(d, f), root)
                  for d, _, files in os.walk(root) for f in files)


class Contents(unittest.TestCase):
    def test_file_name_and_control_fields(self):
        self.assertEqual(os.path.basename(_deb), f"fennerwick_{VERSION}_amd64.deb")
        self.assertEqual(control("Package"), "fennerwick")
        self.assertEqual(control("Version"), VERSION)
        self.assertEqual(control("Architecture"), "amd64")
        self.assertEqual(control("Section"), "games")
        # Computed from the program's libraries by dpkg-shlibdeps (libcurl, loaded on the first
        # transfer, named by the packaging): versioned, and naming the runtime packages of what
        # the program uses (never the -dev packages).
        depends = [d.strip() for d in control("Depends").split(",")]
        names = {d.split()[0] for d in depends}
        for library in ("libc6", "libstdc++6", "libsdl2-2.0-0", "libsdl2-mixer-2.0-0",
                        "libcurl4", "libpng16-16"):
            self.assertIn(library, names)
        self.assertTrue(any(re.fullmatch(r"libc6 \(>= [0-9.]+\)", d) for d in depends), depends)
        self.assertFalse([n for n in names if n.endswith("-dev")])

    def test_layout(self):
        usr = os.path.join(_root, "usr")
        files = tree(usr)
        program = os.path.join(usr, "games", "fennerwick")
        self.assertTrue(os.access(program, os.X_OK))
        data = os.path.join(usr, "share", "games", "fennerwick")
        # every generated resource, and nothing of the generator's own bookkeeping
        self.assertTrue(os.path.isfile(os.path.join(data, "usercenter", "image", "jiazhang.png")))
        self.assertTrue(os.path.isfile(os.path.join(data, "pubImages.plist")))
        self.assertFalse([f for f in files if os.path.basename(f).startswith(".")])
        for path in (f"share/applications/{APP_ID}.desktop",
                     f"share/metainfo/{APP_ID}.metainfo.xml",
                     "share/man/man6/fennerwick.6.gz",
                     "share/doc/fennerwick/copyright",
                     "share/doc/fennerwick/changelog.gz"):
            self.assertIn(path, files)
        for size in ICON_SIZES:
            icon = os.path.join(usr, "share", "icons", "hicolor", f"{size}x{size}", "apps",
                                "fennerwick.png")
            self.assertEqual(png_size(icon), (size, size))
        # the release build's program, stripped of its debugging sections
        sections = subprocess.run(["objdump", "-h", program], capture_output=True, text=True,
                                  check=True).stdout
        self.assertNotIn(".debug_info", sections)

    def test_one_version_everywhere(self):
        self.assertTrue(VERSION)
        program = os.path.join(_root, "usr", "games", "fennerwick")
        said = subprocess.run([program, "--version"], capture_output=True, text=True, check=True)
        self.assertEqual(said.stdout, f"fennerwick {VERSION}\n")
        meta = ET.parse(os.path.join(_root, "usr", "share", "metainfo",
                                     f"{APP_ID}.metainfo.xml")).getroot()
        releases = meta.findall("./releases/release")
        self.assertEqual(releases[0].get("version"), VERSION)
        with gzip.open(os.path.join(_root, "usr", "share", "doc", "fennerwick",
                                    "changelog.gz"), "rt") as f:
            self.assertEqual(f.readline().split()[:2], ["fennerwick", f"({VERSION})"])
        with gzip.open(os.path.join(_root, "usr", "share", "man", "man6", "fennerwick.6.gz"),
                       "rt") as f:
            page = f.read()
        self.assertIn(f'"fennerwick {VERSION}"', page)
        # the page is the program's --help: every flag it lists is explained there
        for flag in ("headless", "script", "trace", "resources", "writable", "seed", "version"):
            self.assertIn(f"\\-\\-{flag}", page)

    def test_metainfo_rates_the_game_for_children_and_names_a_screenshot(self):
        meta = ET.parse(os.path.join(_root, "usr", "share", "metainfo",
                                     f"{APP_ID}.metainfo.xml")).getroot()
        self.assertEqual(meta.findtext("id"), APP_ID)
        self.assertEqual(meta.find("launchable").text, f"{APP_ID}.desktop")
        rating = meta.find("content_rating")
        self.assertTrue(rating.get("type").startswith("oars-"))
        values = {a.get("id"): a.text for a in rating.findall("content_attribute")}
        # nothing a young child should not meet: no violence, no purchases, no chat
        for attribute in ("violence-cartoon", "violence-realistic", "money-purchasing",
                          "money-gambling", "social-chat", "social-contacts"):
            self.assertEqual(values.get(attribute), "none", attribute)
        image = meta.find("./screenshots/screenshot[@type='default']/image")
        self.assertTrue(image.text.startswith("https://") and image.text.endswith(".png"))


class DebianTools(unittest.TestCase):
    def test_lintian_reports_no_errors_and_finds_the_program_hardened(self):
        proc = subprocess.run(["lintian", "--display-info", "--no-tag-display-limit", _deb],
                              capture_output=True, text=True, timeout=300)
        tags = [line for line in proc.stdout.splitlines() if re.match(r"[EWIXP]: ", line)]
        print("\nlintian:\n" + "\n".join(tags or ["(nothing)"]))
        self.assertEqual([t for t in tags if t.startswith("E: ")], [])
        self.assertEqual([t for t in tags if ": hardening-" in t], [])
        self.assertNotIn("internal error", proc.stderr.lower())

    def test_desktop_entry_validates(self):
        entry = os.path.join(_root, "usr", "share", "applications", f"{APP_ID}.desktop")
        proc = subprocess.run(["desktop-file-validate", entry], capture_output=True, text=True)
        self.assertEqual(proc.returncode, 0, proc.stdout + proc.stderr)
        self.assertNotIn("error", proc.stdout.lower())
        with open(entry) as f:
            fields = dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)
        self.assertEqual(fields["Exec"], "fennerwick")
        self.assertEqual(fields["Icon"], "fennerwick")

    def test_metainfo_validates(self):
        meta = os.path.join(_root, "usr", "share", "metainfo", f"{APP_ID}.metainfo.xml")
        proc = subprocess.run(["appstreamcli", "validate", "--no-net", "--pedantic", meta],
                              capture_output=True, text=True)
        self.assertEqual(proc.returncode, 0, proc.stdout + proc.stderr)


class Unpacked(unittest.TestCase):
    def scratch(self, name):
        folder = os.path.join(_work, name)
        shutil.rmtree(folder, ignore_errors=True)
        return folder

    def test_plays_the_demo_from_the_installed_layout_as_the_build_does(self):
        program = os.path.join(_root, "usr", "games", "fennerwick")
        before = tree(_root)
        installed, shots, events = play_demo(program, self.scratch("installed"))
        self.assertEqual(installed.returncode, 0, installed.stderr[-2000:])
        self.assertEqual(resource_errors(events), [])
        self.assertEqual(len(shots), 6)
        built, built_shots, built_events = play_demo(GAME, self.scratch("built"))
        self.assertEqual(built.returncode, 0, built.stderr[-2000:])
        # the same program on the same resources draws the same pictures
        self.assertEqual(sorted(shots), sorted(built_shots))
        for name in shots:
            self.assertEqual(shots[name], built_shots[name], name)
        self.assertEqual([e for e in events if e["ev"] == "scene"],
                         [e for e in built_events if e["ev"] == "scene"])
        # an installed copy writes nothing beside itself
        self.assertEqual(tree(_root), before)

    def test_the_writable_folder_is_the_per_user_data_folder(self):
        program = os.path.join(_root, "usr", "games", "fennerwick")
        folder = self.scratch("per-user")
        data_home = os.path.join(folder, "data-home")
        env = dict(os.environ, XDG_DATA_HOME=data_home, HOME=os.path.join(folder, "home"))
        proc, shots, _ = play_demo(program, os.path.join(folder, "run"), env=env,
                                   with_writable=False)
        self.assertEqual(proc.returncode, 0, proc.stderr[-2000:])
        self.assertTrue(os.path.isdir(os.path.join(data_home, "fennerwick")))
        self.assertEqual(len(shots), 6)

    def test_without_its_resources_it_says_so_and_never_reads_the_build_tree(self):
        # The installed program alone in a prefix of its own: no share/games/fennerwick.
        root = self.scratch("bare-root")
        program = os.path.join(root, "usr", "games", "fennerwick")
        os.makedirs(os.path.dirname(program))
        shutil.copy2(os.path.join(_root, "usr", "games", "fennerwick"), program)
        proc, shots, _ = play_demo(program, self.scratch("bare"))
        self.assertEqual(proc.returncode, 1)
        lines = proc.stderr.strip().splitlines()
        self.assertEqual(len(lines), 1, proc.stderr)
        self.assertIn("--resources", lines[0])
        self.assertEqual(shots, {})


if __name__ == "__main__":
    unittest.main()
