#!/usr/bin/env bash
# Checks the Debian package made from an app build with the distribution's own tools, then
# installs it on this machine, starts the installed program from its desktop entry on a private
# X display, and purges it, leaving no file behind. Needs root (or sudo) for apt-get.
#   tests/package/run.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/lib/package.sh"
source "$root/scripts/lib/session.sh"

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
apt_get() { DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=300 -y -qq "$@"; }

deb=$(realpath "$(make_deb "$1")")
package=$(dpkg-deb -f "$deb" Package)
echo "$(basename "$deb"): $(stat -c %s "$deb") bytes"

# Errors and warnings fail; information tags are shown. A warning that must stay is overridden in
# the package (usr/share/lintian/overrides/quillo) with its reason beside it.
lintian --fail-on error,warning --display-info "$deb"

unpacked=$(mktemp -d)
snapshots=$(mktemp -d)
installed=false
cleanup() {
  stop_session
  if $installed; then apt_get purge "$package" >/dev/null || true; fi
  rm -rf "$unpacked" "$snapshots"
}
trap cleanup EXIT

dpkg-deb -x "$deb" "$unpacked"
desktop-file-validate "$unpacked"/usr/share/applications/*.desktop
# Validates the metainfo file, and that the desktop entry it names as its launchable is there.
appstreamcli validate-tree --no-net "$unpacked"

# Installing and purging change the whole machine: a second run of this test on the same machine
# waits for the first instead of seeing its files.
exec {machine_lock}>"${TMPDIR:-/tmp}/quillo-package-test.lock"
flock "$machine_lock"
if dpkg-query -W "$package" >/dev/null 2>&1; then
  echo "$package is installed on this machine already: purge it first, so this test can see what it leaves behind." >&2
  exit 1
fi
# What a package may touch; the lists before installing and after purging must be the same.
list_files() { find /usr /etc /opt /var/lib/dpkg/info -xdev 2>/dev/null | sort; }
list_files >"$snapshots/before"
installed=true
apt_get install "$deb" >/dev/null
dpkg-query -W "$package"

start_display
(cd "$root" && node --test --test-concurrency=1 --test-timeout=120000 tests/package/installed.test.mjs)

apt_get purge "$package" >/dev/null
installed=false
list_files >"$snapshots/after"
if ! diff "$snapshots/before" "$snapshots/after"; then
  echo "Purging $package left the files above behind (>) or took them away (<)." >&2
  exit 1
fi
echo "Purged $package: no file left behind."
