#!/usr/bin/env bash
# build-deb.sh <source tree> <folder>: builds Korvel's Debian packages as Debian's tools build
# them, from a clone in <folder>/korvel of the source tree's tracked files (committed or not:
# `git stash create` takes the uncommitted changes; a new file must be git-added), with
# `dpkg-buildpackage -us -uc -b`. The packages, the .buildinfo and the .changes land in <folder>,
# the build's log in <folder>/build.log. Needs the build dependencies (debian/control) installed:
# `apt-get build-dep ./` or scripts/deps.sh test.
set -euo pipefail

source_tree=${1:?usage: build-deb.sh <source tree> <folder>}
out=${2:?usage: build-deb.sh <source tree> <folder>}
git=(git -c safe.directory='*' -c advice.detachedHead=false)

rev=$("${git[@]}" -C "$source_tree" stash create 2>/dev/null || true)
[ -n "$rev" ] || rev=$("${git[@]}" -C "$source_tree" rev-parse HEAD)
mkdir -p "$out"
out=$(cd "$out" && pwd)
clone=$out/korvel
rm -rf "$clone"
"${git[@]}" init -q "$clone"
"${git[@]}" -C "$source_tree" push -q "$clone" "$rev:refs/heads/package"
"${git[@]}" -C "$clone" checkout -q package

cd "$clone"
dpkg-checkbuilddeps || {
  echo "build-deb.sh: the build dependencies above are missing (apt-get build-dep ./)" >&2
  exit 1
}
if ! dpkg-buildpackage -us -uc -b -J"$(nproc)" >"$out/build.log" 2>&1; then
  tail -n 30 "$out/build.log" >&2
  echo "build-deb.sh: dpkg-buildpackage failed (whole log: $out/build.log)" >&2
  exit 1
fi
