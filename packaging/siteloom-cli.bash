# bash completion for siteloom-cli
#
# The commands and their options are read from the program's own help texts
# ("siteloom-cli --help", "siteloom-cli COMMAND --help"), so the completion
# always matches the installed program. Help needs no program directory:
# completing never writes anything.

_siteloom_cli_commands() {
    "$1" --help 2>/dev/null | awk '/^Commands:/ { listing = 1; next }
        listing && /^  [a-z]/ { print $1 }'
}

_siteloom_cli_options() {
    "$1" "$2" --help 2>/dev/null | grep -o -- '--[a-z][a-z-]*' | sort -u
}

_siteloom_cli() {
    local program=${COMP_WORDS[0]} current=${COMP_WORDS[COMP_CWORD]}
    local previous=${COMP_WORDS[COMP_CWORD-1]}
    local global='--home --verbose --quiet --yes --no --interactive --drain-ms --help --version -v -q -h'
    COMPREPLY=()

    # The command is the first word that is neither a global option nor the
    # value of one.
    local i=1 command=
    while [ "$i" -lt "$COMP_CWORD" ]; do
        case ${COMP_WORDS[i]} in
            --home|--drain-ms) i=$((i + 2)); continue ;;
            -*) ;;
            *) command=${COMP_WORDS[i]}; break ;;
        esac
        i=$((i + 1))
    done

    if [ -z "$command" ]; then
        case $previous in
            --home) COMPREPLY=($(compgen -d -- "$current")); return ;;
            --drain-ms) return ;;
        esac
        if [[ $current == -* ]]; then
            COMPREPLY=($(compgen -W "$global" -- "$current"))
        else
            COMPREPLY=($(compgen -W "$(_siteloom_cli_commands "$program")" -- "$current"))
        fi
        return
    fi

    if [[ $current == -* ]]; then
        COMPREPLY=($(compgen -W "$(_siteloom_cli_options "$program" "$command") --help" -- "$current"))
        return
    fi
    local word=$((COMP_CWORD - i))
    case $command:$word in
        map:1) COMPREPLY=($(compgen -W 'show convert' -- "$current")); return ;;
        ftp:1) COMPREPLY=($(compgen -W 'ls get put mkdir rm mv chmod' -- "$current")); return ;;
        trust:1) COMPREPLY=($(compgen -W 'list forget' -- "$current")); return ;;
        config:1) COMPREPLY=($(compgen -W 'get set' -- "$current")); return ;;
        log:*|version:*|config:*|sample:*) return ;;
    esac
    case $previous in
        --level) COMPREPLY=($(compgen -W '0 1 3' -- "$current")); return ;;
        --mode) COMPREPLY=($(compgen -W '1 2' -- "$current")); return ;;
        --type|--map-type) COMPREPLY=($(compgen -W 'ncsa cern client' -- "$current")); return ;;
        --perm-method) COMPREPLY=($(compgen -W 'ftp telnet none' -- "$current")); return ;;
    esac
    compopt -o filenames 2>/dev/null
    COMPREPLY=($(compgen -f -- "$current"))
}

complete -F _siteloom_cli siteloom-cli
