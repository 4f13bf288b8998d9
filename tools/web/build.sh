#!/usr/bin/env bash
# Builds the browser build into build/web: installs what it needs, builds the libraries for
# WebAssembly from Debian's source packages (once; kept in build/web-deps), then the web
# preset.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tools/web/install-deps.sh
# Debian's emscripten runs its JavaScript tools with node modules from Debian's packages.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
bash tools/web/build-libs.sh build/web-deps
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"
