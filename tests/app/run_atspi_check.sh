#!/bin/bash
# Runs atspi_check.py against the desktop program on a private X server
# with its own D-Bus session (and so its own accessibility bus and
# registry), in a fresh home folder. Usage: run_atspi_check.sh BIN_DIR
set -euo pipefail
bin_dir=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
for tool in /usr/bin/python3 xvfb-run dbus-run-session /usr/libexec/at-spi-bus-launcher; do
  command -v "$tool" >/dev/null || { echo "run_atspi_check: $tool is missing (scripts/deps.sh installs it)"; exit 1; }
done
/usr/bin/python3 -c 'import pyatspi' || { echo "run_atspi_check: python3-pyatspi is missing"; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/home" "$tmp/work" "$tmp/run"
chmod 700 "$tmp/run"
export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/home/.config XDG_DATA_HOME=$tmp/home/.local/share \
  XDG_CACHE_HOME=$tmp/home/.cache XDG_RUNTIME_DIR=$tmp/run
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
# The D-Bus session inside the X server, so the accessibility bus that it
# starts knows the display.
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
  dbus-run-session -- /usr/bin/python3 "${ATSPI_SCRIPT:-$here/atspi_check.py}" "$bin_dir/lumivale" "$tmp/work"
