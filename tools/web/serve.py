#!/usr/bin/env python3
"""Serves the browser build (build/web) on 127.0.0.1.

Code and lists are sent gzipped to browsers that take it, as a web server would. Only the
page's own files are served (index.html, its .js and .wasm, the content packs and
their list, config.json, the web app's manifest, icons and pictures, the service worker);
anything else in the build folder is refused.

Usage: serve.py [--root build/web] [--port 0] [--config FILE]
Prints the page's address on its first line, then serves until stopped.
"""

import argparse
import functools
import gzip
import hashlib
import http.server
import os
import re
import sys

SERVED = re.compile(r"^/(index\.html|index\.js|index\.wasm|packs\.json|config\.json|[a-z0-9-]+\.pack"
                    r"|sw\.js|manifest\.webmanifest|icons/\d+x\d+/[a-z-]+\.png"
                    r"|needs-internet-[A-Za-z-]+\.png)$")
TYPES = {".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
         ".json": "application/json", ".pack": "application/octet-stream",
         ".webmanifest": "application/manifest+json", ".png": "image/png"}


# The code and the lists shrink to a third; the packs are pictures and sounds, compressed already.
COMPRESSED = {".html", ".js", ".wasm", ".json", ".webmanifest"}
_compressed = {}


def compressed(body):
    key = hashlib.sha256(body).digest()
    if key not in _compressed:
        _compressed[key] = gzip.compress(body, 6)
    return _compressed[key]


class PageHandler(http.server.SimpleHTTPRequestHandler):
    config = None

    def __init__(self, *args, **kwargs):
        super().__init__(*args, **kwargs)

    def do_GET(self):
        path = self.path.split("?", 1)[0]
        if path == "/":
            path = "/index.html"
        if not SERVED.match(path):
            self.send_error(404)
            return
        if path == "/config.json" and self.config is not None:
            body = self.config
        else:
            full = os.path.join(self.directory, path[1:])
            try:
                with open(full, "rb") as f:
                    body = f.read()
            except OSError:
                self.send_error(404)
                return
        extension = os.path.splitext(path)[1]
        gzipped = extension in COMPRESSED and "gzip" in self.headers.get("Accept-Encoding", "")
        if gzipped:
            body = compressed(body)
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(extension, "application/octet-stream"))
        if gzipped:
            self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-cache")
        self.end_headers()
        try:
            self.wfile.write(body)
        except (BrokenPipeError, ConnectionResetError):
            pass  # the page went away (a reload) before its file was sent

    def log_message(self, format, *args):
        pass


def make_server(root, port=0, config=None):
    handler = functools.partial(PageHandler, directory=os.path.abspath(root))
    PageHandler.config = config
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    server.daemon_threads = True
    return server


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default="build/web")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--config", help="a config.json to serve beside the page")
    args = parser.parse_args(argv)
    if not os.path.exists(os.path.join(args.root, "index.html")):
        print(f"serve.py: no browser build in {args.root}", file=sys.stderr)
        return 1
    config = open(args.config, "rb").read() if args.config else None
    server = make_server(args.root, args.port, config)
    print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
