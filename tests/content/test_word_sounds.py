#!/usr/bin/python3
"""Each colour's word sound, English "pub<colour>.mp3" and Chinese "pub<colour>_c.mp3",
decodes (lame --decode) and lasts between 0.3 and 3 seconds."""
import os
import subprocess
import sys
import tempfile
import wave

from _common import Checks

COLOURS = ["blue", "brown", "green", "orange", "pink", "yellow", "purple", "red", "gray",
           "black", "white"]


def duration(mp3, tmp):
    wav = os.path.join(tmp, os.path.basename(mp3) + ".wav")
    r = subprocess.run(["lame", "--quiet", "--decode", mp3, wav], stdout=subprocess.PIPE,
                       stderr=subprocess.PIPE)
    if r.returncode != 0:
        return None, r.stderr.decode(errors="replace").strip()
    with wave.open(wav, "rb") as w:
        return w.getnframes() / float(w.getframerate()), None


def main():
    res = sys.argv[1]
    c = Checks("content.word_sounds")
    with tempfile.TemporaryDirectory() as tmp:
        for colour in COLOURS:
            for name in (f"pub{colour}.mp3", f"pub{colour}_c.mp3"):
                path = os.path.join(res, name)
                if not os.path.exists(path):
                    c.check(False, f"{name} is missing")
                    continue
                d, err = duration(path, tmp)
                c.check(d is not None, f"{name} does not decode: {err}")
                if d is not None:
                    c.check(0.3 <= d <= 3.0, f"{name} lasts {d:.2f} s, not 0.3 to 3 s")
    c.finish()


main()
