#!/usr/bin/python3
"""The generator is incremental: a second run over an unchanged tree rebuilds nothing and
leaves every output untouched, and a lost output is rebuilt alone.  Works on a small subset
in a temp folder."""
import os
import subprocess
import tempfile

from _common import GENERATE, PYTHON, Checks

SUBSET = ["back.png", "pubclick.mp3", "GameBaseList.plist"]


def run(out):
    cmd = [PYTHON, GENERATE, "--out", out]
    for s in SUBSET:
        cmd += ["--only", s]
    r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    return r.returncode, r.stdout.decode(errors="replace")


def stamps(folder):
    """Each output's inode and modification time: a rewrite changes one or the other."""
    return {name: (st.st_ino, st.st_mtime_ns)
            for name in SUBSET
            for st in [os.stat(os.path.join(folder, name))]}


def main():
    c = Checks("content.incremental")
    with tempfile.TemporaryDirectory() as d:
        rc, out = run(d)
        c.check(rc == 0 and "3 rebuilt" in out, f"first run: {out.strip()}")
        before = stamps(d)
        rc, out = run(d)
        c.check(rc == 0 and "0 rebuilt" in out, f"second run rebuilt something: {out.strip()}")
        c.check(stamps(d) == before, "an unchanged run rewrote an output")
        os.remove(os.path.join(d, "back.png"))
        rc, out = run(d)
        c.check(rc == 0 and "1 rebuilt" in out and os.path.exists(os.path.join(d, "back.png")),
                f"a lost output was not rebuilt alone: {out.strip()}")
    c.finish()


main()
