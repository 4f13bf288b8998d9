#!/usr/bin/env bash
# Installs the Debian packages the browser build and its test need: emscripten (with the
# node modules it runs on), chromium for the browser test, and what `apt-get source` needs to
# unpack the libraries' source packages. Idempotent and quiet.
set -euo pipefail

packages=(emscripten node-acorn chromium dpkg-dev python3)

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
"${sudo_cmd[@]}" apt-get update -qq >/dev/null
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
