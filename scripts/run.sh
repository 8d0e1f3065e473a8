#!/usr/bin/env bash
# Builds the three programs (lumivale, lumivale-ctl, ar7030-sim) and starts
# the desktop program. Without arguments it runs against the built-in
# simulated receiver; pass --serial DEVICE for a real receiver.
# On a machine without a display (no DISPLAY, no WAYLAND_DISPLAY) it starts
# the program through scripts/headless.sh, on a private screen shared over
# VNC on 127.0.0.1 only.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --run
BUILD=${BUILD_DIR:-build}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j "$(nproc)" --target lumivale lumivale-ctl ar7030-sim

args=("$@")
[ ${#args[@]} -eq 0 ] && args=(--simulate)
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$BUILD/bin/lumivale" "${args[@]}"
fi
exec bash scripts/headless.sh "$BUILD/bin/lumivale" "${args[@]}"

