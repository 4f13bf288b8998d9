"""The browser build as an installed web app in headless Chromium: the manifest and the
installability the browser reports; play without a network after one visit (the units
opened once play, one never opened shows the "needs the internet once" picture, as does a
start whose language pack never came, the recommendation board shows what it stored); a new
version replacing the old one's files and cache at the next start, and a new version whose
files do not all come leaving the old one in charge.

Needs build/web (the web preset); tools/web/test.sh builds it and runs this file.
"""

import hashlib
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scenarios"))

import page  # noqa: E402
import serve  # noqa: E402

os.environ.setdefault("FW_GAME", os.path.join(page.ROOT, "build", "fennerwick"))
os.environ.setdefault("FW_RESOURCES", os.path.join(page.ROOT, "build", "Resources"))

from test_browser import (RESTS, TINT, RecommendServer, by_tag, cloud_bodies,  # noqa: E402
                          find, pot_point)

TEST_CONFIG = {"hold": True, "introSeconds": 0, "seed": 7, "clock": 1700000000,
               "background": False}
STAMP = os.path.join(page.ROOT, "tools", "web", "stamp.py")
WORKER = os.path.join(page.ROOT, "platform", "web", "sw.js")
SERVED = ("index.html", "index.js", "index.wasm", "packs.json", "manifest.webmanifest", "sw.js")

# The page's own view of its worker and caches (each a promise the protocol waits for).
CONTROLLED = "!!navigator.serviceWorker.controller"
CACHE_NAMES = "caches.keys()"


def site_copy():
    """The served files of build/web in a folder of their own, to be changed by a test."""
    folder = tempfile.mkdtemp(prefix="fw-site-")
    for name in os.listdir(page.WEB_BUILD):
        source = os.path.join(page.WEB_BUILD, name)
        if name in SERVED or name.endswith(".pack") or name.startswith("needs-internet-"):
            shutil.copy2(source, folder)
    shutil.copytree(os.path.join(page.WEB_BUILD, "icons"), os.path.join(folder, "icons"))
    return folder


def restamp(folder, version):
    subprocess.run([sys.executable, STAMP, "--root", folder, "--template", WORKER,
                    "--version", version], check=True, stdout=subprocess.DEVNULL)


class Site:
    """The page's files on 127.0.0.1, on a port that stays the same across a stop and a
    start (the worker and its caches belong to the origin, port included). Files can be
    held back: a request for a held path waits until it is let go."""

    def __init__(self, root, config, held=()):
        self.root, self.config, self.port = root, json.dumps(config).encode(), 0
        self.server = None
        self.gates = {path: threading.Event() for path in held}
        self.asked = []
        self.start()
        self.url = "http://127.0.0.1:%d/" % self.port
        self.origin = self.url.rstrip("/")

    def let_go(self, path):
        self.gates[path].set()

    def start(self):
        self.server = serve.make_server(self.root, self.port, self.config)
        site = self
        plain = self.server.RequestHandlerClass  # the page handler, bound to its folder

        class Gated(plain.func):
            def do_GET(self):
                path = self.path.split("?")[0]
                site.asked.append(path)
                if path in site.gates:
                    site.gates[path].wait(page.PATIENCE)
                super().do_GET()

        self.server.RequestHandlerClass = lambda *a, **k: Gated(*a, **dict(plain.keywords, **k))
        self.port = self.server.server_address[1]
        page.serve_in_background(self.server)

    def stop(self):
        if self.server:
            self.server.shutdown()
            self.server.server_close()
            self.server = None


def png_size(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", data[16:24])


class WebApp(unittest.TestCase):
    def open(self, root=None, config=None, held=()):
        site = Site(root or page.WEB_BUILD, dict(TEST_CONFIG, **(config or {})), held)
        self.addCleanup(site.stop)
        p = page.Page(site.url)
        self.addCleanup(p.close)
        return site, p

    def visit(self, p, url):
        """A visit as a person makes it: a navigation the worker may serve (not a reload that
        bypasses it)."""
        p.browser.send("Page.navigate", url="about:blank")
        p.browser.send("Page.navigate", url=url)
        p.wait_started()

    def kept(self, p):
        """Waits until the worker serves the page and has kept its files; the cache's names."""
        p.browser.wait_for(CONTROLLED, page.PATIENCE, "the worker to serve the page")
        return p.browser.wait_for(CACHE_NAMES + ".then(n => n.length ? n : null)",
                                  page.PATIENCE, "the worker's cache")

    def offline(self, site, p):
        """The network goes: the browser is told it is offline and the server stops."""
        p.browser.send("Network.enable")
        p.browser.send("Network.emulateNetworkConditions", offline=True, latency=0,
                       downloadThroughput=-1, uploadThroughput=-1)
        site.stop()

    def online(self, site, p):
        site.start()
        p.browser.send("Network.emulateNetworkConditions", offline=False, latency=0,
                       downloadThroughput=-1, uploadThroughput=-1)

    def notice(self, p):
        """The "needs the internet once" picture's file when it shows (loaded), else None."""
        return p.js("(() => { const box = document.getElementById('offline');"
                    " const img = document.getElementById('offline-picture');"
                    " if (box.hidden) return null;"
                    " return img.decode().then(() => img.naturalWidth > 0 ?"
                    " img.src.split('/').pop() : 'broken', () => 'broken'); })()")

    def reach(self, p, scene):
        """Steps the held page until `scene` runs (its content may be on its way), then
        past its entrance."""
        p.browser.wait_for("(Module._fw_test_step(1), UTF8ToString(Module._fw_test_scene())"
                           " === '%s')" % scene, page.PATIENCE, scene)
        p.wait(0.5)

    def to_chooser(self, p):
        p.tap(640, 200)
        self.reach(p, "ColorChooseGameLayer")

    def open_unit(self, p, scene):
        p.tap(640, 384)
        self.reach(p, scene)


class Install(WebApp):
    def test_the_manifest_is_valid_and_the_browser_can_install_the_app(self):
        site, p = self.open()
        self.kept(p)
        reply = p.browser.send("Page.getAppManifest")
        self.assertEqual(reply.get("errors"), [], reply.get("errors"))
        self.assertTrue(reply["url"].endswith("/manifest.webmanifest"), reply["url"])
        manifest = json.loads(reply["data"])
        self.assertEqual((manifest["name"], manifest["short_name"]), ("Fennerwick", "Fennerwick"))
        self.assertEqual((manifest["display"], manifest["orientation"]),
                         ("fullscreen", "landscape"))
        self.assertEqual((manifest["start_url"], manifest["scope"]), ("./", "./"))
        for key in ("theme_color", "background_color"):
            self.assertRegex(manifest[key], r"^#[0-9a-f]{6}$")
        errors = p.browser.send("Page.getInstallabilityErrors")["installabilityErrors"]
        self.assertEqual(errors, [])

        # Every icon is a PNG of its stated size; the apple-touch icon too (180 x 180).
        icons = [(i["src"], i["sizes"], i.get("purpose", "any")) for i in manifest["icons"]]
        self.assertIn("maskable", [purpose for _, _, purpose in icons])
        self.assertTrue({"192x192", "512x512"} <= {sizes for _, sizes, _ in icons})
        touch = p.js("document.querySelector('link[rel=apple-touch-icon]').getAttribute('href')")
        for src, sizes in [(s, z) for s, z, _ in icons] + [(touch, "180x180")]:
            data = bytes(p.js("fetch(%s).then(r => r.ok ? r.arrayBuffer() : null)"
                              ".then(b => b ? Array.from(new Uint8Array(b)) : [])" % json.dumps(src)))
            width, height = (int(v) for v in sizes.split("x"))
            self.assertEqual(png_size(data), (width, height), src)


class Offline(WebApp):
    def test_after_one_visit_the_menu_and_the_opened_units_play_offline(self):
        recommend, address, _ = RecommendServer.with_one_icon(self)
        # The rain clouds' pack is on its way when the worker starts to serve the page.
        site, p = self.open(config={"recommendServerUrl": recommend.base},
                            held=["/sw.js", "/rain-clouds.pack"])
        cached = "/writable/imageCache/" + hashlib.md5(address.encode()).hexdigest() + ".png"
        p.browser.wait_for(f"(Module._fw_test_step(1), FS.analyzePath('{cached}').exists)",
                           page.PATIENCE, "the icon to be stored")
        p.browser.wait_for("!Module.fwStorage.running && Module.fwStorage.writes > 0",
                           page.PATIENCE, "the icon to reach IndexedDB")
        p.wait(1)
        self.to_chooser(p)
        p.tap(640, 384)
        p.browser.wait_for("(Module._fw_test_step(1), Module.fwContent.loading &&"
                           " Module.fwContent.loading.name === 'rain-clouds')", page.PATIENCE,
                           "the rain clouds' pack to be asked for")
        site.let_go("/sw.js")
        names = self.kept(p)
        self.assertEqual(len(names), 1, names)
        self.assertRegex(names[0], r"^fennerwick-\d+(\.\d+)+-[0-9a-f]{12}$")
        site.let_go("/rain-clouds.pack")
        self.reach(p, "DrawcloudLayer")
        packs = p.js("Module.fwContent.packs.filter(k => Module.fwContent.arrived"
                     ".indexOf(k.name) >= 0).map(k => k.file)")
        self.assertIn("rain-clouds", " ".join(packs))
        p.browser.wait_for("caches.open(%s).then(c => Promise.all(%s.map(f => c.match(f))))"
                           ".then(all => all.every(r => !!r))" % (json.dumps(names[0]),
                                                                  json.dumps(packs)),
                           page.PATIENCE, "every loaded pack to be kept")

        # Only the game's own files are kept: nothing of the recommendation server's.
        kept = p.js("caches.open(%s).then(c => c.keys()).then(k => k.map(r => r.url))"
                    % json.dumps(names[0]))
        self.assertEqual([u for u in kept if not u.startswith(site.url)], [])
        self.assertIn(site.url + "config.json", kept)

        # Without a network, a visit starts the game at the menu.
        self.offline(site, p)
        recommend.close()
        self.visit(p, site.url)
        self.assertFalse(p.js("navigator.onLine"))
        p.step(2)
        self.assertEqual(p.scene(), "MQMainLayer")
        before = p.frames()
        p.wait(1)
        self.assertGreater(p.frames(), before)

        # The board shows the icon it stored, at its first change.
        p.wait(17)
        board = find(p.dump(), lambda n: n["class"] == "MQMoreIconLayer")[0]
        item = by_tag(by_tag(by_tag(board, 1, "Sprite"), 1, "Menu"), 1, "MenuItem")
        self.assertEqual(item["children"][0]["file"], cached)

        # The rain clouds play: a pot, then a cloud, and the cloud takes the colour.
        self.to_chooser(p)
        self.assertEqual(p.scene(), "ColorChooseGameLayer")
        self.open_unit(p, "DrawcloudLayer")
        p.wait(3)
        settled = p.dump()
        resting = [k for k, b in cloud_bodies(settled).items() if (b["x"], b["y"]) == RESTS[k]]
        self.assertTrue(resting, cloud_bodies(settled))
        p.tap(*pot_point(settled, 418))
        p.wait(1)
        p.tap(*RESTS[resting[0]])
        p.wait(1.5)
        self.assertEqual(tuple(cloud_bodies(p.dump())[resting[0]]["color"]), TINT[418])
        self.assertEqual(self.notice(p), None)

    def test_a_unit_never_opened_shows_the_picture_and_a_tap_goes_back(self):
        # The worker comes only after the chooser's pack was loaded: the page hands the packs
        # it loaded before over to the worker, which keeps them.
        site, p = self.open(held=["/sw.js"])
        p.wait(1)
        self.to_chooser(p)
        self.assertFalse(p.js(CONTROLLED))
        site.let_go("/sw.js")
        names = self.kept(p)
        chooser = p.js("Module.fwContent.packs[1].file")
        self.assertIn("chooser", chooser)
        p.browser.wait_for("caches.open(%s).then(c => c.match(%s)).then(r => !!r)"
                           % (json.dumps(names[0]), json.dumps(chooser)), page.PATIENCE,
                           "the chooser's pack to be kept")
        self.offline(site, p)
        self.visit(p, site.url)

        # English, then Chinese (the language button on the menu): the picture speaks the
        # game's language; a tap closes it, the back key too, and the chooser goes on.
        for language, picture, close in ((1, "needs-internet-en.png", "tap"),
                                         (0, "needs-internet-zh.png", "key")):
            p.wait(1)
            if p.js("Module._fw_test_language()") != language:
                p.tap(98, 89)
                p.step(2)
            self.assertEqual(p.js("Module._fw_test_language()"), language)
            self.to_chooser(p)
            self.assertEqual(p.scene(), "ColorChooseGameLayer")
            # The centred unit: never opened.
            p.tap(640, 384)
            p.browser.wait_for("(Module._fw_test_step(1), "
                               "!document.getElementById('offline').hidden)",
                               page.PATIENCE, "the picture")
            self.assertEqual(self.notice(p), picture)
            self.assertFalse(p.js("Module._fw_test_content_waiting()"), "nothing waits")
            p.step(2)
            self.assertTrue(p.js("document.getElementById('loading').hidden"))
            self.assertEqual(p.scene(), "ColorChooseGameLayer", "the chooser stays")
            self.assertIn("needs the internet once", " ".join(p.logs()))
            if close == "tap":
                p.tap(300, 300)
            else:
                p.key_back()
            p.step(2)
            self.assertIsNone(self.notice(p))
            self.assertEqual(p.scene(), "ColorChooseGameLayer", "the close is not the game's")
            p.tap(80, 698)  # the chooser's home button
            p.wait(1.5)
            self.assertEqual(p.scene(), "MQMainLayer")

        # With the network back, the same unit loads and plays.
        self.online(site, p)
        p.wait(1)
        self.to_chooser(p)
        p.tap(640, 384)
        p.browser.wait_for("(Module._fw_test_step(1), UTF8ToString(Module._fw_test_scene())"
                           " !== 'ColorChooseGameLayer')", page.PATIENCE, "the unit")
        self.assertIsNone(self.notice(p))


    def test_a_language_never_loaded_waits_behind_the_picture_for_the_network(self):
        site, p = self.open()
        self.kept(p)
        p.wait(1)
        # The grown-ups chose Spanish for the first side, whose pack this browser never had.
        p.tap(98, 89)  # the language button: the settings are written
        p.step(2)
        p.tap(98, 89)
        p.step(2)
        writes = p.js("Module.fwStorage.writes")
        p.browser.wait_for("FS.analyzePath('/writable/settings.plist').exists", page.PATIENCE,
                           "the settings file")
        p.js("(() => { const f = '/writable/settings.plist';"
             " const text = FS.readFile(f, {encoding: 'utf8'}).replace('<dict>',"
             " '<dict>\\n\\t<key>firstLanguage</key>\\n\\t<string>es</string>');"
             " FS.writeFile(f, text); Module.fwStorage.sync(); })()")
        p.browser.wait_for(f"Module.fwStorage.writes > {writes} && !Module.fwStorage.running",
                           page.PATIENCE, "the settings to reach IndexedDB")

        # Offline, the start waits for that pack: the picture says so, in Spanish.
        self.offline(site, p)
        self.visit(p, site.url)
        p.browser.wait_for("!document.getElementById('offline').hidden", page.PATIENCE,
                           "the picture")
        self.assertEqual(self.notice(p), "needs-internet-es.png")
        self.assertEqual(p.scene(), "", "the game has not started")
        # With the network back, the start asks again, and the game runs in Spanish.
        self.online(site, p)
        p.browser.wait_for("(Module._fw_test_step(1), UTF8ToString(Module._fw_test_scene())"
                           " === 'MQMainLayer')", page.PATIENCE, "the menu")
        self.assertIsNone(self.notice(p))
        self.assertIn("locale-es", p.js("Module.fwContent.arrived"))


class Versions(WebApp):
    def test_a_new_version_replaces_the_old_files_and_cache(self):
        folder = site_copy()
        self.addCleanup(shutil.rmtree, folder, True)
        site, p = self.open(folder)
        old = self.kept(p)
        self.assertEqual(len(old), 1, old)

        # The site gets a new version: a marked page, a worker stamped anew.
        index = os.path.join(folder, "index.html")
        with open(index, encoding="utf-8") as f:
            text = f.read()
        with open(index, "w", encoding="utf-8") as f:
            f.write(text.replace("<head>", '<head>\n<meta name="fw-test" content="next">', 1))
        restamp(folder, "9.8-next")
        marked = "!!document.querySelector('meta[name=fw-test]')"

        # The next visit finds the new version before its game starts: the new worker
        # installs, takes over (the page reloads once) and deletes the old cache.
        self.visit(p, site.url)
        p.browser.wait_for(marked, page.PATIENCE, "the new version's page")
        new = p.browser.wait_for(CACHE_NAMES + ".then(n => n.length === 1 ? n : null)",
                                 page.PATIENCE, "one cache")
        self.assertRegex(new[0], r"^fennerwick-9\.8-next-[0-9a-f]{12}$")
        self.assertNotEqual(new, old)
        names = p.browser.send("CacheStorage.requestCacheNames", securityOrigin=site.origin)
        self.assertEqual([c["cacheName"] for c in names["caches"]], new)
        p.step(2)
        self.assertEqual(p.scene(), "MQMainLayer")

        # A version whose files do not all come (one is missing) never takes over: the
        # worker in charge and its cache stay, and the game starts as it is.
        restamp(folder, "9.9-broken")
        os.remove(os.path.join(folder, "needs-internet-ru.png"))
        del site.asked[:]
        self.visit(p, site.url)
        self.assertIn("/sw.js", site.asked)
        self.assertIn("/needs-internet-ru.png", site.asked, "the new version tried to install")
        p.step(2)
        self.assertEqual(p.scene(), "MQMainLayer")
        self.assertTrue(p.js(marked))
        self.assertEqual(p.js(CACHE_NAMES), new)
        self.assertFalse(p.js("navigator.serviceWorker.getRegistration().then(r => !!r.waiting)"))
        self.assertTrue(p.js(CONTROLLED))


if __name__ == "__main__":
    unittest.main()
