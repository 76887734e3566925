#!/usr/bin/env bash
# package.sh BUILD ID: makes the Debian package with CPack, checks it with
# lintian (no error), installs it with apt-get, plays the installed game
# headless with a fresh save folder, checks its figures and removes it.
# Needs root and apt-get (CI); exits 77 (skipped) without them, and when a
# sanguo-dozer package is already installed here, which it leaves alone.
set -euo pipefail
build=$1 id=$2
if [ "$(id -u)" -ne 0 ] || ! command -v apt-get >/dev/null; then echo "skipped: needs root and apt-get"; exit 77; fi
if dpkg-query -W -f='${Status}' sanguo-dozer 2>/dev/null | grep -q "install ok installed"; then
  echo "skipped: a sanguo-dozer package is installed on this machine"; exit 77
fi
work=$(mktemp -d)
trap 'apt-get remove -y -q sanguo-dozer >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
(cd "$build" && cpack -G DEB -B "$work/cpack" >/dev/null)
deb=$(ls "$work"/cpack/sanguo-dozer_*.deb)
echo "package: $(basename "$deb"), depends: $(dpkg-deb -f "$deb" Depends)"
# Run-time dependencies come from the executable, not from a list.
dpkg-deb -f "$deb" Depends | grep -q 'libsdl2-2.0-0' || { echo "no dependencies computed" >&2; exit 1; }
if command -v lintian >/dev/null; then
  lintian --fail-on error "$deb"
fi

export DEBIAN_FRONTEND=noninteractive
apt-get install -y -q --no-install-recommends -o DPkg::Lock::Timeout=120 "$deb" >/dev/null
desktop-file-validate "/usr/share/applications/$id.desktop"
grep -qx 'Exec=/usr/games/sanguo-dozer' "/usr/share/applications/$id.desktop"
test -s "/usr/share/icons/hicolor/scalable/apps/$id.svg"
/usr/games/sanguo-dozer --version | grep -qx 'sanguo-dozer [0-9.]*'

# The installed game, from another folder, with no --assets: its own resource folders.
mkdir "$work/save"
cd /
stats=$(/usr/games/sanguo-dozer --headless --autoplay --seed 5 --frames 300 --stats --data-dir "$work/save")
echo "stats: $stats"
echo "$stats" | grep -q '"frames":300,' || { echo "the run did not reach its frames" >&2; exit 1; }
echo "$stats" | grep -Eq '"saveWrites":[1-9]' || { echo "nothing was saved" >&2; exit 1; }
test -s "$work/save/prefs.sqlite"

apt-get remove -y -q -o DPkg::Lock::Timeout=120 sanguo-dozer >/dev/null
test ! -e /usr/games/sanguo-dozer
test ! -e /usr/share/sanguo-dozer
echo "installed, played and removed"
