"""The content registry: what the asset sources under assets/ declare.

Asset modules call the functions here when they are imported; the generator
then turns every declaration into a job with a content hash.  Nothing here
renders or encodes: that happens in the jobs (fwcontent.jobs).
"""
import hashlib
import os
import sys

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
# The content sources; FW_CONTENT_ASSETS points the generator at another tree (the tests
# use it to check how a broken source is reported).
ASSETS = os.path.abspath(os.environ.get("FW_CONTENT_ASSETS") or os.path.join(REPO, "assets"))


# The languages the game can speak and show, by the codes of the settings and locale/<code>/.
LANGUAGES = ("en", "zh", "es", "fr", "de", "it", "pt-BR", "ru")


class ContentError(Exception):
    """A broken content source: the message names the source and the problem."""


class Picture:
    """A vector drawing of a fixed original size (pixels, y down)."""

    def __init__(self, name, w, h, fn, params, deps):
        self.name, self.w, self.h, self.fn = name, int(w), int(h), fn
        self.params = params
        self.deps = deps  # source files the drawing depends on

    def key(self):
        return repr((self.name, self.w, self.h, self.fn.__module__, self.fn.__qualname__,
                     sorted(self.params.items())))


class Registry:
    def __init__(self):
        self.atlases = {}      # base name -> list of Picture (frames)
        self.files = {}        # output path -> Picture (.png or .jpg)
        self.speech = {}       # output path -> dict(text, lang, deps)
        self.sounds = {}       # output path -> dict(recipe, deps)   (sfx and music)
        self.data = {}         # output path -> dict(fn, deps, fmt)

    def reset(self):
        self.__init__()


REGISTRY = Registry()


def _caller_deps(extra=()):
    """The asset module that called us, plus the shared art helpers and extras."""
    deps = set()
    # The frames alone (inspect.stack() would read every caller's source lines too).
    frame = sys._getframe(1)
    while frame is not None:
        path = os.path.abspath(frame.f_code.co_filename)
        if path.startswith(ASSETS + os.sep):
            deps.add(path)
            break
        frame = frame.f_back
    for e in extra:
        deps.add(os.path.abspath(e))
    return deps


def _fn_deps(fn, extra=()):
    deps = set(os.path.abspath(e) for e in extra)
    mod = sys.modules.get(fn.__module__)
    path = getattr(mod, "__file__", None)
    if path:
        deps.add(os.path.abspath(path))
    return deps


def _check_name(name, kind):
    if not name or name != name.strip() or "\\" in name or name.startswith("/") or ".." in name:
        raise ContentError(f"bad {kind} name {name!r}")


def picture(name, w, h, fn, deps=(), **params):
    _check_name(name, "picture")
    if not (0 < int(w) <= 2048 and 0 < int(h) <= 2048):
        raise ContentError(f"picture {name}: size {w}x{h} is outside 1..2048")
    return Picture(name, w, h, fn, params, _fn_deps(fn, deps))


def add_frame(atlas, name, w, h, fn, deps=(), **params):
    """Declare sprite frame `name` of atlas `atlas` (base name, e.g. "pubImages")."""
    _check_name(atlas, "atlas")
    pic = picture(name, w, h, fn, deps, **params)
    frames = REGISTRY.atlases.setdefault(atlas, [])
    if any(p.name == name for p in frames):
        raise ContentError(f"atlas {atlas}: frame {name} declared twice")
    frames.append(pic)
    return pic


def add_file(path, w, h, fn, deps=(), **params):
    """Declare a picture written as its own file (path relative to the resources root)."""
    _check_name(path, "file")
    if not path.endswith((".png", ".jpg")):
        raise ContentError(f"picture file {path}: must end in .png or .jpg")
    if path in REGISTRY.files:
        raise ContentError(f"picture file {path} declared twice")
    pic = picture(os.path.basename(path), w, h, fn, deps, **params)
    REGISTRY.files[path] = pic
    return pic


def frame(atlas, name, w, h, deps=(), **params):
    """Decorator form of add_frame."""
    def deco(fn):
        add_frame(atlas, name, w, h, fn, deps, **params)
        return fn
    return deco


def file(path, w, h, deps=(), **params):
    """Decorator form of add_file."""
    def deco(fn):
        add_file(path, w, h, fn, deps, **params)
        return fn
    return deco


def add_speech(path, text, lang, deps=()):
    """A spoken sentence; lang one of LANGUAGES ("zh" takes pinyin with tone numbers)."""
    _check_name(path, "sound")
    if lang not in LANGUAGES:
        raise ContentError(f"speech {path}: language {lang!r} is not one of {', '.join(LANGUAGES)}")
    if not path.endswith((".mp3", ".ogg")):
        raise ContentError(f"speech {path}: must end in .mp3 or .ogg")
    if not text or not text.strip():
        raise ContentError(f"speech {path}: empty text")
    if path in REGISTRY.speech or path in REGISTRY.sounds:
        raise ContentError(f"sound {path} declared twice")
    # the job's key holds the text and the voice, so no source file needs hashing
    REGISTRY.speech[path] = dict(text=text, lang=lang, deps=set(os.path.abspath(d) for d in deps))


def add_sound(path, recipe, deps=()):
    """A synthesized sound effect or tune; recipe is plain data (see fwcontent.synth)."""
    _check_name(path, "sound")
    if not path.endswith((".mp3", ".ogg")):
        raise ContentError(f"sound {path}: must end in .mp3 or .ogg")
    if path in REGISTRY.speech or path in REGISTRY.sounds:
        raise ContentError(f"sound {path} declared twice")
    REGISTRY.sounds[path] = dict(recipe=recipe, deps=_caller_deps(deps))


def add_data(path, fn, deps=()):
    """A data file; fn() returns the value.  .plist -> XML property list, .ExportJson/.json -> JSON."""
    _check_name(path, "data")
    if not path.endswith((".plist", ".ExportJson", ".json")):
        raise ContentError(f"data file {path}: unknown kind")
    if path in REGISTRY.data:
        raise ContentError(f"data file {path} declared twice")
    REGISTRY.data[path] = dict(fn=fn, deps=_fn_deps(fn, deps))


def data(path, deps=()):
    def deco(fn):
        add_data(path, fn, deps)
        return fn
    return deco


def file_hash(path, _cache={}):
    if path not in _cache:
        try:
            with open(path, "rb") as f:
                _cache[path] = hashlib.sha256(f.read()).hexdigest()
        except OSError as e:
            raise ContentError(f"{path}: cannot read ({e.strerror})")
    return _cache[path]
