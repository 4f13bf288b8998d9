#!/usr/bin/env bash
# Compiles the Java hosts of the JNI test into OUT/full and OUT/lacking (a host whose
# WuffleGameActivity lacks the game's methods). Run by the build, so that the test itself only
# starts the JVM; run_jvm_test.sh also calls it when given no compiled hosts.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$1
rm -rf "$out/full" "$out/lacking"
javac -encoding UTF-8 -d "$out/full" $(find "$here/host" -name '*.java')
mkdir -p "$out/lacking"
cp -r "$out/full/." "$out/lacking/"
javac -encoding UTF-8 -d "$out/lacking" "$here/lacking/com/mirquell/fennerwick/WuffleGameActivity.java"
