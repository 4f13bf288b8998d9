"""The browser build in headless Chromium: a play from the intro to the exit dialog, compared
with the headless runner where both draw; sound after the first touch; the language kept
across a reload; the more-apps board fed by a recommendation server on loopback.

Needs build/web (the web preset) and build/fennerwick (the release preset's runner, for the
reference screenshots); tools/web/test.sh builds both and runs this file.
"""

import hashlib
import http.server
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scenarios"))

import page  # noqa: E402

# The scenario helpers read these when they are imported.
RUNNER = os.environ.setdefault("FW_GAME", os.path.join(page.ROOT, "build", "fennerwick"))
RESOURCES = os.environ.setdefault("FW_RESOURCES", os.path.join(page.ROOT, "build", "Resources"))

import pngread  # noqa: E402
from coloring import TINT, centre  # noqa: E402
from scenario import by_tag, find  # noqa: E402
SEED, CLOCK = 7, 1700000000
TEST_CONFIG = {"hold": True, "introSeconds": 0, "seed": SEED, "clock": CLOCK}
# Both pictures come from GL ES 2 renderers (Mesa's and SwiftShader's), whose rounding of
# blended and filtered pixels differs by a unit or two.
TOLERANCE, MOST = 4, 0.99

TO_CHOOSER = "wait 1\ntap 640 200\nwait 0.5\n"
RESTS = {1: (159, 437), 2: (847, 405), 3: (346, 584), 4: (742, 557), 5: (505, 400),
         6: (222, 258), 7: (728, 249)}


def scratch():
    folder = tempfile.mkdtemp(prefix="fw-browser-")
    return folder


def reference_screenshots(script, names):
    """The headless runner's screenshots of the same script, seed and clock."""
    folder = scratch()
    lines = script.replace("@", "screenshot ")
    with open(os.path.join(folder, "script.txt"), "w") as f:
        f.write(lines)
    subprocess.run([RUNNER, "--headless", "--script", os.path.join(folder, "script.txt"),
                    "--seed", str(SEED), "--clock", str(CLOCK), "--resources", RESOURCES,
                    "--writable", os.path.join(folder, "writable"), "--output", folder],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return folder, {n: os.path.join(folder, n) for n in names}


def layer_of(dump):
    return [c for c in dump["children"] if c["class"] not in ("Scene",)][0]


def centred_unit(dump):
    chooser = [c for c in dump["children"] if c["class"] == "ColorChooseGameLayer"][0]
    units = [by_tag(chooser, i + 1, "Sprite") for i in range(11)]
    return [i for i, u in enumerate(units) if abs(u["x"] - 640) <= 1]


def cloud_bodies(dump):
    out = {}
    for n in layer_of(dump)["children"]:
        frame = n.get("frame", "")
        if frame.startswith("s170Cloud") and frame.endswith("B.png"):
            out[int(frame[len("s170Cloud"):-len("B.png")])] = n
    return out


def pot_point(dump, tag):
    pots = find(dump, lambda n: n["tag"] == tag and n["class"] == "MQColorSprite")
    x, y = centre(pots[0]["box"])
    return round(x), round(y)


def exit_question_frames(dump):
    """The pictures of the close question's page, or None when it is not open."""
    pages = find(dump, lambda n: n["class"] == "ExitQuestion")
    if not pages:
        return None
    return [n.get("frame") for n in find(pages[0], lambda n: True)]


def png(red, size=4):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff))
    row = b"\x00" + bytes([red, 90, 200, 255]) * size
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(row * size)) + chunk(b"IEND", b""))


class RecommendServer:
    """A recommendation server on 127.0.0.1 that lets any page read it (the header a real
    server needs for the browser build)."""

    def __init__(self, routes):
        self.asked = []
        owner = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                owner.asked.append(self.path)
                body = routes.get(self.path.split("?")[0])
                self.send_response(200 if body is not None else 404)
                self.send_header("Access-Control-Allow-Origin", "*")
                self.send_header("Content-Length", str(len(body or b"")))
                self.end_headers()
                self.wfile.write(body or b"")

            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        page.serve_in_background(self.httpd)
        self.base = "http://127.0.0.1:%d" % self.httpd.server_address[1]

    @classmethod
    def with_one_icon(cls, test):
        """A server whose board lists one icon that it serves itself, closed when `test` ends.
        Returns the server, the icon's address and its bytes."""
        icon = png(200)
        routes = {"/icons/a.png": icon}
        server = cls(routes)
        test.addCleanup(server.close)
        address = server.base + "/icons/a.png"
        routes["/goods/goodsinfo"] = (
            '{"code": "0", "obj": {"7:新品上线": [{"image_path": "%s"}]}}' % address).encode()
        return server, address, icon

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class BrowserTest(unittest.TestCase):
    def start(self, config=None, browser=None):
        server = page.PageServer(dict(TEST_CONFIG, **(config or {})))
        self.addCleanup(server.close)
        p = page.Page(server.url, browser)
        self.addCleanup(p.close)
        return p

    def assertLooksLike(self, web, reference, what):
        fraction = pngread.close_fraction(web, reference, TOLERANCE)
        print(f"{what}: {fraction:.4%} of pixels within {TOLERANCE} of the headless runner's",
              file=sys.stderr)
        self.assertGreaterEqual(fraction, MOST, what)


class Play(BrowserTest):
    def test_from_the_intro_through_a_unit_to_the_exit_dialog(self):
        folder, ref = reference_screenshots(
            "wait 1\n@menu.png\ntap 640 200\nwait 0.5\n@chooser.png\n", ["menu.png", "chooser.png"])
        self.addCleanup(shutil.rmtree, folder, True)
        out = scratch()
        self.addCleanup(shutil.rmtree, out, True)
        p = self.start()

        # The intro ends one frame after it was asked for; the menu runs.
        p.step(2)
        self.assertEqual(p.scene(), "MQMainLayer")
        self.assertIn("########ANDROIDPlayMovie  removeMoviePlayer", p.logs())
        p.wait(1 - 2 / 60)
        p.screenshot(os.path.join(out, "menu.png"))
        self.assertLooksLike(os.path.join(out, "menu.png"), ref["menu.png"], "menu")

        # Sound waits for the first touch; the menu's tune is heard once it comes.
        self.assertEqual(p.js("Module.fwAudio.state()"), "suspended")
        p.tap(640, 200)
        p.browser.wait_for("Module.fwAudio.state() === 'running'", page.PATIENCE,
                           "the audio context to run")
        p.browser.wait_for("Module.fwAudio.level() > 0.01", page.PATIENCE, "music to be heard")
        p.wait(0.5)
        self.assertEqual(p.scene(), "ColorChooseGameLayer")
        p.screenshot(os.path.join(out, "chooser.png"))
        self.assertLooksLike(os.path.join(out, "chooser.png"), ref["chooser.png"], "chooser")

        # A drag one unit to the right and one back to the left.
        self.assertEqual(centred_unit(p.dump()), [0])
        p.drag(600, 384, 700, 384, 0.25)
        p.wait(0.8)
        self.assertEqual(centred_unit(p.dump()), [10])
        p.drag(700, 384, 600, 384, 0.25)
        p.wait(0.8)
        self.assertEqual(centred_unit(p.dump()), [0])

        # The centred unit (rain clouds) waits for its content, then runs.
        p.tap(640, 384)
        p.browser.wait_for("(Module._fw_test_step(1), UTF8ToString(Module._fw_test_scene())"
                           " === 'DrawcloudLayer')", page.PATIENCE, "the rain clouds")
        self.assertEqual(p.js("Module.fwContent.arrived.indexOf('rain-clouds') >= 0"), True)
        # The clouds come in one at a time; the first to rest takes the paint.
        p.wait(3)
        settled = p.dump()
        resting = [k for k, b in cloud_bodies(settled).items() if (b["x"], b["y"]) == RESTS[k]]
        self.assertTrue(resting, cloud_bodies(settled))
        cloud = resting[0]
        # A pot, then the cloud: the paint flies there and the cloud takes the colour.
        p.tap(*pot_point(settled, 418))
        p.wait(1)
        p.tap(*RESTS[cloud])
        p.wait(1.5)
        painted = cloud_bodies(p.dump())[cloud]
        self.assertEqual(painted["tag"], 100 + cloud)
        self.assertEqual(tuple(painted["color"]), TINT[418])
        self.assertIn("s170one.mp3", [e.get("file") for e in p.trace() if e["ev"] == "effect"])

        # The home button goes back to the chooser.
        menu = [n for n in layer_of(settled)["children"] if n["class"] == "Menu"][0]
        home = tuple(round(v) for v in centre(menu["children"][0]["box"]))
        p.tap(*home)
        p.wait(1.5)
        self.assertEqual(p.scene(), "ColorChooseGameLayer")
        p.tap(80, 698)  # the chooser's own home button
        p.wait(1.5)
        self.assertEqual(p.scene(), "MQMainLayer")

        # The back key asks whether to close, in the game's language; "no" goes on playing.
        p.key_back()
        p.content_settled()
        p.step(2)
        self.assertIn("cw_exit_question.png", exit_question_frames(p.dump()))
        p.tap(820, 290)
        p.step(2)
        self.assertIsNone(exit_question_frames(p.dump()))
        before = p.frames()
        p.step(3)
        self.assertEqual(p.frames(), before + 3)
        self.assertTrue(p.js("document.getElementById('goodbye').hidden"))
        # "Yes": the game ends, the loop stops and the page says goodbye.
        p.key_back()
        p.content_settled()
        p.step(2)
        p.tap(460, 290)
        self.assertEqual(p.js("document.getElementById('goodbye').hidden"), False)
        self.assertEqual(p.js("document.getElementById('goodbye').textContent"), "Goodbye!")
        self.assertEqual([e.get("op") for e in p.trace() if e["ev"] == "engine"][-1:], ["end"])
        before = p.frames()
        p.step(5)
        p.js("Module._fw_test_hold(0)")
        p.js("new Promise(done => requestAnimationFrame(() => requestAnimationFrame(done)))")
        self.assertEqual(p.frames(), before, "the game has ended")

    def test_a_mouse_and_two_fingers_are_separate_touches(self):
        p = self.start()
        p.wait(1)
        # The mouse taps the biscuit as a finger would.
        p.mouse_tap(640, 200)
        p.wait(0.5)
        self.assertEqual(p.scene(), "ColorChooseGameLayer")
        # A second finger that comes down while the first drags does not move the carousel
        # on its own: the first finger's drag still ends on the neighbour.
        p.down(0, 600, 384)
        for i in range(1, 16):
            others = [(1, (200, 600))] if i >= 5 else []
            p._touch("touchMove", [(0, (600 + 100 * i / 15, 384))] + others)
            p.step(1)
        p._touch("touchEnd", [])
        p.step(1)
        p.wait(0.8)
        self.assertEqual(centred_unit(p.dump()), [10])


class Storage(BrowserTest):
    def test_the_language_survives_a_reload(self):
        p = self.start()
        p.wait(1)
        self.assertEqual(p.js("Module._fw_test_language()"), 1)
        writes = p.js("Module.fwStorage.writes")
        p.tap(98, 89)  # the language button
        p.step(2)
        self.assertEqual(p.js("Module._fw_test_language()"), 0)
        p.browser.wait_for(f"Module.fwStorage.writes > {writes} && !Module.fwStorage.running",
                           page.PATIENCE, "the settings to reach IndexedDB")
        p.reload()
        self.assertEqual(p.js("Module._fw_test_language()"), 0, "read back from IndexedDB")
        p.wait(1)
        p.key_back()
        p.content_settled()  # the question's pictures may still be on their way
        p.step(2)
        self.assertIn("cw_exit_question_ch.png", exit_question_frames(p.dump()))
        p.tap(820, 290)
        p.step(2)
        # The goodbye is in the game's language too.
        p.key_back()
        p.content_settled()
        p.step(2)
        p.tap(460, 290)
        self.assertEqual(p.js("document.getElementById('goodbye').textContent"), "再见！")


class MoreApps(BrowserTest):
    def test_the_board_shows_an_icon_from_a_loopback_server(self):
        server, address, icon = RecommendServer.with_one_icon(self)
        p = self.start({"recommendServerUrl": server.base})
        name = hashlib.md5(address.encode()).hexdigest() + ".png"
        cached = "/writable/imageCache/" + name
        # Network time is the browser's own; the held page is stepped until the icon is in.
        p.browser.wait_for(f"(Module._fw_test_step(1), FS.analyzePath('{cached}').exists)",
                           page.PATIENCE, "the icon to be cached")
        self.assertEqual(server.asked, ["/goods/goodsinfo?platform=2", "/icons/a.png"])
        self.assertEqual(bytes(p.js(f"Array.from(FS.readFile('{cached}'))")), icon)
        http = [(e["url"], e["tag"]) for e in p.trace() if e["ev"] == "http"]
        self.assertEqual(http, [(server.base + "/goods/goodsinfo?platform=2", "List"),
                                (address, name[:32])])
        # The board changes to the icon at its first change, 16 s after it came down.
        p.wait(18)
        board = find(p.dump(), lambda n: n["class"] == "MQMoreIconLayer")[0]
        item = by_tag(by_tag(by_tag(board, 1, "Sprite"), 1, "Menu"), 1, "MenuItem")
        self.assertEqual(item["children"][0]["file"], cached)

    def test_a_server_without_the_cross_origin_header_is_a_failed_request(self):
        class Closed(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                self.send_response(200)
                self.send_header("Content-Length", "2")
                self.end_headers()
                self.wfile.write(b"{}")

            def log_message(self, *args):
                pass

        httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Closed)
        page.serve_in_background(httpd)
        self.addCleanup(httpd.server_close)
        self.addCleanup(httpd.shutdown)
        p = self.start({"recommendServerUrl": "http://127.0.0.1:%d" % httpd.server_address[1]})
        p.browser.wait_for("(Module._fw_test_step(1), Module._fw_test_http_pending() === 0 && "
                           "Module._fw_test_frames() > 5)", page.PATIENCE, "the request to end")
        failed = [m for m in p.logs() if m.startswith("HTTP GET") and "failed" in m]
        self.assertEqual(len(failed), 1, p.logs())
        self.assertIn("network failure", failed[0])


class Engine(BrowserTest):
    def test_number_texts_match_the_standard_form(self):
        values = [0.0, 1.0, -2.5, 0.1, 1 / 3, 1e20, 1e-4, 1.5e-7, 123456789012.0, 5e-324,
                  1.7976931348623157e308, 53165205877497296.0, 1280.0, 1 / 60]
        # What C++'s std::to_chars writes for them (the desktop build checks its own against it).
        texts = ["0", "1", "-2.5", "0.1", "0.3333333333333333", "1e+20", "1e-04", "1.5e-07",
                 "123456789012", "5e-324", "1.7976931348623157e+308", "53165205877497296",
                 "1280", "0.016666666666666666"]
        p = self.start()
        wrong = p.js("""(() => {
          const values = %r, texts = %r;
          const doubles = _malloc(8 * values.length);
          values.forEach((v, i) => HEAPF64[(doubles >> 3) + i] = v);
          const joined = texts.join('\\0') + '\\0';
          const size = lengthBytesUTF8(joined) + 1;
          const text = _malloc(size);
          stringToUTF8(joined, text, size);
          const wrong = Module._fw_test_real_text(doubles, text, values.length);
          _free(doubles); _free(text);
          return wrong;
        })()""" % (values, texts))
        self.assertEqual(wrong, 0, [m for m in p.logs() if "number text" in m])

    def test_a_lost_webgl_context_comes_back_through_the_renderers_reload(self):
        p = self.start()
        p.wait(1)
        p.js("window.fwLose = Module.canvas.getContext('webgl').getExtension('WEBGL_lose_context');"
             "fwLose.loseContext()")
        p.browser.wait_for("(Module._fw_test_step(1), Module.canvas.getContext('webgl')"
                           ".isContextLost())", page.PATIENCE, "the context to be lost")
        p.step(2)
        self.assertIn("web page: WebGL context lost", p.logs())
        p.js("fwLose.restoreContext()")
        p.browser.wait_for("(Module._fw_test_step(1), !Module.canvas.getContext('webgl')"
                           ".isContextLost())", page.PATIENCE, "the context to come back")
        p.browser.wait_for("(Module._fw_test_step(1), " +
                           "FS.readFile('/trace.jsonl', {encoding: 'utf8'})"
                           ".indexOf('WebGL context restored') >= 0)", page.PATIENCE,
                           "the game to hear of it")
        p.wait(0.5)
        self.assertEqual(p.scene(), "MQMainLayer", "the running scene stays")
        out = scratch()
        self.addCleanup(shutil.rmtree, out, True)
        p.screenshot(os.path.join(out, "after.png"))
        _, _, pixels = pngread.rgb(os.path.join(out, "after.png"))
        self.assertGreater(len(set(pixels[::997])), 20, "the menu is drawn again, not blank")

    def test_a_hidden_tab_pauses_the_game_and_its_music(self):
        p = self.start()
        p.wait(1)
        p.tap(640, 600)  # a touch that does nothing but wake the sound
        p.js("Object.defineProperty(document, 'hidden', {value: true, configurable: true});"
             "document.dispatchEvent(new Event('visibilitychange'))")
        p.step(1)
        ops = [e.get("op") for e in p.trace() if e["ev"] in ("engine", "music")]
        self.assertEqual(ops[-2:], ["pause", "pause"])
        self.assertFalse(p.js("Module.fwAudio.isMusicPlaying()"))
        p.js("Object.defineProperty(document, 'hidden', {value: false, configurable: true});"
             "document.dispatchEvent(new Event('visibilitychange'))")
        p.step(1)
        ops = [e.get("op") for e in p.trace() if e["ev"] in ("engine", "music")]
        self.assertEqual(ops[-2:], ["resume", "resume"])
        self.assertTrue(p.js("Module.fwAudio.isMusicPlaying()"))


if __name__ == "__main__":
    unittest.main()
