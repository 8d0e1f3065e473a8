#!/usr/bin/env bash
# Runs the test suite with a sentinel home that looks like a listener's
# (a KORVANV2 data folder with settings, lists and a log book) and fails when
# the run changed anything in it: a file added, removed or changed in size,
# mode, time or content. The tests give themselves a home of their own; this
# is the check that they do.
#   home_sentinel.sh BUILD_DIR [ctest arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:?build folder}
shift
sentinel=$(mktemp -d "${TMPDIR:-/tmp}/lumivale-sentinel-XXXXXX")
trap 'chmod -R u+w "$sentinel"; rm -rf "$sentinel"' EXIT

mkdir -p "$sentinel/KORVANV2" "$sentinel/.config" "$sentinel/.local/share" "$sentinel/.cache"
cp -r data/sample/. "$sentinel/KORVANV2/"
printf '%s\r\n' "$sentinel/KORVANV2/" "/dev/ttyS0" "sentinel settings" > "$sentinel/KORVANV2/KORVANV2.INI"
printf 'sentinel\n' > "$sentinel/.config/sentinel.txt"

manifest() {
  (cd "$sentinel" && find . -printf '%p %y %s %m %T@\n' | LC_ALL=C sort &&
     find . -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum)
}
before=$(manifest)

HOME="$sentinel" XDG_CONFIG_HOME="$sentinel/.config" XDG_DATA_HOME="$sentinel/.local/share" \
  XDG_CACHE_HOME="$sentinel/.cache" QT_QPA_PLATFORM=offscreen \
  ctest --test-dir "$BUILD" --output-on-failure "$@"

after=$(manifest)
if [ "$before" != "$after" ]; then
  echo "The test suite changed the home folder it was started with:" >&2
  diff <(echo "$before") <(echo "$after") >&2 || true
  exit 1
fi
echo "The sentinel home is unchanged."
