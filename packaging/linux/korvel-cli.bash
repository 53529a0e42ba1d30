# Bash completion for korvel-cli: its options, the values of --encoding and --min, and file
# names for --settings and --wordlist. Installed as
# share/bash-completion/completions/korvel-cli, where bash-completion loads it on first use;
# it needs nothing but bash itself.

_korvel_cli() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev='' option=''
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}

    # An option's value, after a space or after "=" (which bash splits off as a word of its own
    # unless COMP_WORDBREAKS says otherwise).
    if [[ $cur == = ]]; then
        option=$prev
        cur=''
    elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then
        option=${COMP_WORDS[COMP_CWORD - 2]}
    elif [[ $cur == --*=* ]]; then
        option=${cur%%=*}
        cur=${cur#*=}
    else
        option=$prev
    fi

    case $option in
    -e | --encoding)
        COMPREPLY=($(compgen -W 'utf-8 cp1251' -- "$cur"))
        return
        ;;
    -m | --min)
        COMPREPLY=($(compgen -W 'd= l= u= r= R= o=' -- "$cur"))
        compopt -o nospace
        return
        ;;
    -W | --wordlist)
        compopt -o filenames
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
        return
        ;;
    -s | --settings)
        # The file is optional: an option may follow instead.
        if [[ $cur != -* ]]; then
            compopt -o filenames
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            return
        fi
        ;;
    -L | --length | -c | --count | -w | --words | -o | --other | -x | --exclude | --separator)
        # A number or a text of the user's own.
        COMPREPLY=()
        return
        ;;
    esac
    if [[ $prev == = ]]; then
        COMPREPLY=()
        return
    fi

    local long='--digits --lower --upper --ru-lower --ru-upper --other --exclude --no-similar
        --length --count --settings --encoding --crlf --lf --every-group --min --entropy
        --words --wordlist --separator --help --version'
    local short='-d -l -u -r -R -o -x -B -L -c -s -e -g -m -b -w -W -h'
    if [[ $cur == --* ]]; then
        COMPREPLY=($(compgen -W "$long" -- "$cur"))
    elif [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$short $long" -- "$cur"))
    else
        COMPREPLY=()
    fi
}

complete -F _korvel_cli korvel-cli
