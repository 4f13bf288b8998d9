#!/usr/bin/env python3
"""Benchmarks of the browser build in headless Chromium (figures, not a test):

- time to the interactive main menu over an emulated 20 Mbit/s link (no cache): from the
  navigation to the first frame of a running menu that takes touches, with no intro splash
  and with the usual one-second splash;
- the size of index.wasm gzipped, and of what the menu waits for;
- the GL frame time of every scene at 1280 x 768 in software WebGL (SwiftShader): the page
  is held and drawn frame by frame, in runs of ten frames waited for with a pixel read-back;
- offline play (--offline alone measures only this): after one visit with the network that
  loads every content pack, the time to the interactive menu of a visit without one (the
  service worker serves everything), and the size of what its cache keeps.

Usage: tools/web/bench.py [--frames 120] [--runs 3] [--offline]   (build/web must be built)
"""

import argparse
import gzip
import json
import os
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))

import cdp  # noqa: E402
import page  # noqa: E402

MBIT = 1e6 / 8
SCENES = {14: "butterfly", 15: "christmas tree", 16: "drinks", 17: "easter eggs", 18: "lollipops",
          19: "hairstyle", 20: "rain clouds", 21: "dinosaur", 22: "flower garden", 23: "wuffles",
          24: "review parade"}


MENU_PROBE = """
(function poll() {
  try {
    if (typeof Module !== 'undefined' && Module._fw_test_scene &&
        UTF8ToString(Module._fw_test_scene()) === 'MQMainLayer') {
      if (!window.fwMenuFrame) window.fwMenuFrame = Module._fw_test_frames();
      else if (Module._fw_test_frames() > window.fwMenuFrame) {
        window.fwMenuAt = performance.now();
        return;
      }
    }
  } catch (e) {}
  requestAnimationFrame(poll);
})();
"""


def time_to_menu(config, runs):
    times = []
    for _ in range(runs):
        server = page.PageServer(config)
        browser = cdp.Browser(page.WIDTH, page.HEIGHT)
        try:
            browser.send("Network.enable")
            browser.send("Network.setCacheDisabled", cacheDisabled=True)
            browser.send("Network.emulateNetworkConditions", offline=False, latency=20,
                         downloadThroughput=20 * MBIT, uploadThroughput=5 * MBIT)
            # Marks the first animation frame after the menu's own first frame, in ms since
            # the navigation began.
            browser.send("Page.addScriptToEvaluateOnNewDocument", source=MENU_PROBE)
            browser.send("Page.navigate", url=server.url)
            at = browser.wait_for("window.fwMenuAt", 120, "the menu")
            times.append(at / 1000)
            steps = browser.evaluate("JSON.stringify(Module.fwTimes)")
            print(f"  start steps (ms): {steps}, menu {at:.0f}", file=sys.stderr)
        finally:
            browser.close()
            server.close()
    return times


# What the game's caches keep: their count, the files and the bytes of their bodies.
KEPT = """caches.keys().then(names => Promise.all(names.map(name => caches.open(name)
  .then(cache => cache.keys().then(keys => Promise.all(keys.map(key => cache.match(key)
  .then(reply => reply.arrayBuffer()).then(body => body.byteLength))))))).then(all => {
    const sizes = [].concat(...all);
    return {caches: names.length, files: sizes.length, bytes: sizes.reduce((a, b) => a + b, 0)};
  }))"""
EVERY_PACK_KEPT = """caches.keys().then(names => names.length !== 1 ? false :
  caches.open(names[0]).then(cache => Promise.all(Module.fwContent.packs.map(pack =>
  cache.match(pack.file)))).then(all => all.every(reply => !!reply)))"""


def offline_reload(runs):
    """Times to the menu of visits without a network after one with it; the cache's size."""
    server = page.PageServer({"introSeconds": 0})
    url = server.url
    browser = cdp.Browser(page.WIDTH, page.HEIGHT)
    times = []
    try:
        browser.send("Page.addScriptToEvaluateOnNewDocument", source=MENU_PROBE)
        browser.send("Page.navigate", url=url)
        browser.wait_for("window.fwMenuAt", 120, "the menu")
        browser.wait_for("!!navigator.serviceWorker.controller", 120, "the worker")
        browser.wait_for("Module.fwContent.queue.length === 0 && !Module.fwContent.loading",
                         300, "every content pack")
        browser.wait_for(EVERY_PACK_KEPT, 120, "every pack to be kept")
        kept = browser.evaluate(KEPT)
        usage = browser.evaluate("navigator.storage.estimate().then(e => e.usage)")
        browser.send("Network.enable")
        browser.send("Network.emulateNetworkConditions", offline=True, latency=0,
                     downloadThroughput=-1, uploadThroughput=-1)
        server.close()
        server = None
        for _ in range(runs):
            browser.send("Page.navigate", url="about:blank")
            browser.send("Page.navigate", url=url)
            at = browser.wait_for("window.fwMenuAt", 120, "the menu offline")
            times.append(at / 1000)
            steps = browser.evaluate("JSON.stringify(Module.fwTimes)")
            print(f"  offline start steps (ms): {steps}, menu {at:.0f}", file=sys.stderr)
    finally:
        browser.close()
        if server:
            server.close()
    return times, kept, usage


def frame_times(frames):
    server = page.PageServer({"hold": True, "introSeconds": 0, "seed": 7, "clock": 1700000000})
    p = page.Page(server.url)
    results = {}
    try:
        p.wait(1)
        p.tap(640, 600)
        # Chromium's gl.finish() does not wait for its GPU process; reading a pixel back does.
        # Frames are timed in runs of ten, each run waited for with one read-back, so the
        # figure is the renderer's throughput (what decides the frame rate) plus a tenth of
        # one read-back's round trip.
        measure = ("(() => { const gl = Module.canvas.getContext('webgl'); const out = [];"
                   " const px = new Uint8Array(4); for (let i = 0; i < %d; i++) {"
                   " const t = performance.now(); for (let k = 0; k < 10; k++)"
                   " Module._fw_test_step(1); gl.readPixels(0, 0, 1, 1, gl.RGBA,"
                   " gl.UNSIGNED_BYTE, px); out.push((performance.now() - t) / 10); }"
                   " return out; })()")
        results["main menu"] = p.js(measure % frames)
        for value, name in SCENES.items():
            p.js("Module._fw_test_open_scene(%d)" % value)
            p.browser.wait_for("(Module._fw_test_step(1), UTF8ToString(Module._fw_test_scene())"
                               " !== 'MQMainLayer' && UTF8ToString(Module._fw_test_scene()) !== "
                               "'ColorChooseGameLayer')", 120, name)
            p.wait(3)  # past the scene's entrance
            results[name] = p.js(measure % frames)
            p.js("Module._fw_test_open_scene(0)")  # back to the menu
            p.wait(1)
    finally:
        p.close()
        server.close()
    return results


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--frames", type=int, default=12, help="runs of ten frames per scene")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--offline", action="store_true", help="only the offline figures")
    args = parser.parse_args(argv)
    if args.offline:
        report_offline(args.runs)
        return 0
    build = page.WEB_BUILD
    wasm = open(os.path.join(build, "index.wasm"), "rb").read()
    js = open(os.path.join(build, "index.js"), "rb").read()
    packs = json.load(open(os.path.join(build, "packs.json")))["packs"]
    print(f"index.wasm: {len(wasm) / 1e6:.2f} MB, gzipped {len(gzip.compress(wasm, 9)) / 1e6:.3f} MB")
    print(f"index.js: {len(js) / 1e6:.3f} MB, gzipped {len(gzip.compress(js, 9)) / 1e6:.3f} MB")
    print(f"first pack ({packs[0]['name']}): {packs[0]['bytes'] / 1e6:.2f} MB of "
          f"{sum(p['bytes'] for p in packs) / 1e6:.2f} MB in {len(packs)} packs")

    for label, config in (("no splash", {"introSeconds": 0}), ("1 s splash", {})):
        times = time_to_menu(config, args.runs)
        print(f"time to the interactive menu at 20 Mbit/s ({label}): median "
              f"{statistics.median(times):.2f} s (runs: {', '.join(f'{t:.2f}' for t in times)})")

    for name, times in frame_times(args.frames).items():
        ordered = sorted(times)
        print(f"frame time, {name}: median {statistics.median(times):.1f} ms, "
              f"slowest run {ordered[-1]:.1f} ms")
    report_offline(args.runs)
    return 0


def report_offline(runs):
    times, kept, usage = offline_reload(runs)
    print(f"offline visit, time to the interactive menu: median {statistics.median(times):.2f} s "
          f"(runs: {', '.join(f'{t:.2f}' for t in times)})")
    print(f"offline cache after a visit that loaded every pack: {kept['bytes'] / 1e6:.2f} MB in "
          f"{kept['files']} files ({kept['caches']} cache); the origin's storage in use "
          f"{usage / 1e6:.2f} MB")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
