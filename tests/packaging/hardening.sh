#!/usr/bin/env bash
# packaging.hardening: the built programs carry the hardening Debian asks of a packaged program,
# as hardening-check (devscripts) finds it: PIE, the stack protector, FORTIFY's checked calls,
# RELRO with immediate binding, and on x86-64 the control-flow marks.
#
#   hardening.sh <compiler> <fortify ON|OFF> <folder of the build's objects> <program>...
#
# FORTIFY is OFF in the builds without optimisation or with the sanitizers, which go without it.
# Where it is ON, hardening-check can only show it in a program that calls a checked function: one
# whose every libc call writes to a buffer of a size known only at run time (the window, whose
# text goes through Qt) shows "only unprotected functions found". The definition is the whole
# build's, so it is enough that one program shows it; the others are checked for the rest.
# A program is marked for control-flow enforcement only when every object linked into it is,
# start files included; Debian 12's C library start files (Scrt1.o) are not, so no program linked
# there is marked. Then every object of the build is checked for the marks instead, which shows
# that -fcf-protection reached all of the project's own code.
set -euo pipefail

usage='usage: hardening.sh <compiler> <fortify ON|OFF> <objects folder> <program>...'
compiler=${1:?$usage}
fortify=${2:?$usage}
objects=${3:?$usage}
shift 3

options=(--nofortify)

marked() { readelf -n "$1" 2>/dev/null | grep -q 'x86 feature: IBT, SHSTK'; }

# The objects of the build as it stands: a Ninja build names them (objects of files renamed or
# removed since stay on the disk but are no part of the programs); elsewhere every object there.
objects_built() {
  local root=$objects
  while [ ! -f "$root/build.ninja" ] && [ "$root" != / ]; do root=$(dirname "$root"); done
  if [ -f "$root/build.ninja" ] && command -v ninja >/dev/null; then
    local inside=${objects#"$root"}
    inside=${inside#/}
    ninja -C "$root" -t targets all | sed -n 's/^\(.*\.o\): .*/\1/p' |
      while IFS= read -r object; do
        case $object in "$inside"/*) ;; *) [ -z "$inside" ] || continue ;; esac
        [ -f "$root/$object" ] && printf '%s\0' "$root/$object"
      done
  else
    find "$objects" -name '*.o' -print0
  fi
}

if [ "$(uname -m)" != x86_64 ]; then
  options+=(--nocfprotection)
else
  start_files=$("$compiler" -print-file-name=Scrt1.o)
  if ! marked "$start_files"; then
    echo "$start_files carries no control-flow marks: the build's objects are checked instead"
    options+=(--nocfprotection)
    checked=0
    unmarked=0
    while IFS= read -r -d '' object; do
      checked=$((checked + 1))
      if ! marked "$object"; then
        echo "no control-flow marks (IBT, SHSTK): $object" >&2
        unmarked=$((unmarked + 1))
      fi
    done < <(objects_built)
    echo "$checked objects checked, $unmarked without the marks"
    [ "$checked" -gt 0 ] && [ "$unmarked" -eq 0 ] || exit 1
  fi
fi

hardening-check "${options[@]}" "$@"

if [ "$fortify" = ON ]; then
  for program in "$@"; do
    report=$(hardening-check "$program" || true)
    if grep -q 'Fortify Source functions: yes' <<<"$report"; then
      echo "FORTIFY's checked calls found in $program"
      exit 0
    fi
  done
  echo "FORTIFY is on, but no program holds a checked call" >&2
  exit 1
fi
