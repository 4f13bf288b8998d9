#!/usr/bin/env python3
"""Splits the generated content into the browser build's packs.

Each pack is one file, NAME.pack, of its files' bytes one after another; packs.json lists
the packs in loading order with each file's resource name, offset and length, and the scene
identifiers each pack serves. The page loads the first pack before the game starts and the
others after, in order (a scene asked for first moves to the front).

Usage: pack.py --resources DIR --out DIR --packs content-packs.json
"""

import argparse
import hashlib
import json
import os
import sys


def assign(names, packs):
    """Maps each resource name to the name of its pack."""
    result = {}
    for name in names:
        chosen = packs[0]["name"]
        for pack in packs:
            if any(name.startswith(rule) for rule in pack.get("match", [])):
                chosen = pack["name"]
                break
        result[name] = chosen
    return result


def resource_names(root):
    names = []
    for folder, dirs, files in os.walk(root):
        dirs.sort()
        for f in sorted(files):
            if f.startswith("."):
                continue  # the generator's own records
            path = os.path.join(folder, f)
            names.append(os.path.relpath(path, root).replace(os.sep, "/"))
    return names


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--resources", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--packs", required=True)
    args = parser.parse_args(argv)
    with open(args.packs, encoding="utf-8") as f:
        packs = json.load(f)["packs"]
    names = resource_names(args.resources)
    if not names:
        print(f"pack.py: no content in {args.resources}", file=sys.stderr)
        return 1
    owner = assign(names, packs)

    listing = []
    for pack in packs:
        members = [n for n in names if owner[n] == pack["name"]]
        digest = hashlib.sha256()
        entries = []
        offset = 0
        blobs = []
        for name in members:
            with open(os.path.join(args.resources, name), "rb") as f:
                data = f.read()
            entries.append([name, offset, len(data)])
            offset += len(data)
            digest.update(name.encode() + b"\0" + hashlib.sha256(data).digest())
            blobs.append(data)
        version = digest.hexdigest()[:16]
        file_name = f"{pack['name']}.pack"
        path = os.path.join(args.out, file_name)
        stamp = path + ".version"
        current = open(stamp).read() if os.path.exists(stamp) else ""
        if current != version or not os.path.exists(path):
            with open(path + ".tmp", "wb") as f:
                for blob in blobs:
                    f.write(blob)
            os.replace(path + ".tmp", path)
            with open(stamp, "w") as f:
                f.write(version)
        listing.append({"name": pack["name"], "file": f"{file_name}?v={version}", "bytes": offset,
                        "provides": pack.get("provides", []), "files": entries})
    text = json.dumps({"packs": listing}, separators=(",", ":"))
    target = os.path.join(args.out, "packs.json")
    if not os.path.exists(target) or open(target, encoding="utf-8").read() != text:
        with open(target + ".tmp", "w", encoding="utf-8") as f:
            f.write(text)
        os.replace(target + ".tmp", target)
    sizes = ", ".join(f"{p['name']} {p['bytes'] / 1e6:.2f} MB" for p in listing)
    print(f"web content: {len(names)} files in {len(listing)} packs ({sizes})")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
