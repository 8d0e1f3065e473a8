#!/usr/bin/env bash
# Checks of the manual pages, run by CTest.
#   man_pages_test.sh render PAGE...
#     each page renders with man and with groff without a single warning
#   man_pages_test.sh covers PAGE PROGRAM
#     every option that PROGRAM --help lists, and every command under its
#     "Commands:" heading, has an entry of its own in PAGE: it is named in
#     the term of a .TP or .TQ paragraph
# Exits 77 (skipped) when man, groff or col is not installed.
set -uo pipefail

for tool in man groff col; do command -v $tool >/dev/null || { echo "$tool is not installed"; exit 77; }; done
# man and groff read no one's home here.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME=$scratch XDG_CONFIG_HOME=$scratch/config XDG_CACHE_HOME=$scratch/cache

render() {  # the page as plain text, one paragraph a line, no hyphenation
  LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=2000 man -E UTF-8 -l -Tutf8 "$1" 2>/dev/null | col -b
}

mode=${1:-}
shift
failed=0
case "$mode" in
  render)
    for page in "$@"; do
      warnings=$( { LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 "$page" >/dev/null; } 2>&1 )
      warnings+=$(groff -man -ww -z "$page" 2>&1)
      if [ -n "$warnings" ]; then
        echo "$page: warnings:"; echo "$warnings"; failed=1
      fi
      text=$(render "$page")
      for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" FILES EXAMPLES "SEE ALSO"; do
        grep -qx "$section" <<<"$text" || { echo "$page: no section $section"; failed=1; }
      done
    done
    ;;
  covers)
    page=$1 program=$2
    help=$("$program" --help) || { echo "$program --help failed"; exit 1; }
    # The terms of the page's tagged paragraphs (the line after .TP or .TQ),
    # with \- as - and the font changes dropped.
    terms=$(awk 'term {print; term=0} /^\.T[PQ]/ {term=1}' "$page" | sed -e 's/\\-/-/g' -e 's/\\f[A-Z]//g')
    # Options: every --word of the help text.
    names=$(grep -oE -- '--[a-z][a-z0-9-]*' <<<"$help" | sort -u)
    # Commands: the first word of each line indented by two spaces after
    # a "Commands:" heading.
    names+=$'\n'$(awk '/^Commands:/ {on=1; next} on && /^  [a-z]/ {print $1} on && /^[^ ]/ {on=0}' <<<"$help")
    for name in $names; do
      grep -qE -- "(^|[^a-z0-9-])$name([^a-z0-9-]|\$)" <<<"$terms" ||
        { echo "$page has no entry for $name (from $program --help)"; failed=1; }
    done
    ;;
  *)
    echo "usage: $0 render PAGE... | covers PAGE PROGRAM" >&2; exit 2 ;;
esac
[ $failed -eq 0 ] && echo "ok"
exit $failed
