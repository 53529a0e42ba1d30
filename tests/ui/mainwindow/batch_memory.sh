#!/usr/bin/env bash
# A Generate press of 9999 passwords of 1024 characters (about 60 MB once shown) under
# address-space limits (`ulimit -v`, each in a child shell) from far too small to ample, around
# what the window takes before the press. Every run must end without a crash, either with the
# batch shown whole or with the program's message and the old passwords kept, and both outcomes
# must occur. Usage: batch_memory.sh <ui_batch_memory_probe>
set -uo pipefail
probe=$1

base=$("$probe" 1 1 | awk '/^address space before/ {print $(NF-1)}')
[ -n "$base" ] || { echo "the probe did not run"; exit 1; }
echo "the window takes $base kB of address space before the press"
shown=0 refused=0 failed=0
for extra_mb in 8 16 24 32 40 48 56 64 80 96 112 128 160 200 300; do
  limit_kb=$((base + extra_mb * 1024))
  out=$(bash -c "ulimit -v $limit_kb; exec '$probe' 9999 1024" 2>&1)
  status=$?
  line=$(printf '%s\n' "$out" | grep -E '^(shown|refused|passwords)' | tr '\n' ' ')
  printf 'ulimit -v %7s (+%3s MB): exit %3s  %s\n' "$limit_kb" "$extra_mb" "$status" "$line"
  case "$out" in
    *"refused: "*) refused=$((refused + 1)) ;;
    *"shown: "*) shown=$((shown + 1)) ;;
  esac
  [ "$status" -eq 0 ] || failed=$((failed + 1))
done
echo "shown $shown, refused $refused, failed or crashed $failed"
[ "$failed" -eq 0 ] && [ "$shown" -gt 0 ] && [ "$refused" -gt 0 ]
