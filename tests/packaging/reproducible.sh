#!/usr/bin/env bash
# packaging.reproducible: builds Korvel's Debian packages a second time (build-deb.sh), from
# another clone in another folder, minutes after the first build, with another umask, time zone
# and locale, and compares every package with the first build's byte for byte. When one differs,
# diffoscope (if installed) says where.
#
#   reproducible.sh <source tree> <folder of the first build> <folder for the second>
set -euo pipefail

source_tree=${1:?usage: reproducible.sh <source tree> <first build> <second build>}
first=${2:?usage: reproducible.sh <source tree> <first build> <second build>}
second=${3:?usage: reproducible.sh <source tree> <first build> <second build>}
here=$(cd "$(dirname "$0")" && pwd)

shopt -s nullglob
debs=("$first"/*.deb)
if [ ${#debs[@]} -eq 0 ]; then
  echo "skipped: no packages in $first (packaging.deb_build makes them)"
  exit 77
fi

rm -rf "$second"
(umask 0002 && TZ=NZST-12 LANG=C LC_ALL=C "$here/build-deb.sh" "$source_tree" "$second")

status=0
for deb in "${debs[@]}"; do
  other=$second/$(basename "$deb")
  if [ ! -f "$other" ]; then
    echo "FAIL: the second build made no $(basename "$deb")" >&2
    status=1
  elif cmp -s "$deb" "$other"; then
    echo "same bytes: $(sha256sum "$deb" | cut -d' ' -f1)  $(basename "$deb")"
  else
    echo "FAIL: $(basename "$deb") differs between the two builds" >&2
    if command -v diffoscope >/dev/null; then
      diffoscope --text - "$deb" "$other" | head -n 200 >&2 || true
    else
      echo "(diffoscope is not installed: apt-get install diffoscope-minimal names the difference)" >&2
    fi
    status=1
  fi
done
extra=$(comm -13 <(cd "$first" && ls -- *.deb) <(cd "$second" && ls -- *.deb))
[ -z "$extra" ] || { echo "FAIL: only the second build made: $extra" >&2; status=1; }
[ $status -eq 0 ] && echo "passed: ${#debs[@]} packages byte for byte the same from two builds"
exit $status
