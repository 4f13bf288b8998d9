"""Particle files: every assets/particles/NAME.toml is written as NAME.plist."""
import glob
import os
import tomllib

from fwcontent.registry import ContentError, add_data

HERE = os.path.dirname(os.path.abspath(__file__))
REQUIRED = ["maxParticles", "duration", "emitterType", "particleLifespan", "angle", "speed",
            "startParticleSize", "finishParticleSize", "startColorRed", "startColorGreen",
            "startColorBlue", "startColorAlpha", "blendFuncSource", "blendFuncDestination",
            "textureFileName"]
INTEGERS = {"maxParticles", "emitterType", "blendFuncSource", "blendFuncDestination"}


def loader(path):
    def load():
        try:
            with open(path, "rb") as f:
                d = tomllib.load(f)
        except tomllib.TOMLDecodeError as e:
            raise ContentError(f"assets/particles/{os.path.basename(path)}: {e}")
        missing = [k for k in REQUIRED if k not in d]
        if missing:
            raise ContentError(f"assets/particles/{os.path.basename(path)}: missing {', '.join(missing)}")
        out = {}
        for k, v in d.items():
            if k in INTEGERS:
                out[k] = int(v)
            elif isinstance(v, (int, float)) and not isinstance(v, bool):
                out[k] = float(v)
            else:
                out[k] = v
        return out
    return load


for path in sorted(glob.glob(os.path.join(HERE, "*.toml"))):
    name = os.path.basename(path)[:-len(".toml")]
    add_data(name + ".plist", loader(path), deps=[path])
