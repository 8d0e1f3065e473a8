#!/usr/bin/env bash
# Every link between the HTML manuals leads somewhere, run by CTest:
#   docs_links_test.sh DOCS_DIR
# A link to a page ("other-programs-nl.html") names a page of DOCS_DIR, a
# link to a place ("#setup", "page.html#setup") an id of that page. Links
# to the web (http:, https:, mailto:) are not followed.
set -uo pipefail

docs=${1:?usage: $0 DOCS_DIR}
failed=0
checked=0
shopt -s nullglob
pages=("$docs"/*.html)
[ ${#pages[@]} -gt 0 ] || { echo "no HTML page in $docs"; exit 1; }

for page in "${pages[@]}"; do
  name=$(basename "$page")
  while IFS= read -r href; do
    case "$href" in http:* | https:* | mailto:*) continue ;; esac
    checked=$((checked + 1))
    file=${href%%#*} place=
    [[ "$href" == *'#'* ]] && place=${href#*#}
    target=$page
    if [ -n "$file" ]; then
      target=$docs/$file
      [ -f "$target" ] || { echo "$name: link to $href: no page $file in $docs"; failed=1; continue; }
    fi
    if [ -n "$place" ] && ! grep -q "id=\"$place\"" "$target"; then
      echo "$name: link to $href: no id=\"$place\" in $(basename "$target")"
      failed=1
    fi
  done < <(grep -o 'href="[^"]*"' "$page" | sed -E 's/^href="(.*)"$/\1/')
done
[ $checked -gt 0 ] || { echo "no link found in $docs"; exit 1; }
[ $failed -eq 0 ] && echo "ok: $checked links"
exit $failed
