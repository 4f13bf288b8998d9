#!/usr/bin/python3
"""Check that every resource the game asks for exists in the resources folder.

    python3 tools/content/check_resources.py [--res build/Resources] [--classes Classes]

Names come from two places:
- quoted names in the game's sources under Classes/ ("....png", ".plist", ".mp3", ".ogg",
  ".jpg", ".ExportJson"); names with a printf pattern (%d, %04d, %s) and bare suffixes
  that the code appends to a base name (".png", "_cn.png") are skipped;
- the generated data files: property lists (palette list, part lists, particle files:
  every string value that names a resource, the palette's frame prefixes with their
  frame numbers 1 to 8), armature files (their atlas and every frame they name), and the
  frame lists of the atlases (their sheet picture).
- the locale maps (locale/<code>/names.json, one per language, and locale/pair/<a>-<b>.json,
  one per pair of languages but English and Chinese): every file a map serves a name from;
  a map that is not an object of names to files or null is reported, and so is a language
  or a pair without a map.
A ".png" name may be a file or a sprite frame of any atlas; the others must be files.
The word quiz resolves some names before it asks for them: "Zoz_UdOr/..." lies under
"DuzedaRevi2/res/game_model/", and the names in the unit's word information under the
unit's folder; those are looked for where they are resolved to.
Prints one line per missing name with where it was asked for; exit status 1 if any.
"""
import argparse
import json
import os
import plistlib
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
EXTS = (".png", ".plist", ".mp3", ".ogg", ".jpg", ".ExportJson")
QUOTED = re.compile(r'"((?:[^"\\\n]|\\.)*?\.(?:png|plist|mp3|ogg|jpg|ExportJson))"')


# Names the code asks for on behalf of screens that are not part of the game yet; each one
# is read with care (a missing file does nothing) and comes with its screen.
NOT_YET = {}


# Where the word quiz resolves the names it asks for (see the quiz's path helpers).
MODEL_NAMES = ("Zoz_UdOr/", "DuzedaRevi2/res/game_model/")
UNIT_FOLDER = "DuzedaRevi2/res/pub_element/L1U2/"


def resolved(name, asked_by):
    """The names under which a name asked for by a source line or a data file is looked for."""
    if name.startswith(MODEL_NAMES[0]):
        return [MODEL_NAMES[1] + name]
    if asked_by.startswith(UNIT_FOLDER):
        return [name, UNIT_FOLDER + name]
    return [name]


def is_pattern(name):
    """printf patterns, bare suffixes (".png", "_cn.png", "5.png") that the code appends to a
    prefix, and placeholders in comments ("<prefix><n>.png")."""
    base = os.path.basename(name)
    return ("%" in name or "<" in name or base.startswith((".", "_"))
            or re.fullmatch(r"\d+\.[A-Za-z]+", base) is not None)


def walk_strings(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for k in sorted(value):
            yield from walk_strings(value[k])
    elif isinstance(value, list):
        for v in value:
            yield from walk_strings(v)


class Resources:
    def __init__(self, root):
        self.root = root
        self.files = set()
        self.frames = {}        # frame name -> set of atlas plists
        self.data = {}          # rel path -> parsed value
        for dirpath, dirs, files in os.walk(root):
            dirs.sort()
            for f in sorted(files):
                rel = os.path.relpath(os.path.join(dirpath, f), root)
                if f.startswith("."):
                    continue
                self.files.add(rel)
        for rel in sorted(self.files):
            path = os.path.join(root, rel)
            if rel.endswith(".plist"):
                try:
                    with open(path, "rb") as fh:
                        self.data[rel] = plistlib.load(fh)
                except Exception as e:
                    self.data[rel] = e
            elif rel.endswith((".ExportJson", ".json")):
                try:
                    with open(path, encoding="utf-8") as fh:
                        self.data[rel] = json.load(fh)
                except Exception as e:
                    self.data[rel] = e
        for rel, d in self.data.items():
            if self.is_atlas(d):
                for name in d["frames"]:
                    self.frames.setdefault(name, set()).add(rel)

    @staticmethod
    def is_atlas(d):
        return isinstance(d, dict) and "frames" in d and "picture" in d

    def has(self, name):
        if name in self.files:
            return True
        return name.endswith(".png") and name in self.frames


def names_in_sources(classes):
    out = []
    for dirpath, dirs, files in os.walk(classes):
        dirs.sort()
        for f in sorted(files):
            if not f.endswith((".cpp", ".h", ".hpp", ".cc", ".inl")):
                continue
            path = os.path.join(dirpath, f)
            with open(path, encoding="utf-8", errors="replace") as fh:
                for lineno, line in enumerate(fh, 1):
                    for m in QUOTED.finditer(line):
                        out.append((m.group(1), f"{os.path.relpath(path, REPO)}:{lineno}"))
    return out


def names_in_data(res):
    """(name, where, kind) for the names the data files ask for; kind "any" or "frame:<atlas>"."""
    out = []
    for rel, d in sorted(res.data.items()):
        if isinstance(d, Exception):
            out.append((None, rel, f"unreadable: {d}"))
            continue
        if res.is_atlas(d):
            sheet = os.path.join(os.path.dirname(rel), d["picture"])
            out.append((sheet, rel, "file"))
            continue
        if rel.endswith(".ExportJson"):
            atlas = d.get("atlas")
            if atlas:
                out.append((atlas, rel, "file"))
            frames = set()
            for b in d.get("bones", []):
                if b.get("frame"):
                    frames.add(b["frame"])
            for a in d.get("animations", []):
                for track in a.get("tracks", {}).values():
                    for k in track:
                        if k.get("frame"):
                            frames.add(k["frame"])
            for fr in sorted(frames):
                out.append((fr, rel, f"frame:{atlas}"))
            continue
        # a palette list: frame prefixes, excited frames 1..4 and idle frames 5..8
        if isinstance(d, list) and d and all(isinstance(e, dict) and "image-a" in e for e in d):
            for e in d:
                for n in range(5, 9):
                    out.append((f"{e['image-n']}{n}.png", rel, "frame"))
                for n in range(1, 5):
                    out.append((f"{e['image-a']}{n}.png", rel, "frame"))
        for s in walk_strings(d):
            if s.endswith(EXTS) and not is_pattern(s):
                out.append((s, rel, "any"))
    return out


# The languages a side of the language button can name: each has its map.
LANGUAGES = ("en", "zh", "es", "fr", "de", "it", "pt-BR", "ru")


def names_in_locales(res):
    out = []
    maps = [f"locale/{code}/names.json" for code in LANGUAGES]
    # the language button's pictures of every pair but the English and Chinese one
    maps += [f"locale/pair/{a}-{b}.json" for a in LANGUAGES for b in LANGUAGES
             if (a, b) != ("en", "zh")]
    for where in maps:
        try:
            with open(os.path.join(res, where), encoding="utf-8") as f:
                names = json.load(f)
        except (OSError, ValueError) as e:
            out.append((None, where, f"unreadable locale map ({e})"))
            continue
        if not isinstance(names, dict):
            out.append((None, where, "a locale map that is not an object"))
            continue
        for name, target in sorted(names.items()):
            if target is None:
                continue
            if not isinstance(target, str):
                out.append((None, where, f"a locale map entry {name!r} that is not a file name"))
                continue
            out.append((target, f"{where} for {name}", "file"))
    return out


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--res", default=os.path.join(REPO, "build", "Resources"))
    ap.add_argument("--classes", default=os.path.join(REPO, "Classes"))
    args = ap.parse_args(argv)
    if not os.path.isdir(args.res):
        print(f"check_resources: no resources folder {args.res} (build the content first)")
        return 1
    res = Resources(args.res)
    missing = []
    checked = 0
    for name, where in names_in_sources(args.classes):
        if is_pattern(name) or name in NOT_YET:
            continue
        checked += 1
        if not any(res.has(n) for n in resolved(name, where)):
            missing.append((name, where))
    for name, where, kind in names_in_data(res) + names_in_locales(args.res):
        if name is None:
            missing.append((where, kind))
            continue
        checked += 1
        if kind == "file":
            ok = name in res.files
        elif kind == "frame":
            ok = name in res.frames
        elif kind.startswith("frame:"):
            ok = kind[len("frame:"):] in res.frames.get(name, set())
        else:
            ok = any(res.has(n) for n in resolved(name, where))
        if not ok:
            missing.append((name, where))
    for name, where in missing:
        print(f"missing resource: {name} (asked for by {where})")
    print(f"check_resources: {checked} names checked, {len(missing)} missing")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
