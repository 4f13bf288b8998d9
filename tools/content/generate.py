#!/usr/bin/python3
"""Fennerwick's content generator: turns the sources under assets/ into the resources folder.

    python3 tools/content/generate.py --out build/Resources [--only GLOB ...] [--force] [--jobs N]

Incremental: OUT/.content-manifest.json records, per output group, a hash of the
generator's code, the sources it read and its parameters; only groups whose hash
changed (or whose outputs are missing) are rebuilt, by a pool of worker processes.
Deterministic: the same sources give byte-identical outputs.
"""
import argparse
import fnmatch
import importlib.util
import json
import multiprocessing
import os
import sys
import time
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from fwcontent.registry import ASSETS, REPO, REGISTRY, ContentError  # noqa: E402

MANIFEST = ".content-manifest.json"
MANIFEST_VERSION = 1


def show(path):
    """A source path as the user knows it: relative to the folder that holds assets/."""
    return os.path.relpath(path, os.path.dirname(ASSETS))


def load_assets():
    """Import every declaring module under assets/ (assets/lib holds shared helpers)."""
    if ASSETS not in sys.path:
        sys.path.insert(0, ASSETS)
    REGISTRY.reset()
    paths = []
    for root, dirs, files in os.walk(ASSETS):
        dirs[:] = sorted(d for d in dirs if d not in ("lib", "__pycache__"))
        for f in sorted(files):
            if f.endswith(".py") and not f.startswith("_"):
                paths.append(os.path.join(root, f))
    for path in paths:
        rel = show(path)
        name = "assets_" + os.path.relpath(path, ASSETS)[:-3].replace(os.sep, "_")
        entry = importlib.util.spec_from_file_location(name, path)
        mod = importlib.util.module_from_spec(entry)
        sys.modules[name] = mod
        try:
            entry.loader.exec_module(mod)
        except ContentError as e:
            raise ContentError(str(e) if str(e).startswith("assets" + os.sep) else f"{rel}: {e}")
        except SyntaxError as e:
            raise ContentError(f"{show(e.filename or path)}:{e.lineno}: {e.msg}")
        except Exception as e:
            tb = traceback.extract_tb(e.__traceback__)
            where = next((f"{show(fr.filename)}:{fr.lineno}" for fr in reversed(tb)
                          if fr.filename.startswith(ASSETS)), rel)
            raise ContentError(f"{where}: {type(e).__name__}: {e}")


def read_manifest(out):
    try:
        with open(os.path.join(out, MANIFEST)) as f:
            m = json.load(f)
        if m.get("version") == MANIFEST_VERSION:
            return m.get("jobs", {})
    except (OSError, ValueError):
        pass
    return {}


def write_manifest(out, jobs):
    os.makedirs(out, exist_ok=True)
    tmp = os.path.join(out, MANIFEST + ".tmp")
    with open(tmp, "w") as f:
        json.dump({"version": MANIFEST_VERSION, "jobs": jobs}, f, indent=0, sort_keys=True)
    os.replace(tmp, os.path.join(out, MANIFEST))


_JOBS = []
_OUT = None


def _run_job(i):
    job = _JOBS[i]
    try:
        job.run(_OUT)
        return i, None
    except ContentError as e:
        return i, str(e)
    except Exception as e:
        tb = traceback.extract_tb(e.__traceback__)
        where = next((f"{show(fr.filename)}:{fr.lineno}" for fr in reversed(tb)
                      if fr.filename.startswith(ASSETS)), None)
        msg = f"{type(e).__name__}: {e}"
        return i, f"{job.outputs[0]}: {where + ': ' if where else ''}{msg}"


class Progress:
    def __init__(self, total, enabled):
        self.total, self.done, self.enabled = total, 0, enabled and total > 0
        self.start = time.monotonic()

    def step(self, label):
        self.done += 1
        if not self.enabled:
            return
        width = 30
        fill = int(width * self.done / self.total)
        bar = "#" * fill + "-" * (width - fill)
        label = label[-40:]
        sys.stdout.write(f"\r  content [{bar}] {self.done}/{self.total} {label:<40}")
        sys.stdout.flush()

    def finish(self):
        if self.enabled:
            sys.stdout.write("\r" + " " * 100 + "\r")
            sys.stdout.flush()


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", required=True, help="the resources folder to fill")
    ap.add_argument("--only", action="append", default=[],
                    help="only outputs matching this glob (repeatable); others are left alone")
    ap.add_argument("--force", action="store_true", help="rebuild everything selected")
    ap.add_argument("--jobs", type=int, default=2, help="worker processes (default 2)")
    ap.add_argument("--list", action="store_true", help="list the outputs and exit")
    args = ap.parse_args(argv)

    t0 = time.monotonic()
    out = os.path.abspath(args.out)
    try:
        load_assets()
        from fwcontent import jobs as jobmod
        jobs = jobmod.all_jobs()
        gen = jobmod.generator_hash()
        hashes = {j.id: j.hash(gen) for j in jobs}
    except ContentError as e:
        print(f"content: error: {e}", file=sys.stderr)
        return 1

    if args.list:
        for j in jobs:
            for o in j.outputs:
                print(o)
        return 0

    if args.only:
        jobs = [j for j in jobs if any(fnmatch.fnmatch(o, pat) for o in j.outputs for pat in args.only)]
        if not jobs:
            print(f"content: error: nothing matches {' '.join(args.only)}", file=sys.stderr)
            return 1

    old = read_manifest(out)
    # a partial run keeps the records of the groups it leaves alone
    new = dict(old) if args.only else {}
    stale = []
    for j in jobs:
        rec = old.get(j.id)
        ok = (not args.force and rec is not None and rec.get("hash") == hashes[j.id] and
              all(os.path.exists(os.path.join(out, o)) for o in j.outputs))
        if ok:
            new[j.id] = rec
        else:
            stale.append(j)

    # Outputs of groups that no longer exist are removed (full runs only).
    removed = 0
    if not args.only:
        live = {o for j in jobs for o in j.outputs}
        for jid, rec in old.items():
            if jid in hashes:
                continue
            for o in rec.get("outputs", []):
                p = os.path.join(out, o)
                if o not in live and os.path.exists(p):
                    os.remove(p)
                    removed += 1

    errors = []
    progress = Progress(len(stale), sys.stdout.isatty())
    if stale:
        global _JOBS, _OUT
        _JOBS, _OUT = stale, out
        order = sorted(range(len(stale)), key=lambda i: (-stale[i].cost, stale[i].id))
        os.makedirs(out, exist_ok=True)
        workers = max(1, min(args.jobs, len(stale)))
        if workers == 1:
            results = (_run_job(i) for i in order)
            pool = None
        else:
            pool = multiprocessing.get_context("fork").Pool(workers)
            results = pool.imap_unordered(_run_job, order)
        try:
            for i, err in results:
                job = stale[i]
                progress.step(job.outputs[0])
                if err:
                    errors.append((job, err))
                else:
                    new[job.id] = {"hash": hashes[job.id], "outputs": job.outputs}
        except KeyboardInterrupt:
            if pool:
                pool.terminate()
            write_manifest(out, new)
            print("content: interrupted", file=sys.stderr)
            return 130
        finally:
            if pool:
                pool.close()
                pool.join()
        progress.finish()

    write_manifest(out, new)
    elapsed = time.monotonic() - t0
    if errors:
        for job, err in errors:
            src = job.sources()
            print(f"content: error: {err}" + (f" (from {src})" if src and src not in err else ""),
                  file=sys.stderr)
        return 1
    n_out = sum(len(j.outputs) for j in jobs)
    built = sum(len(j.outputs) for j in stale)
    print(f"content: {n_out} outputs, {built} rebuilt" +
          (f", {removed} removed" if removed else "") + f" in {elapsed:.1f} s -> {os.path.relpath(out, REPO) if out.startswith(REPO) else out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
