#!/usr/bin/python3
"""A broken content source gives one clear error line naming it and a non-zero exit:
a TOML syntax error, a drawing that fails, and pinyin without tone numbers, each in a
copy of assets/ (FW_CONTENT_ASSETS) generating into a temporary folder."""
import os
import shutil
import subprocess
import tempfile

from _common import GENERATE, PYTHON, REPO, Checks


def run(assets, out, only):
    env = dict(os.environ, FW_CONTENT_ASSETS=assets)
    cmd = [PYTHON, GENERATE, "--out", out] + sum((["--only", o] for o in only), [])
    r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
    return r.returncode, r.stderr.decode(errors="replace").strip().splitlines()


def edit(path, old, new):
    with open(path, encoding="utf-8") as f:
        s = f.read()
    assert old in s, f"{old!r} not in {path}"
    with open(path, "w", encoding="utf-8") as f:
        f.write(s.replace(old, new, 1))


CASES = [
    ("text/sentences.toml", 'en = "blue"', 'en = "blue', ["pubblue.mp3"], "sentences.toml"),
    ("pictures/stage.py", '    """A friendly hand, index finger pointing up (its tip near the top centre)."""',
     '    """A friendly hand."""\n    raise ValueError("the hand is broken")', ["hand.png"], "hand.png"),
    ("text/sentences.toml", 'py = "hong2 se4"', 'py = "hong se"', ["pubred_c.mp3"], "pinyin"),
]


def main():
    c = Checks("content.broken_source")
    for rel, old, new, only, expect in CASES:
        with tempfile.TemporaryDirectory() as tmp:
            assets = os.path.join(tmp, "assets")
            shutil.copytree(os.path.join(REPO, "assets"), assets,
                            ignore=shutil.ignore_patterns("__pycache__"))
            edit(os.path.join(assets, rel), old, new)
            rc, err = run(assets, os.path.join(tmp, "out"), only)
            c.check(rc == 1, f"{rel}: exit status {rc}, not 1")
            c.check(len(err) == 1 and err[0].startswith("content: error:") and expect in err[0],
                    f"{rel}: expected one error line naming {expect!r}, got {err}")
    c.finish()


main()
