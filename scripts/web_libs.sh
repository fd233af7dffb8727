#!/usr/bin/env bash
# Builds the libraries of the WebAssembly build from Debian's sources, with emscripten,
# into a prefix (default build-web/prefix): zlib, libpng and libx86emu as static libraries,
# toml++ copied header-only; for the tests libzip too, and GoogleTest from the machine's
# /usr/src/googletest. emscripten's own "ports" would download their sources from
# the internet; these come from the mirror this machine's apt already uses, through a
# source list of the build's own, so the machine's apt configuration is left as it is.
# A library already in the prefix is not built again (delete the prefix to rebuild).
# Usage: scripts/web_libs.sh [prefix]
set -euo pipefail
cd "$(dirname "$0")/.."
prefix=$(realpath -m "${1:-build-web/prefix}")
work=$(realpath -m build-web/libs)
here=$PWD
mkdir -p "$prefix/include" "$prefix/lib" "$work"
export NODE_PATH=/usr/share/nodejs  # emscripten's JavaScript tools need Debian's node modules

apt_dir=$work/apt
# apt reads this list and keeps its state here, nowhere else.
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/none"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
          -o "Dir::State::Status=$apt_dir/status" -o "APT::Sandbox::User=$(id -un)" -q)

source_lists() {
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/none"
  : >"$apt_dir/status"
  # The source counterparts of the binary archives this machine installs from.
  apt-cache policy | awk '$1 ~ /^[0-9]+$/ && $2 ~ /^(https?|file):/ && $NF == "Packages" {
      split($3, s, "/"); print "deb-src " $2 " " s[1] " " s[2] }' | sort -u >"$apt_dir/sources.list"
  [ -s "$apt_dir/sources.list" ] || { echo "web_libs.sh: apt knows no Debian archive to take sources from" >&2; exit 1; }
  apt-get "${apt_opts[@]}" update >"$apt_dir/update.log" 2>&1 ||
    { tail -5 "$apt_dir/update.log"; echo "web_libs.sh: the source lists could not be read" >&2; exit 1; }
}

# Unpacks Debian's source package $1 (with Debian's patches) into $work and prints its folder.
unpack() {
  local dir
  dir=$(find "$work" -maxdepth 1 -type d -name "$1-[0-9]*" | head -1)
  if [ -z "$dir" ]; then
    [ -s "$apt_dir/sources.list" ] || source_lists
    (cd "$work" && apt-get "${apt_opts[@]}" source "$1" >"$work/$1-source.log" 2>&1) ||
      { tail -5 "$work/$1-source.log" >&2; echo "web_libs.sh: apt-get source $1 failed" >&2; exit 1; }
    dir=$(find "$work" -maxdepth 1 -type d -name "$1-[0-9]*" | head -1)
  fi
  echo "$dir"
}

# Configures, builds and installs the CMake project in $1 with emcmake; the rest are its options.
build() {
  local src=$1 name
  name=$(basename "$src")
  shift
  emcmake cmake -S "$src" -B "$work/build-$name" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" \
    >"$work/$name-configure.log" 2>&1 || { tail -20 "$work/$name-configure.log"; exit 1; }
  cmake --build "$work/build-$name" -j3 >"$work/$name-build.log" 2>&1 || { tail -20 "$work/$name-build.log"; exit 1; }
  cmake --install "$work/build-$name" >"$work/$name-install.log" 2>&1 || { tail -20 "$work/$name-install.log"; exit 1; }
}

if [ ! -f "$prefix/lib/libz.a" ]; then
  echo "  zlib from Debian's sources"
  # Debian's zlib source lacks files its CMake project names; its own configure builds it.
  src=$(unpack zlib)
  (cd "$src" && emconfigure ./configure --static --prefix="$prefix" && emmake make -j3 install) \
    >"$work/zlib-build.log" 2>&1 || { tail -20 "$work/zlib-build.log"; exit 1; }
fi
if [ ! -f "$prefix/lib/libpng16.a" ]; then
  echo "  libpng from Debian's sources"
  build "$(unpack libpng1.6)" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DZLIB_ROOT="$prefix" -DZLIB_LIBRARY="$prefix/lib/libz.a" \
    -DZLIB_INCLUDE_DIR="$prefix/include"
fi
if [ ! -f "$prefix/lib/libzip.a" ]; then
  echo "  libzip from Debian's sources (the package runner's tests make their packages with it)"
  # Its configure step measures the types with the host's compiler rules; wasm32's sizes
  # are given so that zipconf.h declares the right integer types.
  build "$(unpack libzip)" -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DENABLE_GNUTLS=OFF \
    -DENABLE_OPENSSL=OFF -DENABLE_MBEDTLS=OFF -DENABLE_COMMONCRYPTO=OFF -DENABLE_WINDOWS_CRYPTO=OFF \
    -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" \
    -DHAVE_SIZEOF_OFF_T=TRUE -DSIZEOF_OFF_T=8 -DHAVE_SIZEOF_SIZE_T=TRUE -DSIZEOF_SIZE_T=4 \
    -DHAVE_SIZEOF_INT=TRUE -DSIZEOF_INT=4 -DHAVE_SIZEOF_LONG=TRUE -DSIZEOF_LONG=4 \
    -DHAVE_SIZEOF_LONG_LONG=TRUE -DSIZEOF_LONG_LONG=8 -DHAVE_SIZEOF_SHORT=TRUE -DSIZEOF_SHORT=2
fi
if [ ! -f "$prefix/lib/libx86emu.a" ]; then
  echo "  libx86emu from Debian's sources"
  # Its Makefile builds a shared library only: its C files go into a static one here.
  src=$(unpack libx86emu)
  (cd "$src" && for c in *.c; do emcc -O2 -Iinclude -include "$here/web/program/no_host_ports.h" -c "$c" -o "$work/x86emu-${c%.c}.o" || exit 1; done &&
   emar rcs "$prefix/lib/libx86emu.a" "$work"/x86emu-*.o && cp include/x86emu.h "$prefix/include/") \
    >"$work/libx86emu-build.log" 2>&1 || { tail -20 "$work/libx86emu-build.log"; exit 1; }
fi
if [ ! -f "$prefix/lib/libgtest.a" ]; then
  echo "  GoogleTest from /usr/src/googletest"
  # A page has no threads: GoogleTest is built without them.
  build /usr/src/googletest -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON -Dgtest_disable_pthreads=ON
fi
if [ ! -f "$prefix/include/toml++/toml.h" ]; then
  # Header-only: Debian's headers as they are.
  cp -r /usr/include/toml++ "$prefix/include/"
fi
