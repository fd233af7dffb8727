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
  echo "Installing the packages the build needs (apt-get, a minute or two): ${missing[*]}"
  echo "  Reading the package lists ..."
  apt-get update -qq
  # apt's "Setting up PACKAGE (VERSION) ..." lines as one line that counts them.
  count=0
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}" | while IFS= read -r line; do
    [[ $line =~ ^Setting\ up\ ([^ ]+) ]] || continue
    count=$((count + 1))
    if [ -t 1 ]; then printf '\r\033[K  Setting up %s (%d)' "${BASH_REMATCH[1]}" "$count"; fi
  done
  if [ -t 1 ]; then printf '\r\033[K'; fi
  echo "  Installed."
else
  echo "Missing packages. Install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
