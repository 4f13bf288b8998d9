#!/usr/bin/env bash
# Builds everything and runs every test: the optimised build, then the sanitizer build
# (AddressSanitizer, UndefinedBehaviorSanitizer, LeakSanitizer), then the browser build in
# headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
export JAVA_HOME=${JAVA_HOME:-$(dirname "$(dirname "$(readlink -f "$(command -v javac)")")")}

# Every C++ file as clang-format writes it with the repo's .clang-format; one that is not
# fails the run, naming the file and line.
echo "== format"
git ls-files -- '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

for preset in release asan; do
  echo "== $preset: build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset: test"
  ctest --preset "$preset" -j "$jobs" --timeout 600
done
# Each fuzzer for a short, fixed time from its seeds; a finding fails the tests.
echo "== fuzz"
bash tools/fuzz.sh "${FW_FUZZ_SECONDS:-30}"
echo "== web: build and browser test"
bash tools/web/test.sh
echo "All tests passed."
