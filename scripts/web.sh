#!/usr/bin/env bash
# The PC in a web page.
#   scripts/web.sh build   installs what is missing (Debian's emscripten, the libraries
#                          from Debian's sources, xterm.js from the npm registry) and makes
#                          the static site in build-web/site/
#   scripts/web.sh serve [PORT]   serves build-web/site/ on 127.0.0.1 (default port 8080)
#   scripts/web.sh test    the browser tests: the site in Debian's Chromium (installed when
#                          missing), driven by puppeteer-core; they compare with the native
#                          programs in build/bin (or $BIN_DIR), which must be built
#   scripts/web.sh bench   the page's figures: first screen, key to frame, idle, size
#   scripts/web.sh unit    the platform's tests built for WebAssembly, run under node over
#                          emscripten's file system in memory (after build)
# ZB_JOBS sets the build's parallel jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
here=$PWD
jobs=${ZB_JOBS:-$(nproc)}
export NODE_PATH=/usr/share/nodejs  # emscripten's JavaScript tools need Debian's node modules

build() {
  # The native build's packages (its build tools run during the web build), emscripten,
  # dpkg-dev, with which apt unpacks Debian's source packages, and GoogleTest's sources.
  # Node.js and npm as the machine has them (a Node.js of its own brings its npm).
  local more=()
  command -v node >/dev/null || more+=(nodejs)
  command -v npm >/dev/null || more+=(npm)
  bash scripts/deps.sh emscripten dpkg-dev googletest "${more[@]}"
  echo "The libraries (built once):"
  bash scripts/web_libs.sh build-web/prefix
  echo "The build tools (native):"
  cmake -S . -B build-web/host -DCMAKE_BUILD_TYPE=Release >build-web/host.log 2>&1 ||
    { tail -20 build-web/host.log; exit 1; }
  cmake --build build-web/host -j"$jobs" --target zb_msgconv zb_fontconv >>build-web/host.log 2>&1 ||
    { tail -20 build-web/host.log; exit 1; }
  echo "The programs (WebAssembly):"
  emcmake cmake -S . -B build-web/wasm -DCMAKE_BUILD_TYPE=MinSizeRel -DBUILD_TESTING=ON -DZB_WEB_PREFIX="$here/build-web/prefix" \
    -DZB_HOST_TOOLS="$here/build-web/host/platform/tools" >build-web/wasm.log 2>&1 || { tail -20 build-web/wasm.log; exit 1; }
  cmake --build build-web/wasm -j"$jobs" --target zbupdate_exe zbdos_exe logo_exe pmdemo_exe >>build-web/wasm.log 2>&1 ||
    { grep -E 'error' build-web/wasm.log | head -20; tail -20 build-web/wasm.log; exit 1; }
  echo "xterm.js (npm, as web/package-lock.json pins it):"
  (cd web && npm ci --no-audit --no-fund --silent)
  local site=build-web/site
  rm -rf "$site"
  mkdir -p "$site/xterm"
  cp web/site/* "$site/"
  cp web/node_modules/@xterm/xterm/lib/xterm.js web/node_modules/@xterm/xterm/css/xterm.css \
     web/node_modules/@xterm/addon-webgl/lib/addon-webgl.js "$site/xterm/"
  for p in zbupdate zbdos logo pmdemo; do
    cp build-web/wasm/bin/$p.js build-web/wasm/bin/$p.wasm build-web/wasm/bin/$p.data "$site/"
  done
  echo "The site is in $site/ ($(du -sh "$site" | cut -f1)); scripts/web.sh serve serves it."
}

browser_tests() {
  bash scripts/deps.sh chromium
  [ -f build-web/site/index.html ] || build
  (cd web && npm ci --no-audit --no-fund --silent && node --test tests/)
}

case "${1:-}" in
  build) build ;;
  test) browser_tests ;;
  unit)
    [ -f build-web/wasm/CMakeCache.txt ] || build
    cmake --build build-web/wasm -j"$jobs" >build-web/unit.log 2>&1 ||
      { grep -E 'error' build-web/unit.log | head -20; tail -20 build-web/unit.log; exit 1; }
    ctest --test-dir build-web/wasm --output-on-failure --no-tests=error -j"$jobs" ;;
  bench)
    bash scripts/deps.sh chromium
    (cd web && npm ci --no-audit --no-fund --silent && node bench.mjs) ;;
  serve) exec node web/serve.mjs build-web/site "${2:-8080}" ;;
  *) echo "usage: scripts/web.sh build | serve [PORT] | test | unit | bench" >&2; exit 2 ;;
esac
