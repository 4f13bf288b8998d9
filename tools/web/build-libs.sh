#!/usr/bin/env bash
# Builds the libraries the engine links (zlib, libpng, libdeflate, libjpeg-turbo, pugixml) for
# WebAssembly from Debian's source packages, into a prefix that the web preset uses.
#
#   tools/web/build-libs.sh PREFIX
#
# Source entries come from this machine's own apt configuration (tools/web/sources.py) and
# live in a private apt state under PREFIX, so the machine's package lists are left alone.
# Each library is built once: a stamp naming the source package's version marks it done.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
prefix="${1:?usage: build-libs.sh PREFIX}"
mkdir -p "$prefix"
prefix="$(cd "$prefix" && pwd)"
work="$prefix/work"
apt_dir="$work/apt"
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 3 ] && jobs=3
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

libraries=(zlib libpng1.6 libdeflate libjpeg-turbo pugixml)

all_built() {
  for lib in "${libraries[@]}"; do
    [ -f "$prefix/stamps/$lib" ] || return 1
  done
}
if all_built; then exit 0; fi

mkdir -p "$apt_dir/parts" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" \
  "$prefix/stamps" "$prefix/include" "$prefix/lib" "$work/src"
python3 "$root/tools/web/sources.py" "$apt_dir/parts/deb-src"
mv "$apt_dir/parts/deb-src.list" "$apt_dir/sources.list"
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/parts"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "APT::Sandbox::User=$(id -un)")
if [ -z "$(ls -A "$apt_dir/lists" 2>/dev/null | grep -v partial)" ]; then
  echo "web libraries: reading the source package lists"
  apt-get "${apt_opts[@]}" -qq update
fi

# Fetches and unpacks a source package into $work/src/NAME, trying its versions newest first
# (an archive may list a version whose files it does not serve). Prints the version taken.
fetch_source() {
  local name="$1" version
  local versions
  versions=$(apt-cache "${apt_opts[@]}" showsrc "$name" | sed -n 's/^Version: //p' | sort -rV | uniq)
  [ -n "$versions" ] || { echo "web libraries: no source package $name" >&2; return 1; }
  for version in $versions; do
    rm -rf "$work/src/$name" "$work/src/fetch" && mkdir -p "$work/src/fetch"
    if (cd "$work/src/fetch" && apt-get "${apt_opts[@]}" -qq source "$name=$version" >fetch.log 2>&1); then
      local unpacked
      unpacked=$(find "$work/src/fetch" -mindepth 1 -maxdepth 1 -type d | head -1)
      mv "$unpacked" "$work/src/$name"
      rm -rf "$work/src/fetch"
      echo "$version"
      return 0
    fi
  done
  echo "web libraries: no version of $name could be fetched:" >&2
  cat "$work/src/fetch/fetch.log" >&2
  return 1
}

cflags=(-O2)

build_zlib() {
  local src="$work/src/zlib" objects=()
  for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate \
    inftrees trees uncompr zutil; do
    emcc "${cflags[@]}" -DHAVE_UNISTD_H -DHAVE_STDARG_H -c "$src/$f.c" -o "$src/$f.o"
    objects+=("$src/$f.o")
  done
  emar rcs "$prefix/lib/libz.a" "${objects[@]}"
  cp "$src/zlib.h" "$src/zconf.h" "$prefix/include/"
}

build_libpng() {
  local src="$work/src/libpng1.6" objects=()
  cp "$src/scripts/pnglibconf.h.prebuilt" "$src/pnglibconf.h"
  for f in png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset pngtrans \
    pngwio pngwrite pngwtran pngwutil; do
    emcc "${cflags[@]}" -I"$prefix/include" -c "$src/$f.c" -o "$src/$f.o"
    objects+=("$src/$f.o")
  done
  emar rcs "$prefix/lib/libpng.a" "${objects[@]}"
  cp "$src/png.h" "$src/pngconf.h" "$src/pnglibconf.h" "$prefix/include/"
}

# Only the portable C of the library (lib/*.c): its x86 and ARM folders hold the CPU-specific
# code paths, which a WebAssembly build has no use for.
build_libdeflate() {
  local src="$work/src/libdeflate" objects=()
  for f in "$src"/lib/*.c; do
    emcc "${cflags[@]}" -I"$src" -c "$f" -o "${f%.c}.o"
    objects+=("${f%.c}.o")
  done
  emar rcs "$prefix/lib/libdeflate.a" "${objects[@]}"
  cp "$src/libdeflate.h" "$prefix/include/"
}

build_libjpeg_turbo() {
  local src="$work/src/libjpeg-turbo" out="$work/src/libjpeg-turbo-build"
  rm -rf "$out"
  emcmake cmake -S "$src" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF \
    -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF -DCMAKE_INSTALL_LIBDIR=lib \
    -DHAVE_SIZE_T=1 -DSIZE_T=4 -DHAVE_UNSIGNED_LONG=1 -DUNSIGNED_LONG=4 \
    -DCMAKE_INSTALL_INCLUDEDIR=include >"$out.log" 2>&1 || { cat "$out.log" >&2; return 1; }
  cmake --build "$out" -j "$jobs" --target jpeg-static >>"$out.log" 2>&1 || { tail -30 "$out.log" >&2; return 1; }
  cp "$out/libjpeg.a" "$prefix/lib/libjpeg.a"
  cp "$out/jconfig.h" "$src/jerror.h" "$src/jmorecfg.h" "$src/jpeglib.h" "$prefix/include/"
}

build_pugixml() {
  local src="$work/src/pugixml"
  em++ -O2 -std=c++17 -c "$src/src/pugixml.cpp" -o "$src/pugixml.o"
  emar rcs "$prefix/lib/libpugixml.a" "$src/pugixml.o"
  cp "$src/src/pugixml.hpp" "$src/src/pugiconfig.hpp" "$prefix/include/"
}

for lib in "${libraries[@]}"; do
  [ -f "$prefix/stamps/$lib" ] && continue
  echo "web libraries: $lib"
  version=$(fetch_source "$lib")
  case "$lib" in
    zlib) build_zlib ;;
    libpng1.6) build_libpng ;;
    libdeflate) build_libdeflate ;;
    libjpeg-turbo) build_libjpeg_turbo ;;
    pugixml) build_pugixml ;;
  esac
  echo "$version" >"$prefix/stamps/$lib"
done
echo "web libraries: built in $prefix"
