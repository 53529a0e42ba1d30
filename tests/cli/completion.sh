#!/usr/bin/env bash
# The bash completion of korvel-cli, loaded and driven by bash itself: it offers every option
# the program's --help names (and --version), the values of --encoding and --min, and file
# names where a file is expected.
# Usage: completion.sh COMPLETION_SCRIPT KORVEL_CLI
set -u
script=$1
program=$2
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

bash -n "$script" || fail "bash -n finds a syntax error in $script"
# shellcheck source=/dev/null
source "$script"
complete -p korvel-cli >/dev/null 2>&1 || fail "no completion registered for korvel-cli"

# Completes the words given, the last being the one under the cursor; the offers end up one a
# line in $offered. The words are split as bash splits a command line, "=" standing alone.
complete_words() {
    COMP_WORDS=(korvel-cli "$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _korvel_cli 2>/dev/null
    offered=$(printf '%s\n' "${COMPREPLY[@]}")
}

offers() { # WORD...: every word must be offered
    local word
    for word in "$@"; do
        grep -qxF -- "$word" <<<"$offered" || fail "'${COMP_WORDS[*]}' does not offer $word (offered: $(echo $offered))"
    done
}

offers_nothing() {
    [[ -z $offered ]] || fail "'${COMP_WORDS[*]}' offers $(echo $offered), expected nothing"
}

# Every option of the help, long and short.
help=$("$program" --help) || fail "korvel-cli --help failed"
mapfile -t longs < <(grep -oE -- '--[a-z][a-z0-9-]*' <<<"$help" | sort -u)
mapfile -t shorts < <(grep -oE -- '^ +-[a-zA-Z],' <<<"$help" | tr -d ' ,' | sort -u)
((${#longs[@]} >= 20)) || fail "too few long options found in the help: ${longs[*]}"
((${#shorts[@]} >= 15)) || fail "too few short options found in the help: ${shorts[*]}"

complete_words --
offers "${longs[@]}" --version
complete_words -
offers "${shorts[@]}"
complete_words --ru
offers --ru-lower --ru-upper
[[ $(wc -l <<<"$offered") == 2 ]] || fail "--ru offers more than --ru-lower and --ru-upper"

# Values.
complete_words --encoding ''
offers utf-8 cp1251
complete_words -e c
offers cp1251
complete_words --encoding = u
offers utf-8
complete_words -m ''
offers d= l= u= r= R= o=
complete_words --min = R
offers R=
complete_words --length ''
offers_nothing
complete_words -x ''
offers_nothing
complete_words -m d = ''
offers_nothing

# File names, in a folder of their own.
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
touch "$folder/слова.txt" "$folder/words two.txt" "$folder/Korvel.ini"
cd "$folder" || exit 1
complete_words --wordlist ''
offers слова.txt "words two.txt" Korvel.ini
complete_words -W w
offers "words two.txt"
complete_words --settings = K
offers Korvel.ini
complete_words -s K
offers Korvel.ini
complete_words -s --c
offers --count --crlf

if ((failures > 0)); then
    echo "$failures failure(s)" >&2
    exit 1
fi
echo "korvel-cli's completion: all checks passed"
