#!/usr/bin/python3
"""The generator is deterministic: a small subset of the content (an atlas, an armature,
a picture file, a JPEG, a voice, an effect, a tune and a data file) regenerated twice
into temporary folders gives identical bytes, and the same bytes as the build's."""
import filecmp
import os
import subprocess
import sys
import tempfile

from _common import GENERATE, PYTHON, Checks

SUBSET = ["chooselayerpics.*", "wuffles/*", "back.png", "u16bg1.jpg", "pubred.mp3",
          "pubred_c.mp3", "pubclick.mp3", "u16backmusic.ogg", "GameBaseList.plist"]


def generate(out):
    cmd = [PYTHON, GENERATE, "--out", out, "--force"]
    for s in SUBSET:
        cmd += ["--only", s]
    r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    return r.returncode, r.stdout.decode(errors="replace")


def files(root):
    out = []
    for dirpath, dirs, fs in os.walk(root):
        for f in fs:
            if not f.startswith("."):
                out.append(os.path.relpath(os.path.join(dirpath, f), root))
    return sorted(out)


def main():
    res = sys.argv[1]
    c = Checks("content.deterministic")
    with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
        for d in (a, b):
            rc, out = generate(d)
            c.check(rc == 0, f"generator failed: {out.strip()}")
        fa, fb = files(a), files(b)
        c.check(fa == fb and len(fa) >= len(SUBSET), f"different outputs: {fa} vs {fb}")
        for f in fa:
            c.check(filecmp.cmp(os.path.join(a, f), os.path.join(b, f), shallow=False),
                    f"{f} differs between two runs")
            built = os.path.join(res, f)
            c.check(os.path.exists(built) and filecmp.cmp(os.path.join(a, f), built, shallow=False),
                    f"{f} differs from the build's {built}")
    c.finish()


main()
