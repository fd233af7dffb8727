#!/usr/bin/env bash
# Installs the Debian packages the build, the tests, the release check (dpkg-dev and file
# for the Debian package, man-db) and the format check need (as root), or prints the
# command that does it. Further packages a script needs come as arguments.
set -euo pipefail
packages=(g++ cmake make pkg-config libncurses-dev libzip-dev libtomlplusplus-dev
          libgtest-dev libgmock-dev libbenchmark-dev tmux zip unzip
          libpng-dev zlib1g-dev libx86emu-dev nasm console-data dpkg-dev file man-db clang-format-14 "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
# What a fresh minimal Debian needs: the package lists first, no questions (console-data
# asks for a keymap), no recommended extras.
apt_install="apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  echo "Installing the packages the build needs (apt-get, a minute or two): ${missing[*]}"
  echo "  Reading the package lists ..."
  log=$(mktemp)
  trap 'rm -f "$log"' EXIT
  apt-get update -qq >"$log" 2>&1 || { cat "$log" >&2; exit 1; }
  # apt's "Setting up PACKAGE (VERSION) ..." lines as one line that counts them; the rest
  # of its output (debconf's notices on standard error too) only when it fails.
  count=0
  if ! DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" 2>&1 |
    tee -a "$log" | while IFS= read -r line; do
      [[ $line =~ ^Setting\ up\ ([^ ]+) ]] || continue
      count=$((count + 1))
      if [ -t 1 ]; then printf '\r\033[K  Setting up %s (%d)' "${BASH_REMATCH[1]}" "$count"; fi
    done; then
    if [ -t 1 ]; then printf '\r\033[K'; fi
    echo "apt-get could not install them:" >&2
    tail -n 30 "$log" >&2
    exit 1
  fi
  if [ -t 1 ]; then printf '\r\033[K'; fi
  echo "  Installed."
else
  echo "Missing packages. Install them with:" >&2
  if command -v sudo >/dev/null 2>&1; then
    echo "  sudo sh -c '$apt_install'" >&2
  else
    echo "  su -c '$apt_install'" >&2
  fi
  exit 1
fi
