#!/usr/bin/env bash
# Checks of the desktop entry, the AppStream entry and the installed
# layout, run by CTest.
#   dist_files_test.sh desktop DESKTOP_FILE
#     desktop-file-validate has nothing to say: no error, warning or hint
#   dist_files_test.sh metainfo METAINFO_FILE VERSION
#     appstreamcli validate --pedantic has nothing to say (with --no-net:
#     the web addresses are not fetched), and the newest release named is
#     VERSION, the program's own
#   dist_files_test.sh install BUILD_DIR
#     cmake --install --strip into a scratch prefix lays out what a
#     distribution packages, with stripped programs and no empty folder;
#     the installed tree passes appstreamcli validate-tree --pedantic when
#     appstreamcli is installed
# Exits 77 (skipped) when the tool a check needs is not installed.
set -uo pipefail

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# The validators keep caches; none of them in anyone's home.
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/config XDG_CACHE_HOME=$scratch/home/cache
mkdir -p "$HOME"

need() { command -v "$1" >/dev/null || { echo "$1 is not installed"; exit 77; }; }
failed=0
fail() { echo "$*"; failed=1; }

# appstreamcli's messages are lines "E: ", "W: ", "I: " or "P: ".
appstream_says() { grep -E '^[EWIP]: ' <<<"$1"; }

mode=${1:-}
shift
case "$mode" in
  desktop)
    need desktop-file-validate
    said=$(desktop-file-validate "$1" 2>&1) || fail "desktop-file-validate failed"
    [ -z "$said" ] || fail "$said"
    ;;
  metainfo)
    need appstreamcli
    file=$1 version=$2
    said=$(appstreamcli validate --pedantic --no-net --no-color "$file" 2>&1) || fail "appstreamcli validate failed"
    if appstream_says "$said" >/dev/null; then fail "$said"; fi
    newest=$(grep -oE '<release [^>]*version="[^"]+"' "$file" | head -1 | sed -E 's/.*version="([^"]+)"/\1/')
    [ "$newest" = "$version" ] || fail "the newest release in $file is \"$newest\", the program is $version"
    ;;
  install)
    need cmake
    build=$1 prefix=$scratch/prefix
    cmake --install "$build" --prefix "$prefix" --strip >"$scratch/install.log" 2>&1 ||
      { cat "$scratch/install.log"; fail "cmake --install failed"; }
    for f in bin/lumivale bin/lumivale-ctl bin/ar7030-sim \
             share/man/man1/lumivale.1 share/man/man1/lumivale-ctl.1 share/man/man1/ar7030-sim.1 \
             share/applications/lumivale.desktop share/metainfo/org.lumivale.lumivale.metainfo.xml \
             share/icons/hicolor/scalable/apps/lumivale.svg \
             share/doc/lumivale/manual-en.html share/doc/lumivale/manual-nl.html \
             share/doc/lumivale/other-programs.html share/doc/lumivale/other-programs-nl.html \
             share/doc/lumivale/LICENSE \
             share/lumivale/sample/BDXC share/lumivale/sample/OWN share/lumivale/sample/LOG \
             share/lumivale/sample/ZU2DA share/lumivale/sample/MEM share/lumivale/sample/SAN \
             share/lumivale/sample/PAN; do
      [ -e "$prefix/$f" ] || fail "not installed: $f"
    done
    for p in lumivale lumivale-ctl ar7030-sim; do
      [ -x "$prefix/bin/$p" ] || continue
      if command -v readelf >/dev/null && readelf -S -W "$prefix/bin/$p" | grep -qE '\.(debug_info|symtab)\b'; then
        fail "bin/$p is not stripped"
      fi
    done
    empty=$(cd "$prefix" && find . -type d -empty)
    [ -z "$empty" ] || fail "empty folders installed: $empty"
    # Nothing from the tests or the benchmarks goes with the programs.
    extra=$(cd "$prefix/bin" && ls | grep -vxE 'lumivale|lumivale-ctl|ar7030-sim')
    [ -z "$extra" ] || fail "more in bin/ than the three programs: $extra"
    if command -v appstreamcli >/dev/null; then
      said=$(appstreamcli validate-tree --pedantic --no-net --no-color "$prefix" 2>&1) ||
        fail "appstreamcli validate-tree failed"
      if appstream_says "$said" >/dev/null; then fail "$said"; fi
    fi
    ;;
  *)
    echo "usage: $0 desktop FILE | metainfo FILE VERSION | install BUILD_DIR" >&2; exit 2 ;;
esac
[ $failed -eq 0 ] && echo "ok"
exit $failed
