#!/usr/bin/python3
"""Every voice of the sentence table, in every language (the English and Chinese sounds,
locale/zh/ for Chinese words with no Chinese sound of their own, locale/<code>/ for the other
languages), decodes and lasts as long as its text can be said: a voice
that espeak-ng could not say comes out empty, or letter by letter and far too long."""
import os
import sys
import tomllib

from _common import REPO, Checks
from _mp3 import duration

TABLE = os.path.join(REPO, "assets", "text", "sentences.toml")
LOCALES = ("es", "fr", "de", "it", "pt-BR", "ru")


def plausible(seconds, text):
    """At least a short syllable; at most a slow reading of the text (about 15 letters a second
    at the voices' speed) with room to spare."""
    letters = sum(ch.isalnum() for ch in text)
    return 0.25 <= seconds <= 1.0 + 0.16 * letters


def voices():
    with open(TABLE, "rb") as f:
        table = tomllib.load(f)
    for key, row in table.items():
        sound = row.get("sound")
        if sound:
            yield key, sound, row["en"].replace("[", "").replace("]", "")
        if row.get("sound_zh"):
            # pinyin: each syllable's letters and tone number
            yield key, row["sound_zh"], row["py"]
        elif sound and "py" in row:
            yield key, f"locale/zh/{sound}", row["py"]  # Chinese on the first side
        for code in LOCALES:
            if code in row and (sound or row.get("sound_zh")):
                yield key, f"locale/{code}/{sound or row['sound_zh']}", row[code]


def main():
    res = sys.argv[1]
    c = Checks("content.voices")
    for key, name, text in voices():
        path = os.path.join(res, name)
        if not os.path.exists(path):
            c.check(False, f"[{key}] {name} is missing")
            continue
        d, err = duration(path)
        c.check(d is not None, f"[{key}] {name} does not decode: {err}")
        if d is not None:
            c.check(plausible(d, text), f"[{key}] {name} lasts {d:.2f} s for {text!r}")
    c.finish()


main()
