"""Jobs: one per output group (an atlas's sheet and frame list, a file, a sound, a data file).

A job's hash covers the generator's own code, the source files it reads and its
parameters, so the manifest can tell which outputs are out of date.
"""
import glob
import hashlib
import io
import json
import os
import plistlib
import subprocess
import tempfile
import traceback

from . import atlas, audio, draw
from .registry import ASSETS, REGISTRY, ContentError, file_hash

TOOLS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def generator_hash():
    files = sorted(glob.glob(os.path.join(TOOLS, "fwcontent", "*.py"))) + \
        [os.path.join(TOOLS, "generate.py")]
    h = hashlib.sha256()
    for f in files:
        h.update(os.path.basename(f).encode())
        h.update(file_hash(f).encode())
    return h.hexdigest()


def lib_files():
    return sorted(glob.glob(os.path.join(ASSETS, "lib", "*.py")))


class Job:
    kind = "?"
    cost = 1.0

    def __init__(self, outputs, deps, key):
        self.outputs = outputs
        self.deps = sorted(set(deps))
        self.key = key
        self.id = self.kind + ":" + outputs[0]

    def hash(self, gen):
        h = hashlib.sha256()
        h.update(gen.encode())
        h.update(self.kind.encode())
        h.update(repr(self.outputs).encode())
        for d in self.deps:
            h.update(os.path.relpath(d, ASSETS).encode())
            h.update(file_hash(d).encode())
        h.update(self.key.encode())
        return h.hexdigest()

    def sources(self):
        return ", ".join(os.path.relpath(d, os.path.dirname(ASSETS)) for d in self.deps
                         if not d.startswith(os.path.join(ASSETS, "lib")))


def write_output(out_dir, rel, data):
    path = os.path.join(out_dir, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    fd, tmp = tempfile.mkstemp(dir=os.path.dirname(path), prefix=".tmp-")
    with os.fdopen(fd, "wb") as f:
        f.write(data)
    os.chmod(tmp, 0o644)
    os.replace(tmp, path)


def png_bytes(surface):
    buf = io.BytesIO()
    surface.write_to_png(buf)
    return buf.getvalue()


def jpeg_bytes(surface, quality=88):
    """Flatten onto white and encode with cjpeg (libjpeg-turbo-progs)."""
    w, h = surface.get_width(), surface.get_height()
    flat = draw.new_surface(w, h)
    ctx = draw.new_context(flat)
    ctx.set_source_rgb(1, 1, 1)
    ctx.paint()
    ctx.set_source_surface(surface, 0, 0)
    ctx.paint()
    flat.flush()
    data = bytes(flat.get_data())
    stride = flat.get_stride()
    rgb = bytearray(w * h * 3)
    for y in range(h):
        row = data[y * stride:y * stride + w * 4]
        o = y * w * 3
        rgb[o:o + w * 3:3] = row[2::4]
        rgb[o + 1:o + w * 3:3] = row[1::4]
        rgb[o + 2:o + w * 3:3] = row[0::4]
    ppm = b"P6\n%d %d\n255\n" % (w, h) + bytes(rgb)
    try:
        r = subprocess.run(["cjpeg", "-quality", str(quality), "-optimize", "-sample", "1x1"],
                           input=ppm, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    except FileNotFoundError:
        raise ContentError("cjpeg is not installed (run tools/install-deps.sh)")
    if r.returncode != 0:
        raise ContentError("cjpeg failed: " + r.stderr.decode(errors="replace").strip())
    return r.stdout


def render_picture(pic):
    try:
        return draw.render(pic)
    except ContentError:
        raise
    except Exception as e:  # a broken drawing: name it and the line that failed
        tb = traceback.extract_tb(e.__traceback__)
        where = next((f"{os.path.relpath(fr.filename, os.path.dirname(ASSETS))}:{fr.lineno}: "
                      for fr in reversed(tb) if fr.filename.startswith(ASSETS + os.sep)), "")
        raise ContentError(f"picture {pic.name}: {where}{type(e).__name__}: {e}") from e


class AtlasJob(Job):
    kind = "atlas"

    def __init__(self, base, pictures):
        self.base, self.pictures = base, pictures
        deps = set(lib_files())
        for p in pictures:
            deps |= p.deps
        key = repr([p.key() for p in pictures])
        super().__init__([base + ".png", base + ".plist"], deps, key)
        self.cost = 2.0 + 0.05 * len(pictures)

    def run(self, out_dir):
        frames = [(p.name, render_picture(p)) for p in self.pictures]
        try:
            sheet, info = atlas.build(frames)
        except ValueError as e:
            raise ContentError(f"atlas {self.base}: {e}")
        sheet_name = os.path.basename(self.base) + ".png"
        write_output(out_dir, self.base + ".png", png_bytes(sheet))
        plist = plistlib.dumps(atlas.frame_list(sheet_name, info), fmt=plistlib.FMT_XML,
                               sort_keys=True)
        write_output(out_dir, self.base + ".plist", plist)


class FileJob(Job):
    kind = "picture"

    def __init__(self, path, pic):
        self.path, self.pic = path, pic
        super().__init__([path], set(lib_files()) | pic.deps, pic.key())
        self.cost = 0.3 + pic.w * pic.h / 1e6

    def run(self, out_dir):
        surf = render_picture(self.pic)
        data = jpeg_bytes(surf) if self.path.endswith(".jpg") else png_bytes(surf)
        write_output(out_dir, self.path, data)


class SpeechJob(Job):
    kind = "speech"
    cost = 0.4

    def __init__(self, path, entry):
        self.path, self.entry = path, entry
        super().__init__([path], entry["deps"], repr((entry["text"], entry["lang"],
                                                     audio.VOICES[entry["lang"]])))

    def run(self, out_dir):
        try:
            samples = audio.speak(self.entry["text"], self.entry["lang"])
            write_output(out_dir, self.path, audio.encode(samples, self.path))
        except audio.AudioError as e:
            raise ContentError(f"speech {self.path}: {e}")


class SoundJob(Job):
    kind = "sound"

    def __init__(self, path, entry):
        self.path, self.entry = path, entry
        super().__init__([path], entry["deps"], json.dumps(entry["recipe"], sort_keys=True))
        self.cost = 3.0 if "tracks" in entry["recipe"] else 0.3

    def run(self, out_dir):
        r = self.entry["recipe"]
        try:
            samples = audio.render_tune(r) if "tracks" in r else audio.render_effect(r)
            write_output(out_dir, self.path, audio.encode(samples, self.path))
        except (audio.AudioError, ValueError, KeyError) as e:
            raise ContentError(f"sound {self.path}: {type(e).__name__}: {e}")


def data_bytes(path, value):
    if path.endswith(".plist"):
        return plistlib.dumps(value, fmt=plistlib.FMT_XML, sort_keys=True)
    return (json.dumps(value, indent=1, ensure_ascii=False) + "\n").encode("utf-8")


class DataJob(Job):
    """Data files are cheap: their value is computed on every run and hashed as bytes."""
    kind = "data"
    cost = 0.01

    def __init__(self, path, entry):
        self.path, self.entry = path, entry
        try:
            value = entry["fn"]()
        except ContentError:
            raise
        except Exception as e:
            raise ContentError(f"data {path}: {type(e).__name__}: {e}") from e
        self.bytes = data_bytes(path, value)
        super().__init__([path], entry["deps"], hashlib.sha256(self.bytes).hexdigest())

    def run(self, out_dir):
        write_output(out_dir, self.path, self.bytes)


def all_jobs():
    jobs = []
    for base in sorted(REGISTRY.atlases):
        jobs.append(AtlasJob(base, REGISTRY.atlases[base]))
    for path in sorted(REGISTRY.files):
        jobs.append(FileJob(path, REGISTRY.files[path]))
    for path in sorted(REGISTRY.speech):
        jobs.append(SpeechJob(path, REGISTRY.speech[path]))
    for path in sorted(REGISTRY.sounds):
        jobs.append(SoundJob(path, REGISTRY.sounds[path]))
    for path in sorted(REGISTRY.data):
        jobs.append(DataJob(path, REGISTRY.data[path]))
    seen = {}
    for j in jobs:
        for o in j.outputs:
            if o in seen:
                raise ContentError(f"{o} is produced twice ({seen[o]} and {j.id})")
            seen[o] = j.id
    return jobs
