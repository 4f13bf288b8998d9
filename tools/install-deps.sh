#!/usr/bin/env bash
# Installs the Debian packages the build, the content generator and the tests need, and any
# named as arguments.
# Idempotent and quiet: nothing is downloaded when every package is present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang-format clang libclang-rt-14-dev
  libsdl2-dev libsdl2-mixer-dev libpng-dev libdeflate-dev libjpeg62-turbo-dev
  libpugixml-dev rapidjson-dev libcurl4-openssl-dev libssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libgles-dev libegl-dev libegl-mesa0 libgl1-mesa-dri
  xvfb
  openjdk-17-jdk-headless
  python3 python3-cairo espeak-ng lame libmpg123-0 vorbis-tools fonts-wqy-microhei fonts-dejavu-core
  libjpeg-turbo-progs
  dpkg-dev file binutils help2man lintian desktop-file-utils appstream
)
# A tool that needs more (tools/screenshots.sh) names its packages as arguments.
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# apt's own chatter (debconf notes, unpacking lines) is shown only when it fails.
apt_log=$(mktemp)
if ! { "${sudo_cmd[@]}" apt-get update -qq &&
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"; } >"$apt_log" 2>&1; then
  cat "$apt_log" >&2
  rm -f "$apt_log"
  echo "install-deps: apt-get failed" >&2
  exit 1
fi
rm -f "$apt_log"
