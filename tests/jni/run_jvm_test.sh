#!/usr/bin/env bash
# Runs the Java host of the JNI test twice on a checking JVM: with a full host, and with a host
# that lacks the game's methods (the game logs and goes on). The hosts are compiled by the build
# into CLASSES (compile_hosts.sh); without that argument they are compiled here first.
#   run_jvm_test.sh LIBDIR RESOURCES EXPECTED [CLASSES]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
libdir=$1 resources=$2 expected=${3:-} classes=${4:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ -z "$classes" ]; then
  classes=$work/classes
  bash "$here/compile_hosts.sh" "$classes"
fi
for mode in full lacking; do
  [ -f "$classes/$mode/HostTest.class" ] || { echo "FAIL no compiled $mode host in $classes"; exit 1; }
done

run() {
  local mode=$1
  mkdir -p "$work/writable-$mode"
  java -Xcheck:jni -Djava.library.path="$libdir" -cp "$classes/$mode" HostTest \
    "$resources" "$work/writable-$mode" "$mode" $expected 2>"$work/$mode.err"
}

echo "== full host"
run full || { cat "$work/full.err"; exit 1; }
echo "== host lacking methods"
run lacking || { cat "$work/lacking.err"; exit 1; }
if ! grep -q "jni:此方法不存在" "$work/lacking.err"; then
  echo "FAIL the game did not log the missing method"; cat "$work/lacking.err"; exit 1
fi
if grep -q "WARNING in native method\|FATAL ERROR" "$work/full.err" "$work/lacking.err"; then
  echo "FAIL the checking JVM complained"; grep -h "WARNING\|FATAL" "$work"/*.err; exit 1
fi
echo "ok   the lacking host: logged \"jni:此方法不存在\", no crash"
