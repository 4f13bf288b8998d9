#!/usr/bin/env python3
"""Writes the browser build's service worker, sw.js, with the build's values stamped in.

The worker (platform/web/sw.js) keeps the files listed here under a cache named by the
version and a digest of those files and of every content pack's address (each address
names its pack's content), so that any change of the build, not only a new version number,
installs afresh and replaces the old cache.

Usage: stamp.py --root build/web --template platform/web/sw.js --version 0.1
"""

import argparse
import hashlib
import json
import os
import re
import sys

# The files the worker copies when it installs, besides the first content pack.
FIXED = ["index.html", "index.js", "index.wasm", "packs.json", "manifest.webmanifest"]
PICTURES = re.compile(r"^(icons/\d+x\d+/[a-z-]+\.png|needs-internet-[A-Za-z-]+\.png)$")
VERSION_LINE = re.compile(r'^const kVersion = "@VERSION@";.*$', re.M)
BUILD_LINE = re.compile(r"^const kBuild = \{precache: \[\], packs: \{\}, digest: \"\"\};.*$", re.M)


def pictures(root):
    found = []
    for folder, dirs, files in os.walk(root):
        dirs.sort()
        for name in sorted(files):
            rel = os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
            if PICTURES.match(rel):
                found.append(rel)
    return found


def stamp(root, template, version):
    with open(os.path.join(root, "packs.json"), encoding="utf-8") as f:
        listing = json.load(f)["packs"]
    packs = {p["file"]: p["bytes"] for p in listing}
    precache = FIXED + pictures(root) + [listing[0]["file"]]
    digest = hashlib.sha256(template.encode() + b"\0" + version.encode())
    for name in precache:
        if name in packs:
            digest.update(name.encode() + b"\0")  # the address names the content
            continue
        with open(os.path.join(root, name), "rb") as f:
            digest.update(name.encode() + b"\0" + hashlib.sha256(f.read()).digest())
    for name in sorted(packs):
        digest.update(name.encode() + b"\0")
    build = {"precache": precache, "packs": packs, "digest": digest.hexdigest()[:12]}
    if not VERSION_LINE.search(template) or not BUILD_LINE.search(template):
        raise ValueError("the worker's template has no lines to stamp")
    text = VERSION_LINE.sub(lambda m: "const kVersion = %s;" % json.dumps(version), template, 1)
    text = BUILD_LINE.sub(lambda m: "const kBuild = %s;" % json.dumps(build, separators=(",", ":")),
                          text, 1)
    return text, build


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--template", required=True)
    parser.add_argument("--version", required=True)
    args = parser.parse_args(argv)
    if not re.match(r"^[0-9A-Za-z.+~-]{1,40}$", args.version):
        print(f"stamp.py: not a version: {args.version!r}", file=sys.stderr)
        return 1
    with open(args.template, encoding="utf-8") as f:
        template = f.read()
    try:
        text, build = stamp(args.root, template, args.version)
    except (OSError, ValueError, KeyError, IndexError) as error:
        print(f"stamp.py: {error}", file=sys.stderr)
        return 1
    target = os.path.join(args.root, "sw.js")
    if not os.path.exists(target) or open(target, encoding="utf-8").read() != text:
        with open(target + ".tmp", "w", encoding="utf-8") as f:
            f.write(text)
        os.replace(target + ".tmp", target)
    print(f"web worker: cache fennerwick-{args.version}-{build['digest']}, "
          f"{len(build['precache'])} files kept at install")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
