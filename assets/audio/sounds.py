"""Sound effects (effects.toml) and background tunes (music.toml), synthesized."""
import os
import tomllib

from fwcontent.registry import ContentError, add_sound

HERE = os.path.dirname(os.path.abspath(__file__))


def load(name):
    path = os.path.join(HERE, name)
    try:
        with open(path, "rb") as f:
            return tomllib.load(f)
    except tomllib.TOMLDecodeError as e:
        raise ContentError(f"assets/audio/{name}: {e}")


for key, fx in load("effects.toml").items():
    if "out" not in fx or "parts" not in fx:
        raise ContentError(f"assets/audio/effects.toml [{key}]: needs 'out' and 'parts'")
    for i, p in enumerate(fx["parts"]):
        if "dur" not in p or (p.get("wave", "sine") != "noise" and "f" not in p):
            raise ContentError(f"assets/audio/effects.toml [{key}] part {i + 1}: needs 'dur' and 'f'")
    add_sound(fx["out"], {k: v for k, v in fx.items() if k != "out"})

for key, tune in load("music.toml").items():
    for k in ("out", "bpm", "bars", "tracks"):
        if k not in tune:
            raise ContentError(f"assets/audio/music.toml [{key}]: needs '{k}'")
    add_sound(tune["out"], {k: v for k, v in tune.items() if k != "out"})
