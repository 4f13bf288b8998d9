#!/usr/bin/python3
"""The generator is incremental: a second run over an unchanged tree rebuilds nothing and
is quick, and a lost output is rebuilt alone.  Works on a small subset in a temp folder."""
import os
import subprocess
import tempfile
import time

from _common import GENERATE, PYTHON, Checks

SUBSET = ["back.png", "pubclick.mp3", "GameBaseList.plist"]


def run(out):
    cmd = [PYTHON, GENERATE, "--out", out]
    for s in SUBSET:
        cmd += ["--only", s]
    t = time.monotonic()
    r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    return r.returncode, r.stdout.decode(errors="replace"), time.monotonic() - t


def main():
    c = Checks("content.incremental")
    with tempfile.TemporaryDirectory() as d:
        rc, out, _ = run(d)
        c.check(rc == 0 and "3 rebuilt" in out, f"first run: {out.strip()}")
        rc, out, t = run(d)
        c.check(rc == 0 and "0 rebuilt" in out, f"second run rebuilt something: {out.strip()}")
        c.check(t < 3.0, f"an unchanged run took {t:.1f} s")
        os.remove(os.path.join(d, "back.png"))
        rc, out, _ = run(d)
        c.check(rc == 0 and "1 rebuilt" in out and os.path.exists(os.path.join(d, "back.png")),
                f"a lost output was not rebuilt alone: {out.strip()}")
    c.finish()


main()
