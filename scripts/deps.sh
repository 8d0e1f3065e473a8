#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
# As root it runs apt-get; otherwise it names the packages to install.
set -euo pipefail

PACKAGES=(build-essential cmake ninja-build pkg-config
          qt6-base-dev qt6-serialport-dev libgl-dev
          libgtest-dev libgmock-dev
          libshp-dev libhamlib-utils
          clang libclang-rt-dev
          man-db groff-base bsdextrautils      # the checks of the manual pages,
          desktop-file-utils appstream         # the desktop entry and the AppStream entry,
          xvfb xauth x11vnc iproute2           # the start without a display,
          openssl xxd                          # and its tests' VNC password check
          qt6-multimedia-dev libsndfile1-dev libopus-dev   # the sound input, recordings,
          libshout3-dev libopusenc-dev                     # the listeners' Opus stream,
          qt6-httpserver-dev qt6-websockets-dev            # the web page's server,
          pulseaudio pulseaudio-utils sox                  # the audio tests' private sound server,
          icecast2 ffmpeg                                  # the Icecast test and its reader,
          chromium chromium-driver python3-selenium        # the web page's browser tests,
          at-spi2-core python3-pyatspi dbus-x11)           # and the accessibility bus tests
# --run (from run.sh) needs the same: xvfb, xauth and x11vnc give a machine
# without a display its private screen.

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "These Debian packages are missing: ${missing[*]}" >&2
  echo "Install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
