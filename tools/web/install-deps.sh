#!/usr/bin/env bash
# Installs the Debian packages the browser build and its test need, on top of the desktop
# build's: emscripten (with the node modules it runs on), chromium for the browser test, and
# what `apt-get source` needs to unpack the libraries' source packages. Idempotent and quiet.
set -euo pipefail
exec bash "$(dirname "$0")/../install-deps.sh" emscripten node-acorn chromium dpkg-dev python3
