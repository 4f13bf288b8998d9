#!/usr/bin/env bash
# Builds the game and runs it: in a window where a display exists, otherwise the headless
# demo, which plays a short script and writes screenshots. With --package it builds the
# Debian package instead and prints its path; with --web, the browser build, served on
# 127.0.0.1.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = "--web" ]; then
  # The browser build, served on 127.0.0.1 (the address is printed; Ctrl-C stops it).
  shift
  bash tools/web/build.sh
  exec python3 tools/web/serve.py --root build/web "$@"
fi
bash tools/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
export JAVA_HOME=${JAVA_HOME:-$(dirname "$(dirname "$(readlink -f "$(command -v javac)")")")}
# The build's own output goes to a log, shown only when the build fails.
mkdir -p build
build_log="build/run-build.log"
targets=(fennerwick content)
[ "${1:-}" = "--package" ] && targets+=(package_files)
echo "Building the game and its content (the first build takes a few minutes)..."
if ! { cmake --preset release && cmake --build --preset release -j "$jobs" --target "${targets[@]}"; } \
  >"$build_log" 2>&1; then
  tail -n 40 "$build_log" >&2
  echo "run.sh: the build failed; its whole output is in $(pwd)/$build_log" >&2
  exit 1
fi

if [ "${1:-}" = "--package" ]; then
  rm -f build/package/fennerwick_*.deb
  mkdir -p build/package
  if ! (cd build && cpack >package/cpack.log 2>&1); then
    tail -n 40 build/package/cpack.log >&2
    echo "run.sh: cpack failed; its whole output is in $(pwd)/build/package/cpack.log" >&2
    exit 1
  fi
  ls "$(pwd)"/build/package/fennerwick_*_amd64.deb
  exit 0
fi

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/fennerwick "$@"
fi

out="build/demo"
rm -rf "$out" && mkdir -p "$out/writable"
build/fennerwick --headless --script tools/demo.script --seed 7 --clock 1700000000 \
  --writable "$out/writable" --trace "$out/trace.jsonl" --output "$out"
echo "No display found: ran the headless demo. Screenshots: $(pwd)/$out"
ls "$out"/*.png
