#!/usr/bin/python3
"""The grown-ups' pages in every language: each text of the English words atlas has, for every
other language, a picture of its own that the language's names map serves for the frame names
of both sides it may stand on; the pictures differ between languages and keep the frame's size;
the gate's numbers are written out right in each language."""
import importlib.util
import json
import os
import plistlib
import struct
import sys

from _common import REPO, Checks

sys.path.insert(0, os.path.join(REPO, "tools", "content"))
sys.path.insert(0, os.path.join(REPO, "assets"))

# The frames of the sides a language is not the own language of.
SIDES = {"en": ["_ch"], "zh": [""], "es": ["", "_ch"], "fr": ["", "_ch"], "de": ["", "_ch"],
         "it": ["", "_ch"], "pt-BR": ["", "_ch"], "ru": ["", "_ch"]}

NUMBERS = {
    "en": {21: "twenty-one", 42: "forty-two", 98: "ninety-eight"},
    "zh": {21: "二十一", 42: "四十二", 98: "九十八"},
    "es": {21: "veintiuno", 22: "veintidós", 23: "veintitrés", 26: "veintiséis",
           31: "treinta y uno", 47: "cuarenta y siete", 98: "noventa y ocho"},
    "fr": {21: "vingt et un", 42: "quarante-deux", 61: "soixante et un",
           71: "soixante et onze", 72: "soixante-douze", 77: "soixante-dix-sept",
           81: "quatre-vingt-un", 89: "quatre-vingt-neuf", 91: "quatre-vingt-onze",
           98: "quatre-vingt-dix-huit"},
    "de": {21: "einundzwanzig", 34: "vierunddreißig", 43: "dreiundvierzig",
           57: "siebenundfünfzig", 76: "sechsundsiebzig", 98: "achtundneunzig"},
    "it": {21: "ventuno", 23: "ventitré", 28: "ventotto", 35: "trentacinque",
           68: "sessantotto", 81: "ottantuno", 97: "novantasette"},
    "pt-BR": {21: "vinte e um", 32: "trinta e dois", 53: "cinquenta e três",
              86: "oitenta e seis", 98: "noventa e oito"},
    "ru": {21: "двадцать один", 42: "сорок два", 54: "пятьдесят четыре",
           67: "шестьдесят семь", 89: "восемьдесят девять", 92: "девяносто два"},
}


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


def corner_module():
    spec = importlib.util.spec_from_file_location(
        "corner_words_under_test", os.path.join(REPO, "assets", "pictures", "corner.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def main():
    res = sys.argv[1]
    c = Checks("content.corner_words")
    with open(os.path.join(res, "cornerWords.plist"), "rb") as f:
        english = plistlib.load(f)["frames"]
    # the texts of the pages; the language names are the same pictures in every language
    keys = sorted(name[3:-4] for name in english if not name.startswith("cw_lang_"))
    c.check(len(keys) > 100 and "gate_tap" in keys and "n98" in keys,
            f"the English atlas lists the pages' texts ({len(keys)})")
    served = {}
    for code, sides in SIDES.items():
        with open(os.path.join(res, "locale", code, "names.json"), encoding="utf-8") as f:
            names = json.load(f)
        for key in keys:
            size = (english[f"cw_{key}.png"]["originalWidth"],
                    english[f"cw_{key}.png"]["originalHeight"])
            files = {names.get(f"cw_{key}{suffix}.png") for suffix in sides}
            if len(files) != 1 or None in files:
                c.check(False, f"{code}: cw_{key} is served by {files} on its sides {sides}")
                continue
            path = files.pop()
            c.check(path.startswith(f"locale/{code}/"), f"{code}: cw_{key} is its own: {path}")
            full = os.path.join(res, path)
            c.check(os.path.isfile(full) and png_size(full) == size,
                    f"{code}: {path} is a {size} picture")
            if os.path.isfile(full):
                with open(full, "rb") as f:
                    served.setdefault(key, {})[code] = f.read()
        # the own side keeps the atlas's frames
        own = [s for s in ("", "_ch") if s not in sides]
        for suffix in own:
            c.check(f"cw_gate_tap{suffix}.png" not in names,
                    f"{code}: its own side's frames are not served")
    # Every language's words are its own (a wrong map would serve one language's to another);
    # some short words are spelt alike in two languages ("Música", "Desfile").
    codes = sorted(SIDES)
    for i, a in enumerate(codes):
        for b in codes[i + 1:]:
            alike = [k for k, pictures in served.items()
                     if a in pictures and pictures.get(b) == pictures[a]]
            c.check(len(alike) < len(keys) // 5, f"{a} and {b} share {len(alike)} pictures")
    corner = corner_module()
    for code, table in NUMBERS.items():
        for number, words in table.items():
            said = corner.NUMBER_WORDS[code](number)
            c.check(said == words, f"{code}: {number} is written {said!r}, not {words!r}")
    c.finish()


if __name__ == "__main__":
    main()
