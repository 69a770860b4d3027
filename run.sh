#!/usr/bin/env bash
# Installs what is missing, builds, and starts the calendar.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh run
scripts/build.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  cat >&2 <<'MSG'
There is no display here (neither DISPLAY nor WAYLAND_DISPLAY is set), so the
calendar window cannot be shown. The program is built in build/bin/. To start it:
  - on a desktop session:           build/bin/Lumivera2001
  - in a virtual X display:         xvfb-run -a build/bin/Lumivera2001
  - without any display (no window): QT_QPA_PLATFORM=offscreen build/bin/Lumivera2001
MSG
  exit 1
fi
exec build/bin/Lumivera2001 "$@"
