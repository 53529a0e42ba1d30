#!/usr/bin/env bash
# Korvel(1), as groff renders it, without warnings and saying what the program does with its
# command line, which is nothing: the synopsis names no arguments, and the options section says
# that they are ignored, Qt's own options among them (tests/e2e/windows.sh starts the program with
# such options and sees none of them obeyed).
set -euo pipefail
page=${1:?usage: manpage-command-line.sh <configured Korvel.1>}
fail() { echo "FAIL: $*" >&2; exit 1; }

warnings=$(mktemp)
trap 'rm -f "$warnings"' EXIT
text=$(groff -k -ww -man -Tutf8 -P-cbou "$page" 2>"$warnings")
[ ! -s "$warnings" ] || fail "groff: $(cat "$warnings")"

# A section's text: the lines after its heading, up to the next heading.
section() { awk -v name="$1" '$0 == name { on = 1; next } /^[A-Z]/ { on = 0 } on' <<<"$text"; }
synopsis=$(section SYNOPSIS | tr -s ' \n' ' ' | sed 's/^ //; s/ $//')
[ "$synopsis" = Korvel ] || fail "the synopsis offers arguments the program does not read: '$synopsis'"
options=$(section OPTIONS | tr -s ' \n' ' ')
grep -q 'ignored' <<<"$options" || fail "the options section does not say they are ignored: $options"
grep -Eqi 'accept|see the Qt' <<<"$options" && fail "the options section offers options: $options"
echo "Korvel(1): synopsis '$synopsis'; options:$options"
