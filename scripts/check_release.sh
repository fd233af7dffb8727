#!/usr/bin/env bash
# The release as a user gets it: builds Release without tests into $1 (default
# build-release), makes the Debian package and lists it, installs into a temporary
# prefix, removes the build folder, and runs the installed zbupdate headless from another
# folder through a whole diskette installation; then the same with the package's files,
# whose dependencies must be met on this system.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-release}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

rm -rf "$build"
cmake --preset release -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)"
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(echo "$build"/zbupdate_*.deb)
mv "$deb" "$work"/
deb=$work/$(basename "$deb")
dpkg-deb --field "$deb" Package Version Architecture Depends
dpkg-deb --field "$deb" Depends | grep -q 'libx86emu3' ||
  { echo "the package does not depend on libx86emu3, the processor's core" >&2; exit 1; }
dpkg-deb --contents "$deb" | tee "$work/contents.txt"
grep -q 'usr/share/man/man1/zbupdate.1.gz$' "$work/contents.txt" ||
  { echo "the package's manual pages are not compressed" >&2; exit 1; }
cmake --install "$build" --prefix "$work/prefix" >/dev/null
rm -rf "$build"

# Installs ZEB from the demo machine's package diskette with the zbupdate $1, in a new
# folder $2, and checks what the installation left on drive C:.
install_zeb() {
  mkdir -p "$2"
  (cd "$2" && "$1" --root pc --keys '{Enter}{KPEnter}{KPEnter}{Enter}' --screen end.txt)
  for f in ZEB.BAT ZEBP.BAT ZEB/ZB.EXE ZEB/ZBABR.NAM; do
    [ -f "$2/pc/c/$f" ] || { echo "$1: $2/pc/c/$f missing after the installation" >&2; exit 1; }
  done
  echo "$1: ZEB installed in $2/pc/c/ZEB"
}

"$work/prefix/bin/zbupdate" --version
install_zeb "$work/prefix/bin/zbupdate" "$work/elsewhere"
for page in zbupdate zbdos zblogo zbpmdemo zbupdate-machine; do
  MANPATH=$work/prefix/share/man man "$page" >/dev/null
done
echo "man finds the installed manual pages"

# Debian's own check of the package: no errors, no warnings.
bash scripts/deps.sh lintian
lintian --fail-on error,warning "$deb"
echo "$(basename "$deb"): lintian finds no errors or warnings"
dpkg --dry-run --install "$deb" >/dev/null
echo "$(basename "$deb"): its dependencies are met"
dpkg-deb --extract "$deb" "$work/deb"
install_zeb "$work/deb/usr/bin/zbupdate" "$work/from-package"

# With ZB_INSTALL_PACKAGE=1 (CI, as root on a machine of its own): the package installed
# with dpkg, run by an ordinary user from their home, who gets their own machine below
# ~/.local/share, and removed again, which leaves that machine.
if [ "${ZB_INSTALL_PACKAGE:-}" = 1 ] && [ "$(id -u)" -eq 0 ] && ! dpkg-query -W zbupdate >/dev/null 2>&1; then
  user=${ZB_TEST_USER:-zbtest}
  id "$user" >/dev/null 2>&1 || useradd --create-home --shell /bin/bash "$user"
  home=$(getent passwd "$user" | cut -d: -f6)
  dpkg -i "$deb" >/dev/null
  trap 'dpkg -r zbupdate >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
  (cd "$home" && runuser -u "$user" -- env -u XDG_DATA_HOME HOME="$home" zbdos -c VER >/dev/null 2>&1)
  machine=$home/.local/share/zbupdate/zeb-pc/machine.toml
  [ -f "$machine" ] || { echo "the installed zbdos laid out no machine in $machine" >&2; exit 1; }
  for program in zbupdate zbdos zblogo zbpmdemo; do
    man -w "$program" >/dev/null || { echo "no manual page for the installed $program" >&2; exit 1; }
  done
  dpkg -r zbupdate >/dev/null
  [ ! -e /usr/bin/zbupdate ] && [ -f "$machine" ] ||
    { echo "removing the package did not leave the user's machine alone" >&2; exit 1; }
  echo "$(basename "$deb"): installed with dpkg, run by $user (machine in ~/.local/share/zbupdate), removed"
fi
