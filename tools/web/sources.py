#!/usr/bin/env python3
"""Writes an apt source list of deb-src entries for this machine's own Debian release.

The entries are derived from the machine's apt configuration (one-line .list files and
deb822 .sources files): every enabled binary entry whose suite belongs to the running release
becomes a source entry with the same address, suites, components and signing key. Nothing
else is added, so the source packages come from wherever the machine's packages come from.

Usage: sources.py OUTPUT [APT_ETC]   (APT_ETC defaults to /etc/apt)
"""

import os
import sys


def release_codename(os_release="/etc/os-release"):
    try:
        with open(os_release, encoding="utf-8") as f:
            for line in f:
                key, _, value = line.strip().partition("=")
                if key == "VERSION_CODENAME":
                    return value.strip('"')
    except OSError:
        pass
    return ""


def belongs_to_release(suite, codename):
    # "bookworm", "bookworm-updates", "bookworm-security", also the "codename/updates" form.
    return bool(codename) and (suite == codename or suite.startswith(codename + "-")
                               or suite.startswith(codename + "/"))


def one_line_entries(text, codename):
    entries = []
    for raw in text.splitlines():
        line = raw.split("#", 1)[0].strip()
        if not line.startswith("deb "):
            continue
        words = line.split()[1:]
        options = []
        if words and words[0].startswith("["):
            while words:
                word = words.pop(0)
                options.append(word)
                if word.endswith("]"):
                    break
        if len(words) < 2 or not belongs_to_release(words[1], codename):
            continue
        entries.append(" ".join(["deb-src"] + options + words))
    return entries


def deb822_entries(text, codename):
    entries = []
    for stanza in text.split("\n\n"):
        fields = {}
        key = None
        for raw in stanza.splitlines():
            if raw.startswith("#"):
                continue
            if raw[:1] in (" ", "\t") and key:
                fields[key] += "\n" + raw
                continue
            key, _, value = raw.partition(":")
            key = key.strip()
            fields[key] = value.strip()
        if "deb" not in fields.get("Types", "").split():
            continue
        if fields.get("Enabled", "yes").lower() == "no":
            continue
        suites = [s for s in fields.get("Suites", "").split() if belongs_to_release(s, codename)]
        if not suites or not fields.get("URIs"):
            continue
        lines = ["Types: deb-src", "URIs: " + fields["URIs"], "Suites: " + " ".join(suites)]
        for name in ("Components", "Signed-By"):
            if fields.get(name):
                lines.append(f"{name}: {fields[name]}")
        entries.append("\n".join(lines))
    return entries


def main(argv):
    if len(argv) < 2:
        print("usage: sources.py OUTPUT [APT_ETC]", file=sys.stderr)
        return 2
    output = argv[1]
    etc = argv[2] if len(argv) > 2 else "/etc/apt"
    codename = release_codename()
    one_line, stanzas = [], []
    files = [os.path.join(etc, "sources.list")]
    parts = os.path.join(etc, "sources.list.d")
    if os.path.isdir(parts):
        files += [os.path.join(parts, name) for name in sorted(os.listdir(parts))]
    for path in files:
        try:
            with open(path, encoding="utf-8") as f:
                text = f.read()
        except OSError:
            continue
        if path.endswith(".list"):
            one_line += one_line_entries(text, codename)
        elif path.endswith(".sources"):
            stanzas += deb822_entries(text, codename)
    if not one_line and not stanzas:
        print(f"sources.py: no apt entry of this machine's release ({codename or 'unknown'}) "
              f"found under {etc}", file=sys.stderr)
        return 1
    os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
    with open(output + ".list", "w", encoding="utf-8") as f:
        f.write("\n".join(one_line) + ("\n" if one_line else ""))
    with open(output + ".sources", "w", encoding="utf-8") as f:
        f.write("\n\n".join(stanzas) + ("\n" if stanzas else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
