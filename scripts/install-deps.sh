#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are missing.
# Usage: scripts/install-deps.sh [run|test]   ("test" adds the test peers)
#
# LUMIVERA_POLICY_RC names the service-start policy file (default
# /usr/sbin/policy-rc.d); the commands it runs (dpkg-query, apt-get, sudo, id,
# systemctl) are the ones found on PATH.
set -euo pipefail

fail() { echo "install-deps: $*" >&2; exit 1; }

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libegl-dev libgl1-mesa-dri libegl-mesa0
  libsqlite3-dev libfluidsynth-dev timgm6mb-soundfont libsodium-dev
  libxcb1-dev libxcb-shm0-dev libfreetype-dev fonts-dejavu-core fonts-dejavu-extra fonts-ipafont-gothic
  libgtest-dev libgmock-dev libbenchmark-dev xdg-utils clang-format qt6-translations-l10n
)
case "${1:-run}" in
  run) ;;
  # The test desktops: an X server, a window manager, an X11 tray, a
  # StatusNotifierItem host with its watcher and a session bus (dbus-send asks
  # it); the X tools with which the tray tests click an icon and watch its
  # windows, and with which the window tests send the window manager's close and
  # move requests; the zone data of the users' zone, in which the suite runs too.
  test) packages+=(dovecot-pop3d nkf tzdata xvfb xauth openbox trayer haskell-gtk-sni-tray-utils
          haskell-status-notifier-item-utils dbus-daemon dbus-bin xdotool x11-utils wmctrl) ;;
  *) fail "unknown mode '$1' (use run or test)" ;;
esac

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null) || status=
  if [ "$status" != "install ok installed" ]; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#packages[@]} packages are installed"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || fail "not root and sudo is not available; install these packages as root: ${missing[*]}"
  sudo=(sudo -n)
  # Nothing is asked on standard input: a sudo that wants a password is told first.
  sudo -n true 2>/dev/null \
    || fail "sudo asks for a password here; run 'sudo -v' first, or install these packages as root: ${missing[*]}"
fi

# No service may start while packages are installed: the POP3 test server must
# never run as a system service on a user's machine; the tests start their own.
# A policy file that is already there (container images ship one) is left alone.
policy=${LUMIVERA_POLICY_RC:-/usr/sbin/policy-rc.d}
placed_policy=0
cleanup() {
  if [ "$placed_policy" = 1 ]; then
    "${sudo[@]}" rm -f "$policy" || echo "install-deps: could not remove $policy" >&2
  fi
  return 0
}
# The status of the script is that of its last step, never that of the cleanup.
trap 'status=$?; cleanup; exit $status' EXIT

if [ ! -e "$policy" ]; then
  placed_policy=1
  printf '#!/bin/sh\nexit 101\n' | "${sudo[@]}" tee "$policy" >/dev/null \
    || fail "could not write $policy (service starts could not be suppressed)"
  "${sudo[@]}" chmod 755 "$policy" || fail "could not make $policy executable"
fi

"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q </dev/null \
  || fail "apt-get update failed"
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null \
  || fail "apt-get install failed for: ${missing[*]}"

# Keep the packaged POP3 service off for good where systemd manages services.
for p in "${missing[@]}"; do
  if [ "$p" = dovecot-pop3d ] && command -v systemctl >/dev/null; then
    "${sudo[@]}" systemctl disable --now dovecot.service >/dev/null 2>&1 || true
    "${sudo[@]}" systemctl disable --now dovecot.socket >/dev/null 2>&1 || true
  fi
done
echo "install-deps: installed ${missing[*]}"
