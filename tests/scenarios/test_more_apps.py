"""The more-apps board on the main menu, against a recommendation server on loopback."""

import hashlib
import http.server
import os
import struct
import threading
import unittest
import zlib

from scenario import ScenarioTest, by_tag, find, run, scratch_folder

LIST = "/goods/goodsinfo"
H = 768
DOWN_Y, UP_Y = H + 30, H + 200
CYCLE = 16 + 1.1  # the wait, then the way up; the icon changes at the top


def png(red, size=4):
    """A small real PNG, its colour set by `red`."""
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff))
    row = b"\x00" + bytes([red, 90, 200, 255]) * size
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(row * size)) + chunk(b"IEND", b""))


def black_png(width, height):
    """A valid 1-bit PNG of any declared size: 16000 x 16000 is 31 KB that decode to 1 GB."""
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff))
    packer = zlib.compressobj(9)
    row = bytes(1 + (width + 7) // 8)
    data = b"".join(packer.compress(row * 64) for _ in range(height // 64))
    data += packer.compress(row * (height % 64)) + packer.flush()
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 1, 0, 0, 0, 0)) +
            chunk(b"IDAT", data) + chunk(b"IEND", b""))


def icon_name(address):
    return hashlib.md5(address.encode()).hexdigest() + ".png"


def list_body(addresses):
    items = ",".join('{"image_path": "%s"}' % a for a in addresses)
    return ('{"code": "0", "obj": {"7:新品上线": [%s]}}' % items).encode()


class Server:
    """A recommendation server on 127.0.0.1: each path answers with its replies in turn, the
    last one again and again. Records the paths it was asked for."""

    def __init__(self):
        self.routes = {}
        self.asked = []
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                server.asked.append(self.path)
                path = self.path.split("?")[0]
                replies = server.routes.get(path)
                status, body = (replies.pop(0) if len(replies) > 1 else replies[0]) \
                    if replies else (404, b"no route")
                self.send_response(status)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        # shutdown() waits for the loop to look at its flag, once a poll_interval: at the
        # default 0.5 s, each test's close would wait longer than its game runs.
        self.thread = threading.Thread(target=self.httpd.serve_forever, args=(0.01,),
                                       daemon=True)
        self.thread.start()
        self.base = "http://127.0.0.1:%d" % self.httpd.server_address[1]

    def url(self, path):
        return self.base + path

    def serve(self, path, *replies):
        self.routes[path] = list(replies)

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def board_of(dump):
    layer = find(dump, lambda n: n["class"] == "MQMoreIconLayer")
    return layer[0] if layer else None


def icon_of(board):
    item = by_tag(by_tag(by_tag(board, 1, "Sprite"), 1, "Menu"), 1, "MenuItem")
    return item["children"][0]


class MoreAppsBoard(ScenarioTest):
    def setUp(self):
        self.server = Server()
        self.addCleanup(self.server.close)
        self.writable = scratch_folder("fw-moreapps-")

    def online(self, script, **kw):
        return run(script, "--network", "on", "--recommend-url", self.server.base,
                   writable=self.writable, **kw)

    def cached(self, address):
        return os.path.join(self.writable, "imageCache", icon_name(address))

    def shown(self, r):
        return [(e["t"], e["msg"][len("setTheIconImage:"):]) for e in r.of("log")
                if e["msg"].startswith("setTheIconImage:")]

    def assertChangesAt(self, r, paths):
        start = r.of("scene")[0]["t"]
        shown = self.shown(r)
        self.assertEqual([p for _, p in shown], paths)
        for k, (t, _) in enumerate(shown):
            self.assertAlmostEqual(t, start + CYCLE * (k + 1), delta=2 / 60)

    def test_one_icon_is_shown_again_at_every_change(self):
        a = self.server.url("/icons/a.png?size=512")
        self.server.serve(LIST, (200, list_body([a])))
        self.server.serve("/icons/a.png", (200, png(200)))
        r = self.online("wait 53\ndump after.json\n")

        http = r.of("http")
        self.assertEqual([(e["url"], e["tag"]) for e in http],
                         [(self.server.url(LIST + "?platform=2"), "List"),
                          (a, icon_name(a)[:32])])
        self.assertEqual(self.server.asked, [LIST + "?platform=2", "/icons/a.png?size=512"])
        with open(self.cached(a), "rb") as f:
            self.assertEqual(f.read(), png(200))
        self.assertChangesAt(r, [self.cached(a)] * 3)
        self.assertEqual(len(r.logged("changeIcon:" + icon_name(a))), 3)
        self.assertEqual(icon_of(board_of(r.dump("after.json")))["file"], self.cached(a))

    def test_three_icons_with_the_index_at_two_show_the_third_and_wrap_to_the_first(self):
        names = ["one", "two", "three"]
        addresses = [self.server.url("/icons/%s.png" % n) for n in names]
        self.server.serve(LIST, (200, list_body(addresses)))
        for k, n in enumerate(names):
            self.server.serve("/icons/%s.png" % n, (200, png(60 * k + 30)))
        r = self.online("wait 70\n")

        first, second, third = (self.cached(a) for a in addresses)
        # Changes 1 and 2 move the index to 2; change 3 shows the third icon and change 4,
        # the first again: the index went back to 0.
        self.assertChangesAt(r, [first, second, third, first])
        tried = [m[len("changeIcon:"):] for m in r.logs() if m.startswith("changeIcon:")]
        self.assertEqual(tried, [icon_name(a) for a in addresses] + [icon_name(addresses[0])])
        self.assertEqual(len(r.logged("icons count:3")), 4)

    def test_an_empty_list_keeps_the_default_icon_and_the_board_down_until_an_icon_arrives(self):
        a = self.server.url("/icons/a.png")
        # The first list request fails; the board does not ask again by itself.
        self.server.serve(LIST, (503, b"busy"), (200, list_body([a])))
        self.server.serve("/icons/a.png", (200, png(120)))
        r = self.online("wait 2\ndump first.json\nwait 33\ndump later.json\n"
                        # to the unit chooser and back: a new board asks for the list
                        "tap 640 200\nwait 1\ntap 80 698\nwait 1\ndump back.json\n"
                        "wait 18.5\ndump arrived.json\n")

        self.assertEqual(len(r.logged("error response: HTTP status 503")), 1)
        for name in ("first.json", "later.json", "back.json"):
            with self.subTest(dump=name):
                board = by_tag(board_of(r.dump(name)), 1, "Sprite")
                self.assertEqual((board["x"], board["y"]), (100, DOWN_Y))
                self.assertEqual(icon_of(board_of(r.dump(name)))["file"], "moreapp/more_icon_default.png")
        later = by_tag(board_of(r.dump("later.json")), 1, "Sprite")
        self.assertNotEqual(later["rotation"], 0, "still swinging")
        self.assertGreater(later["running"], 0)

        lists = [e for e in r.of("http") if e["tag"] == "List"]
        self.assertEqual(len(lists), 2)
        self.assertEqual(r.scenes(), ["MQMainLayer", "ColorChooseGameLayer", "MQMainLayer"])
        second_menu = r.of("scene")[2]["t"]
        self.assertLess(lists[1]["t"], second_menu + 1 / 60 + 1e-6)
        # The first wait after the icon is stored ends with the board going up and coming
        # back with it.
        shown = self.shown(r)
        self.assertEqual([p for _, p in shown], [self.cached(a)])
        self.assertAlmostEqual(shown[0][0], second_menu + CYCLE, delta=2 / 60)
        arrived = board_of(r.dump("arrived.json"))
        self.assertEqual(icon_of(arrived)["file"], self.cached(a))
        self.assertEqual(by_tag(arrived, 1, "Sprite")["y"], DOWN_Y)

    def test_the_tap_plays_the_sound_and_asks_the_host_even_while_the_board_moves(self):
        # Run 1 finds where the icon is at two moments (falling, swinging); run 2, the same
        # up to each moment, taps there. A tap takes two frames, which run 1 also lets pass.
        advances = ["frames 36\n", "wait 4\n"]
        look = "".join(a + "dump m%d.json\nframes 2\n" % k for k, a in enumerate(advances))
        r = run(look, writable=self.writable)  # no network, no server: the default icon
        taps = ""
        for k, advance in enumerate(advances):
            board = board_of(r.dump("m%d.json" % k))
            sign = by_tag(board, 1, "Sprite")
            if k == 0:
                self.assertNotIn(sign["y"], (DOWN_Y, UP_Y), "between its two rest positions")
            else:
                self.assertNotEqual(sign["rotation"], 0, "swinging")
            # The gate that each tap opens is closed by the back key, which takes no frame.
            taps += advance + "tap %.2f %.2f\nkey back\n" % tuple(icon_of(board)["hit"])

        r = run(taps + "wait 0.5\n", writable=self.writable)
        self.assertEqual(r.effects().count("moreapp/more.mp3"), 2)
        self.assertEqual(len(r.of("host", method="sendMSG_MoreAPPClick")), 2)
        self.assertEqual(len(r.logged("desktop host: more-apps page requested")), 2)
        self.assertEqual(len(r.of("page", name="gate", op="open")), 2)

    def test_a_later_run_without_a_network_shows_the_stored_icon_at_once(self):
        a = self.server.url("/icons/a.png")
        self.server.serve(LIST, (200, list_body([a])))
        self.server.serve("/icons/a.png", (200, png(10)))
        self.online("wait 1\n")
        asked = len(self.server.asked)

        r = run("wait 2\ndump d.json\n", "--recommend-url", self.server.base, writable=self.writable)
        self.assertEqual(len(self.server.asked), asked)
        self.assertEqual(r.of("http"), [])
        self.assertEqual(self.shown(r), [(0, self.cached(a))])
        self.assertEqual(icon_of(board_of(r.dump("d.json")))["file"], self.cached(a))

    def test_a_deeply_nested_list_is_ignored_and_the_board_shows_the_stored_icon(self):
        a = self.server.url("/icons/a.png")
        self.server.serve(LIST, (200, list_body([a])), (200, b"[" * 200000))
        self.server.serve("/icons/a.png", (200, png(10)))
        self.online("wait 1\n")

        r = self.online("wait 18\ndump d.json\n")
        self.assertEqual(self.server.asked.count(LIST + "?platform=2"), 2)
        ignored = [m for m in r.logs() if m.startswith("recommendation list ignored: ")]
        self.assertEqual(len(ignored), 1)
        self.assertIn("nested deeper than", ignored[0])
        # The list was not accepted: nothing is pruned, the stored icon comes at the change.
        self.assertTrue(os.path.exists(self.cached(a)))
        self.assertChangesAt(r, [self.cached(a)])
        self.assertEqual(icon_of(board_of(r.dump("d.json")))["file"], self.cached(a))

    def test_a_picture_bomb_is_neither_stored_nor_shown(self):
        bomb, good = self.server.url("/icons/bomb.png"), self.server.url("/icons/good.png")
        self.server.serve(LIST, (200, list_body([bomb, good])))
        self.server.serve("/icons/bomb.png", (200, black_png(16000, 16000)))
        self.server.serve("/icons/good.png", (200, png(70)))
        r = self.online("wait 18\n")
        self.assertEqual(len(r.logged("icon %s is too large (16000 x 16000, at most 1024 x 1024):"
                                      " skipped" % bomb)), 1)
        self.assertFalse(os.path.exists(self.cached(bomb)))
        self.assertEqual(os.listdir(os.path.join(self.writable, "imageCache")),
                         [icon_name(good)])
        self.assertChangesAt(r, [self.cached(good)])

        # One stored by an earlier version is refused when offered, and deleted.
        with open(self.cached(bomb), "wb") as f:
            f.write(black_png(16000, 16000))
        r = run("wait 18\n", writable=self.writable)
        self.assertEqual(len([m for m in r.logs() if m.startswith(
            "icon cache: stored %s refused (too large" % icon_name(bomb))]), 1)
        self.assertFalse(os.path.exists(self.cached(bomb)))
        self.assertEqual(self.shown(r)[0], (0, self.cached(good)))
        self.assertEqual({p for _, p in self.shown(r)}, {self.cached(good)})

    def test_a_file_half_written_when_the_game_was_killed_is_removed_not_shown(self):
        a = self.server.url("/icons/a.png")
        os.makedirs(os.path.join(self.writable, "imageCache"))
        with open(self.cached(a), "wb") as f:
            f.write(png(30))
        leftover = self.cached(a) + ".tmp31337"
        with open(leftover, "wb") as f:
            f.write(png(40)[:30])
        r = run("wait 1\n", writable=self.writable)
        self.assertEqual(len(r.logged("icons count:1")), 1)
        self.assertFalse(os.path.exists(leftover))
        self.assertEqual(self.shown(r), [(0, self.cached(a))])

    def test_icons_stored_under_a_relative_writable_folder_are_shown(self):
        a = self.server.url("/icons/a.png")
        self.server.serve(LIST, (200, list_body([a])))
        self.server.serve("/icons/a.png", (200, png(90)))
        start = scratch_folder("fw-relative-")
        r = run("wait 18\n", "--network", "on", "--recommend-url", self.server.base,
                writable="data", cwd=start)
        stored = os.path.join(start, "data", "imageCache", icon_name(a))
        self.assertTrue(os.path.isfile(stored))
        self.assertChangesAt(r, [stored])

    def test_the_board_hangs_only_when_the_clock_is_past_the_date(self):
        for clock, present in (("1484729712", False), ("1484729713", True)):
            with self.subTest(clock=clock):
                r = run("wait 1\ndump d.json\n", "--clock", clock)
                self.assertEqual(board_of(r.dump("d.json")) is not None, present)
                self.assertEqual(len(r.of("host", method="isNetWorkOk")), int(present))


if __name__ == "__main__":
    unittest.main()
