#!/usr/bin/python3
"""The generator is incremental: a second run over an unchanged tree rebuilds nothing and
leaves every output untouched, and a lost output is rebuilt alone.  Works on a small subset
in a temp folder.  Every output's content key is the same in two runs of the whole tree (a
key that holds, say, a function's address would rebuild that output on every run)."""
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


KEYS = """
import hashlib, sys
sys.path.insert(0, sys.argv[1])
import generate
from fwcontent.jobs import all_jobs
generate.load_assets()
for job in sorted(all_jobs(), key=lambda j: j.id):
    print(job.id, hashlib.sha256(job.key.encode()).hexdigest())
"""


def keys():
    r = subprocess.run([PYTHON, "-c", KEYS, os.path.dirname(GENERATE)], stdout=subprocess.PIPE,
                       stderr=subprocess.STDOUT)
    return r.returncode, r.stdout.decode(errors="replace").splitlines()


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
    (rc1, first), (rc2, second) = keys(), keys()
    c.check(rc1 == 0 and rc2 == 0 and len(first) > 1000, f"the keys were listed: {first[-3:]}")
    changed = [a.split()[0] for a, b in zip(first, second) if a != b]
    c.check(not changed and len(first) == len(second),
            f"{len(changed)} outputs change their key from run to run: {changed[:3]}")
    c.finish()


main()
