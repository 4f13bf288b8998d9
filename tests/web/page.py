"""Plays the game's script commands on the browser build in headless Chromium.

The page is started held (config.json "hold"): it advances only when told, one engine
frame per step, so that a script plays frame for frame as in the headless runner. Touches go
in as the browser's own touch events (DevTools Input domain), the back key as a key press.
"""

import json
import os
import sys
import threading

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tools", "web"))

import cdp  # noqa: E402
import serve  # noqa: E402

WEB_BUILD = os.environ.get("FW_WEB_BUILD", os.path.join(ROOT, "build", "web"))
WIDTH, HEIGHT = 1280, 768
# Safety net for waiting on the page (content loading, storage); never a measure.
PATIENCE = 120


def serve_in_background(server):
    """Serves `server` on a daemon thread, returned. It looks for a shutdown every 10 ms (the
    default, half a second, is what every test's clean-up would wait)."""
    thread = threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.01},
                              daemon=True)
    thread.start()
    return thread


class PageServer:
    """The browser build on 127.0.0.1, with a config.json of the test's own."""

    def __init__(self, config):
        self.server = serve.make_server(WEB_BUILD, 0, json.dumps(config).encode())
        self.thread = serve_in_background(self.server)
        self.url = "http://127.0.0.1:%d/" % self.server.server_address[1]

    def close(self):
        self.server.shutdown()
        self.server.server_close()


class Page:
    """One browser with the game's page; design points (origin bottom left) in and out."""

    def __init__(self, url, browser=None):
        self.browser = browser or cdp.Browser(WIDTH, HEIGHT, timeout=PATIENCE)
        self.owns_browser = browser is None
        self.url = url
        b = self.browser
        b.send("Emulation.setDeviceMetricsOverride", width=WIDTH, height=HEIGHT,
               deviceScaleFactor=1, mobile=False)
        b.send("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        self.open()

    def open(self):
        self.browser.send("Page.navigate", url=self.url)
        self.wait_started()

    def reload(self):
        self.browser.send("Page.reload", ignoreCache=True)
        self.wait_started()

    def wait_started(self):
        self.browser.wait_for("typeof Module !== 'undefined' && Module.calledRun && "
                              "Module._fw_test_frames && Module._fw_test_frames() >= 0",
                              PATIENCE, "the game to start")

    def wait_all_content(self):
        """Until every content pack is in, so that no screen waits for one."""
        self.browser.wait_for("Module.fwContent.queue.length === 0 && !Module.fwContent.loading",
                              PATIENCE, "every content pack")

    def close(self):
        if self.owns_browser:
            self.browser.close()

    # ---- the page's state
    def js(self, expression):
        return self.browser.evaluate(expression)

    def scene(self):
        return self.js("UTF8ToString(Module._fw_test_scene())")

    def frames(self):
        return self.js("Module._fw_test_frames()")

    def trace(self):
        text = self.js("FS.analyzePath('/trace.jsonl').exists ? "
                       "FS.readFile('/trace.jsonl', {encoding: 'utf8'}) : ''")
        return [json.loads(line) for line in text.splitlines() if line.strip()]

    def logs(self):
        return [e["msg"] for e in self.trace() if e["ev"] == "log"]

    def dump(self):
        ok = self.js("Module.ccall('fw_test_dump', 'number', ['string'], ['/dump.json'])")
        if not ok:
            raise AssertionError("the page could not dump its scene")
        return json.loads(self.js("FS.readFile('/dump.json', {encoding: 'utf8'})"))

    # ---- script commands, as the headless runner plays them
    def step(self, frames):
        if frames > 0:
            self.js("Module._fw_test_step(%d)" % frames)

    def wait(self, seconds):
        self.step(round(seconds * 60))

    def _touch(self, kind, points):
        self.browser.send("Input.dispatchTouchEvent", type=kind, touchPoints=[
            {"x": x, "y": HEIGHT - y, "id": i, "radiusX": 1, "radiusY": 1, "force": 1}
            for i, (x, y) in points])

    def down(self, ident, x, y, others=()):
        self._touch("touchStart", [(ident, (x, y))] + list(others))
        self.step(1)

    def tap(self, x, y):
        self._touch("touchStart", [(0, (x, y))])
        self.step(1)
        self._touch("touchEnd", [])
        self.step(1)

    def mouse_tap(self, x, y):
        for kind in ("mousePressed", "mouseReleased"):
            self.browser.send("Input.dispatchMouseEvent", type=kind, x=x, y=HEIGHT - y,
                              button="left", clickCount=1)
            self.step(1)

    def drag(self, x1, y1, x2, y2, seconds):
        n = max(1, round(seconds * 60))
        self._touch("touchStart", [(0, (x1, y1))])
        self.step(1)
        for i in range(1, n + 1):
            f = i / n
            self._touch("touchMove", [(0, (x1 + (x2 - x1) * f, y1 + (y2 - y1) * f))])
            self.step(1)
        self._touch("touchEnd", [])
        self.step(1)

    def key_back(self):
        for kind in ("rawKeyDown", "keyUp"):
            self.browser.send("Input.dispatchKeyEvent", type=kind, key="Escape", code="Escape",
                              windowsVirtualKeyCode=27, nativeVirtualKeyCode=27)

    def screenshot(self, path):
        self.browser.screenshot(path)

    def content_settled(self):
        """While a screen waits for its content, the held page waits too (in the browser's own
        time), so the script's frames fall as in the headless runner, where nothing waits."""
        self.browser.wait_for("!Module._fw_test_content_waiting()", PATIENCE,
                              "a screen's content")

    def play(self, script, folder=None):
        """Plays the runner's commands that the tests use (wait, frames, tap, drag, key back;
        with a folder, dump and screenshot write there)."""
        for line in script.splitlines():
            self.content_settled()
            words = line.split()
            if not words:
                continue
            command, args = words[0], words[1:]
            if command == "wait":
                self.wait(float(args[0]))
            elif command == "frames":
                self.step(int(args[0]))
            elif command == "tap":
                self.tap(float(args[0]), float(args[1]))
            elif command == "drag":
                self.drag(*(float(a) for a in args))
            elif command == "key" and args == ["back"]:
                self.key_back()
            elif command == "dump" and folder:
                with open(os.path.join(folder, args[0]), "w") as f:
                    json.dump(self.dump(), f)
            elif command == "screenshot" and folder:
                self.screenshot(os.path.join(folder, args[0]))
            else:
                raise ValueError("the page player does not play: " + line)
