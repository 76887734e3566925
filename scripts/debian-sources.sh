#!/usr/bin/env bash
# Fetches and unpacks Debian's source packages PKG... into OUT/src, through a
# private apt folder (OUT/apt) with a deb-src entry for this machine's Debian
# suite, so the machine's own apt lists are left alone. Needs dpkg-dev (which
# unpacks them) and the network.
set -euo pipefail
out=$(mkdir -p "$1" && cd "$1" && pwd)
shift
. /etc/os-release
suite=${VERSION_CODENAME:?cannot tell the Debian suite from /etc/os-release}
apt_dir="$out/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial" "$out/src"
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian $suite main" \
  >"$apt_dir/sources.list"
apt_opts=(-q -o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=/dev/null"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache::Archives=$apt_dir/archives"
          -o "APT::Sandbox::User=root")
echo "Fetching the sources of $* (Debian $suite)" >&2
apt-get "${apt_opts[@]}" update >/dev/null
(cd "$out/src" && apt-get "${apt_opts[@]}" source "$@" >/dev/null 2>&1) || {
  echo "debian-sources.sh: apt-get source $* failed" >&2
  exit 1
}
