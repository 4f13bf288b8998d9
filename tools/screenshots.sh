#!/usr/bin/env bash
# Refreshes the README's pictures in docs/screenshots/: builds the game, plays
# tools/screenshots.script headless, then scales each picture to half size (ImageMagick) and
# compresses it to a palette PNG (pngquant). The same script and seed give the same pictures.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh imagemagick pngquant
jobs=$(nproc 2>/dev/null || echo 2)
export JAVA_HOME=${JAVA_HOME:-$(dirname "$(dirname "$(readlink -f "$(command -v javac)")")")}
mkdir -p build
build_log="build/screenshots-build.log"
echo "Building the game and its content..."
if ! { cmake --preset release && cmake --build --preset release -j "$jobs" --target fennerwick content; } \
  >"$build_log" 2>&1; then
  tail -n 40 "$build_log" >&2
  echo "screenshots.sh: the build failed; its whole output is in $(pwd)/$build_log" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build/fennerwick --headless --script tools/screenshots.script --seed 7 --clock 1700000000 \
  --writable "$work/writable" --output "$work/full"

# ImageMagick's own convert, by its Debian path.
convert=/usr/bin/convert
out=docs/screenshots
mkdir -p "$out"
rm -f "$out"/*.png
for picture in "$work"/full/*.png; do
  name=$(basename "$picture")
  "$convert" "$picture" -resize 50% -strip "$work/half-$name"
  pngquant --force --quality 60-85 --speed 1 --strip --output "$out/$name" "$work/half-$name"
done
total=$(du -cb "$out"/*.png | tail -n 1 | cut -f 1)
echo "Wrote $(ls "$out"/*.png | wc -l) pictures to $out: $((total / 1024)) KiB in all"
