#!/usr/bin/env bash
# Builds the program and starts it. Without arguments it runs against the
# built-in simulated receiver; pass --serial DEVICE for a real receiver.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --run
BUILD=${BUILD_DIR:-build}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j "$(nproc)"
if [ -x "$BUILD/bin/lumivale" ]; then
  args=("$@"); [ ${#args[@]} -eq 0 ] && args=(--simulate)
  if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: starting under xvfb-run (nothing will be visible)." >&2
    exec xvfb-run -a "$BUILD/bin/lumivale" "${args[@]}"
  fi
  exec "$BUILD/bin/lumivale" "${args[@]}"
fi
# Until the desktop program lands: a short session with the command-line tool.
args=("$@"); [ ${#args[@]} -eq 0 ] && args=(--simulate tune 12345.67 freq set-vfob 9410 vfob swap freq vfob)
exec "$BUILD/bin/lumivale-ctl" "${args[@]}"
