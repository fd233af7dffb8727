#!/usr/bin/env bash
# Runs the whole test suite of the build folder $1 (default build) as an ordinary user,
# as most people run the programs: faults that root's permissions hide (a read-only file
# root may write anyway) fail here. Run as root, it makes the user zbtest (or $ZB_TEST_USER)
# and lends it the build folder for the run; the sources must be readable by that user,
# else they are copied to the user's home and built there. Run as another user, it runs
# the suite as that user.
# With --web it runs the browser tests (scripts/web.sh test: the site, the native programs
# and DOS programs of the build folder) as that user instead, with Chromium's sandbox, which root has to go without.
set -euo pipefail
cd "$(dirname "$0")/.."
web=false
if [ "${1:-}" = --web ]; then
  web=true
  shift
fi
build=$(realpath "${1:-build}")
shift || true
if [ "$(id -u)" -ne 0 ]; then
  $web && { cd web && exec node --test tests/; }
  exec ctest --test-dir "$build" --output-on-failure -j"$(nproc)" "$@"
fi
user=${ZB_TEST_USER:-zbtest}
id "$user" >/dev/null 2>&1 || useradd --create-home --shell /bin/bash "$user"
home=$(getent passwd "$user" | cut -d: -f6)
as_user() { runuser -u "$user" -- env HOME="$home" USER="$user" LOGNAME="$user" "$@"; }

if $web; then
  # The tests, the site and the programs they compare with, in the layout of the sources,
  # copied to the user's home: what they write (screenshots, the programs' demo machine)
  # is the user's.
  [ -f build-web/site/index.html ] && [ -d web/node_modules ] || { echo "test_as_user: run scripts/web.sh build and test first" >&2; exit 1; }
  copy=$home/web-tests
  rm -rf "$copy"
  mkdir -p "$copy/build-web" "$copy/build"
  cp -a web "$copy/"
  cp -a build-web/site "$copy/build-web/"
  cp -a "$build/bin" "$build/dos_programs" "$copy/build/"
  chown -R "$user:" "$copy"
  cd "$copy/web"
  exec runuser -u "$user" -- env HOME="$home" USER="$user" LOGNAME="$user" PATH="$PATH" node --test tests/
fi

if as_user test -r "$PWD/CMakeLists.txt" -a -x "$PWD/tests"; then
  # The build folder is the user's while its tests run, then root's again.
  trap 'chown -R 0:0 "$build"' EXIT
  chown -R "$user:" "$build"
  as_user ctest --test-dir "$build" --output-on-failure -j"$(nproc)" "$@"
else
  echo "test_as_user: $PWD is not readable by $user: building a copy in $home/src"
  rm -rf "$home/src"
  mkdir -p "$home/src"
  tar --exclude='./build*' -cf - . | tar -xf - -C "$home/src"
  chown -R "$user:" "$home/src"
  as_user cmake -S "$home/src" -B "$home/src/build" -DBUILD_TESTING=ON -DZB_BENCH=OFF -DZB_WERROR=ON >/dev/null
  as_user cmake --build "$home/src/build" -j"$(nproc)"
  as_user ctest --test-dir "$home/src/build" --output-on-failure -j"$(nproc)" "$@"
fi
