#!/usr/bin/env bash
# The browser test: builds the browser build and plays it in headless Chromium against the
# headless runner's pictures, and as an installed web app without a network (build/fennerwick
# must be built: tools/test.sh does that first).
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tools/web/build.sh
[ -x build/fennerwick ] || { echo "tools/web/test.sh: build the release preset first" >&2; exit 1; }
cd tests/web
# The system python: the scenario scripts the units test reuses draw with python3-cairo.
PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 -m unittest -v test_browser test_offline test_units
