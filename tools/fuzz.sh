#!/usr/bin/env bash
# Builds the libFuzzer harnesses (the fuzz preset) and runs each for SECONDS (default 60),
# at most FW_FUZZ_JOBS at a time (default: the number of cores, at most 3).
#
#   tools/fuzz.sh [SECONDS] [NAME...]     NAME: plist atlas particle armature settings
#                                          recommend picture script flags (default: all)
#
# Each fuzzer starts from its seeds in fuzz/corpus/NAME (small hand-made inputs and the
# reproducers of faults found before) and a small selection of the generated content, and
# keeps what it learns in build/fuzz/corpus/NAME for the next run. An input that crashes,
# leaks, hangs or breaks a harness's property is written to build/fuzz/findings/ and fails
# the run; its log is in build/fuzz/logs/NAME.log.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
all=(plist atlas particle armature settings recommend picture script flags)
names=("$@")
[ ${#names[@]} -eq 0 ] && names=("${all[@]}")
cores=$(nproc 2>/dev/null || echo 2)
jobs=${FW_FUZZ_JOBS:-$((cores < 3 ? cores : 3))}
resources=${FW_RESOURCES:-build/Resources}

out=build/fuzz
cmake --preset fuzz >/dev/null
mkdir -p "$out/logs" "$out/findings"
if ! cmake --build --preset fuzz -j "$jobs" >"$out/logs/build.log" 2>&1; then
  grep -E -A5 'error|FAILED' "$out/logs/build.log" | head -n 40
  echo "fuzz: the fuzzers do not build (build/fuzz/logs/build.log)" >&2
  exit 1
fi
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$PWD/fuzz/ubsan.supp"
export ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}detect_leaks=1"

dictionary_of() {
  case $1 in
    plist | atlas | particle | settings) echo fuzz/dictionaries/plist.dict ;;
    armature | recommend) echo fuzz/dictionaries/json.dict ;;
    script | flags) echo fuzz/dictionaries/script.dict ;;
    *) echo "" ;;
  esac
}

# The smallest COUNT files of the generated content that match PATTERN (and, when given,
# contain TEXT).
smallest() {
  local count=$1 pattern=$2 text=${3:-}
  [ -d "$resources" ] || return 0
  find "$resources" -name "$pattern" -type f -printf '%s %p\n' | sort -n | while read -r _ file; do
    if [ -z "$text" ] || grep -q -- "$text" "$file"; then echo "$file"; fi
  done | head -n "$count"
}

content_seeds() {
  case $1 in
    plist) smallest 4 '*.plist' ;;
    atlas) smallest 4 '*.plist' '<key>frames</key>' ;;
    particle) smallest 6 '*.plist' '<key>maxParticles</key>' ;;
    armature) smallest 2 '*.ExportJson' ;;
    picture) smallest 3 '*.png' ;;
    script) ls tools/*.script 2>/dev/null || true ;;
  esac
}

run_one() {
  local name=$1 binary="$out/fuzz/${1}_fuzzer" seeds="$out/seeds/$1" corpus="$out/corpus/$1"
  rm -rf "$seeds"
  mkdir -p "$seeds" "$corpus"
  content_seeds "$name" | while read -r file; do cp "$file" "$seeds/"; done
  local dict args=()
  dict=$(dictionary_of "$name")
  [ -n "$dict" ] && args+=("-dict=$dict")
  # A 1 MiB stack, as on the JNI threads that run the game on a device. Pictures of up to
  # 4096 x 4096 decode to 64 MiB (a few copies of it at once); more is a picture bomb.
  ulimit -s 1024
  "$binary" "${args[@]}" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 \
    -malloc_limit_mb=512 -print_final_stats=1 -artifact_prefix="$out/findings/$name-" \
    "$corpus" "fuzz/corpus/$name" "$seeds" >"$out/logs/$name.log" 2>&1
}

summary() {
  local name=$1 status=$2 log="$out/logs/$1.log" execs
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  printf '%-10s %-8s %10s inputs run, corpus %s\n' "$name" "$status" "${execs:-?}" \
    "$(find "$out/corpus/$name" -type f | wc -l)"
}

failed=()
for name in "${names[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 1; done
  rm -f "$out/logs/$name.status"
  (
    status=0
    run_one "$name" || status=$?
    echo "$status" >"$out/logs/$name.status"
  ) &
done
wait
for name in "${names[@]}"; do
  if [ "$(cat "$out/logs/$name.status" 2>/dev/null)" = 0 ]; then
    summary "$name" ok
  else
    summary "$name" FAILED
    failed+=("$name")
  fi
done
if [ ${#failed[@]} -ne 0 ]; then
  for name in "${failed[@]}"; do
    echo "== $name: $out/logs/$name.log"
    grep -E -A12 '^==[0-9]+==ERROR|runtime error|property failed|deadly signal|Timeout|out-of-memory' \
      "$out/logs/$name.log" | head -n 40 || true
  done
  echo "fuzz: findings in ${failed[*]} (inputs under $out/findings/)" >&2
  exit 1
fi
