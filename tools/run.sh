#!/usr/bin/env bash
# Builds the game and runs it: in a window where a display exists, otherwise the headless
# demo, which plays a short script and writes screenshots.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
export JAVA_HOME=${JAVA_HOME:-$(dirname "$(dirname "$(readlink -f "$(command -v javac)")")")}
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target fennerwick content

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/fennerwick "$@"
fi

out="build/demo"
rm -rf "$out" && mkdir -p "$out/writable"
build/fennerwick --headless --script tools/demo.script --seed 7 --clock 1700000000 \
  --writable "$out/writable" --trace "$out/trace.jsonl" --output "$out"
echo "No display found: ran the headless demo. Screenshots: $(pwd)/$out"
ls "$out"/*.png
