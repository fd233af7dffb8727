#!/usr/bin/env bash
# Installs the Debian packages the build, the tests, the release check (dpkg-dev and file
# for the Debian package, man-db) and the format check need (as root), or prints the
# command that does it. Further packages a script needs come as arguments.
set -euo pipefail
packages=(g++ cmake make pkg-config libncurses-dev libzip-dev libtomlplusplus-dev
          libgtest-dev libgmock-dev libbenchmark-dev tmux zip unzip
          libpng-dev zlib1g-dev console-data dpkg-dev file man-db clang-format-14 "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
else
  echo "Missing packages. Install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
