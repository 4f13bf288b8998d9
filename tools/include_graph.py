#!/usr/bin/env python3
"""The include graph of the engine's modules, checked against their layers.

Prints one line per module and the modules it includes, marking any include of a module in a
higher layer; exits 1 when there is one (or when a module is in no layer). Modules of one
layer may include each other.

    python3 tools/include_graph.py [--dot] [ENGINE_DIR]
"""

import re
import sys
from pathlib import Path

# Bottom first. A module may include its own layer and the layers below it.
LAYERS = [
    ["base"],
    ["resource"],
    ["scheduler", "input", "net", "storage", "audio"],
    # The node tree, the actions that run on it and the drawing it records into.
    ["scene", "action", "render"],
    ["sprite", "particle", "ui"],
    ["armature"],
    ["runner"],
    ["testing"],
]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/[^"]+"', re.MULTILINE)


def layer_of(module):
    for index, layer in enumerate(LAYERS):
        if module in layer:
            return index
    return None


def graph(engine):
    edges = {}
    for path in sorted(engine.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        module = path.relative_to(engine).parts[0]
        targets = edges.setdefault(module, {})
        for target in INCLUDE.findall(path.read_text(encoding="utf-8")):
            if target != module and (engine / target).is_dir():
                targets.setdefault(target, []).append(str(path.relative_to(engine)))
    return edges


def main(argv):
    dot = "--dot" in argv
    rest = [a for a in argv if a != "--dot"]
    engine = Path(rest[0]) if rest else Path(__file__).resolve().parent.parent / "engine"
    edges = graph(engine)
    faults = []
    for module in sorted(edges):
        if layer_of(module) is None:
            faults.append(f"{module}: in no layer")
    for module, targets in sorted(edges.items()):
        for target, files in sorted(targets.items()):
            low, high = layer_of(module), layer_of(target)
            if low is not None and high is not None and high > low:
                faults.append(f"{module} -> {target} goes up ({', '.join(files)})")
    if dot:
        print("digraph engine {")
        for module, targets in sorted(edges.items()):
            for target in sorted(targets):
                print(f'  "{module}" -> "{target}";')
        print("}")
    else:
        for index, layer in reversed(list(enumerate(LAYERS))):
            for module in layer:
                targets = sorted(edges.get(module, {}), key=lambda t: (layer_of(t) or 0, t))
                print(f"{index} {module:9} -> {', '.join(targets) if targets else '(nothing)'}")
    for fault in faults:
        print(f"include_graph: {fault}", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
