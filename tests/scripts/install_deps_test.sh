#!/usr/bin/env bash
# Runs scripts/install-deps.sh against stand-in dpkg-query, apt-get, sudo, id and
# systemctl commands, one case per row of the table below.
# Usage: install_deps_test.sh <path of install-deps.sh>
set -uo pipefail

script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The stand-ins. Each appends what it was asked to $STUB_LOG.
stubs=$work/stubs
mkdir -p "$stubs"
cat >"$stubs/dpkg-query" <<'EOF'
#!/bin/bash
pkg=${!#}
for m in $STUB_MISSING; do
  if [ "$m" = "$pkg" ]; then echo "dpkg-query: no packages found matching $pkg" >&2; exit 1; fi
done
printf 'install ok installed'
EOF
cat >"$stubs/apt-get" <<'EOF'
#!/bin/bash
sub=
for a in "$@"; do case $a in update|install) sub=$a ;; esac; done
# Services must be held off while packages are unpacked.
if [ -x "$LUMIVERA_POLICY_RC" ]; then "$LUMIVERA_POLICY_RC"; pol=$?; else pol=none; fi
echo "apt-get uid=$(id -u) frontend=${DEBIAN_FRONTEND:-} policy=$pol $*" >>"$STUB_LOG"
[ "$sub" = "${STUB_APT_FAIL:-}" ] && { echo "E: stand-in failure" >&2; exit 100; }
exit 0
EOF
cat >"$stubs/sudo" <<'EOF'
#!/bin/bash
echo "sudo $*" >>"$STUB_LOG"
if [ -n "${STUB_SUDO_PASSWORD:-}" ] && [ "$1" = -n ]; then echo "sudo: a password is required" >&2; exit 1; fi
[ "$1" = -n ] && shift
STUB_UID=0 exec "$@"
EOF
cat >"$stubs/id" <<'EOF'
#!/bin/bash
[ "$1" = -u ] && { echo "${STUB_UID:-0}"; exit 0; }
exec /usr/bin/id "$@"
EOF
cat >"$stubs/systemctl" <<'EOF'
#!/bin/bash
echo "systemctl $*" >>"$STUB_LOG"
EOF
chmod 755 "$stubs"/*
# Only the tools the script needs besides the stand-ins, so a sudo or systemctl of
# this machine is never reached.
tools=$work/tools
mkdir -p "$tools"
for t in env tee chmod rm cat mktemp true; do ln -s "$(type -P "$t")" "$tools/$t"; done

pass=0
failed=0
check() {  # <case> <description> <condition...>
  local name=$1 what=$2
  shift 2
  if "$@"; then return 0; fi
  echo "FAIL [$name]: $what" >&2
  echo "  stdout: $(cat "$work/out")" >&2
  echo "  stderr: $(cat "$work/err")" >&2
  echo "  log:    $(cat "$work/log" 2>/dev/null)" >&2
  bad=1
}
has() { grep -qF -- "$2" "$1"; }
lacks() { ! grep -qF -- "$2" "$1"; }

# name | mode | policy before | missing packages | uid | sudo | apt failure | status
cases=(
  "nothing-missing|test|absent||1000|no||0"
  "missing-policy-present|run|present|cmake fonts-dejavu-extra|0|no||0"
  "qt-translations-for-the-programs|run|present|qt6-translations-l10n|0|no||0"
  "missing-policy-absent|test|absent|fonts-dejavu-extra dovecot-pop3d|0|no||0"
  "missing-with-sudo|test|absent|nkf xvfb|1000|yes||0"
  "test-desktop-missing|test|absent|xvfb openbox trayer haskell-gtk-sni-tray-utils dbus-daemon dbus-bin|0|no||0"
  "missing-without-sudo|run|absent|libsodium-dev|1000|no||1"
  "sudo-wants-a-password|run|absent|libsodium-dev|1000|password||1"
  "update-fails|run|absent|cmake|0|no|update|1"
  "install-fails|run|present|cmake g++|1000|yes|install|1"
)

run_case() {
  local name mode policy_before missing uid with_sudo apt_fail want policy path rc s
  IFS='|' read -r name mode policy_before missing uid with_sudo apt_fail want <<<"$1"
  policy=$work/policy-rc.d
  rm -f "$policy" "$work/log"
  if [ "$policy_before" = present ]; then printf '#!/bin/sh\nexit 101\n' >"$policy"; chmod 755 "$policy"; fi
  path=$stubs
  if [ "$with_sudo" = no ]; then
    path=$work/nosudo
    rm -rf "$path"; mkdir -p "$path"
    for s in "$stubs"/*; do [ "$(basename "$s")" = sudo ] || ln -s "$s" "$path/"; done
  fi
  env -i PATH="$path:$tools" LUMIVERA_POLICY_RC="$policy" STUB_LOG="$work/log" \
    STUB_MISSING="$missing" STUB_UID="$uid" STUB_APT_FAIL="$apt_fail" \
    STUB_SUDO_PASSWORD="$([ "$with_sudo" = password ] && echo 1)" \
    /bin/bash "$script" "$mode" >"$work/out" 2>"$work/err" </dev/null
  rc=$?
  touch "$work/log"

  if [ "$want" = 0 ]; then
    check "$name" "exit status 0 (got $rc)" [ "$rc" = 0 ]
  else
    check "$name" "a non-zero exit status" [ "$rc" != 0 ]
    check "$name" "a message on standard error" [ -s "$work/err" ]
  fi
  # A policy file that was there stays; one the script placed is gone again.
  if [ "$policy_before" = present ]; then
    check "$name" "the existing policy file is kept" has "$policy" "exit 101"
  else
    check "$name" "no policy file is left behind" [ ! -e "$policy" ]
  fi

  if [ -z "$missing" ]; then
    check "$name" "apt-get is not run" lacks "$work/log" "apt-get"
    check "$name" "says that everything is installed" has "$work/out" "are installed"
    return
  fi
  check "$name" "names what it installs" has "$work/out" "installing $missing"
  if [ "$with_sudo" = password ]; then
    check "$name" "says that sudo wants a password and what to install" has "$work/err" "sudo asks for a password"
    check "$name" "names the missing packages" has "$work/err" "$missing"
    check "$name" "apt-get is not run" lacks "$work/log" "apt-get"
    return
  fi
  if [ "$uid" != 0 ] && [ "$with_sudo" = no ]; then
    check "$name" "says that sudo is missing and what to install" has "$work/err" "sudo is not available"
    check "$name" "names the missing packages" has "$work/err" "$missing"
    check "$name" "apt-get is not run" lacks "$work/log" "apt-get"
    return
  fi
  check "$name" "apt-get update runs as root, non-interactive, with services held off" \
    has "$work/log" "apt-get uid=0 frontend=noninteractive policy=101 update"
  if [ "$uid" != 0 ]; then
    check "$name" "goes through sudo without asking" has "$work/log" "sudo -n env DEBIAN_FRONTEND=noninteractive apt-get update"
  fi
  case $apt_fail in
    update)
      check "$name" "says that apt-get update failed" has "$work/err" "apt-get update failed"
      check "$name" "installs nothing after a failed update" lacks "$work/log" " install " ;;
    install)
      check "$name" "says that the install failed and for what" has "$work/err" "apt-get install failed for: $missing" ;;
    *)
      check "$name" "installs exactly the missing packages, with services held off" \
        has "$work/log" "apt-get uid=0 frontend=noninteractive policy=101 install -y -q --no-install-recommends $missing"
      check "$name" "reports the install" has "$work/out" "installed $missing"
      if [[ " $missing " == *" dovecot-pop3d "* ]]; then
        check "$name" "keeps the packaged POP3 service off" has "$work/log" "systemctl disable --now dovecot.service"
      else
        check "$name" "leaves services alone" lacks "$work/log" "systemctl"
      fi ;;
  esac
}

for row in "${cases[@]}"; do
  bad=0
  run_case "$row"
  if [ "$bad" = 0 ]; then pass=$((pass + 1)); else failed=$((failed + 1)); fi
done
echo "$pass passed, $failed failed"
[ "$failed" = 0 ]
