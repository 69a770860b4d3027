#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are missing.
# Usage: scripts/install-deps.sh [run|test]   ("test" adds the test peers)
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libegl-dev libgl1-mesa-dri libegl-mesa0
  libsqlite3-dev libfluidsynth-dev timgm6mb-soundfont libsodium-dev
  libfreetype-dev fonts-dejavu-core fonts-ipafont-gothic
  libgtest-dev libgmock-dev libbenchmark-dev
)
if [ "${1:-run}" = test ]; then
  packages+=(dovecot-pop3d nkf xvfb xauth)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "These packages are missing and sudo is not available: ${missing[*]}" >&2; exit 1; }
  sudo=(sudo -n)
fi

# No service may start while packages are installed: the POP3 test server must
# never run as a system service on a user's machine; the tests start their own.
policy=/usr/sbin/policy-rc.d
placed_policy=0
if [ ! -e "$policy" ]; then
  printf '#!/bin/sh\nexit 101\n' | "${sudo[@]}" tee "$policy" >/dev/null
  "${sudo[@]}" chmod 755 "$policy"
  placed_policy=1
fi
cleanup() { [ "$placed_policy" = 1 ] && "${sudo[@]}" rm -f "$policy"; }
trap cleanup EXIT

export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q </dev/null
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null

# Keep the packaged POP3 service off for good where systemd manages services.
if printf '%s\n' "${missing[@]}" | grep -q '^dovecot' && command -v systemctl >/dev/null; then
  "${sudo[@]}" systemctl disable --now dovecot.service >/dev/null 2>&1 || true
  "${sudo[@]}" systemctl disable --now dovecot.socket >/dev/null 2>&1 || true
fi
