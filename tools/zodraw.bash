# bash completion for zodraw: commands, each command's options, the values
# of options that take a fixed set, and file names.

_zodraw() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD-1]}
    COMPREPLY=()
    if [[ $COMP_CWORD -eq 1 ]]; then
        COMPREPLY=($(compgen -W "render pick ids check encode-image trace diff view help -h --help --version -V" -- "$cur"))
        return
    fi

    local command=${COMP_WORDS[1]}
    # "zodraw help COMMAND"
    if [[ $command == help ]]; then
        [[ $COMP_CWORD -eq 2 ]] && COMPREPLY=($(compgen -W "render pick ids check encode-image trace diff" -- "$cur"))
        return
    fi
    local view="-w --width -h --height --region --fit-id --antialias --3d --viewport"
    local options
    case $command in
        render) options="-o --output -f --format -b --background --highlight --only --strict --watch --watch-count $view --help" ;;
        pick) options="--aperture --all --format $view --help" ;;
        ids) options="--format $view --help" ;;
        check) options="-q --quiet --schema --format --max-problems --help" ;;
        encode-image) options="--position --help" ;;
        trace) options="--viewport --3d --entity-traits --format --strict --help" ;;
        diff) options="--format --image -w --width -h --height --help" ;;
        view) options="--port --open --viewport --3d -b --background --help" ;;
        *) return ;;
    esac

    case $prev in
        -o | --output | --schema | --image)
            compopt -o filenames 2>/dev/null
            COMPREPLY=($(compgen -f -- "$cur"))
            return ;;
        -f | --format)
            if [[ $command != render ]]; then
                COMPREPLY=($(compgen -W "text json" -- "$cur"))
            else
                COMPREPLY=($(compgen -W "png svg pdf" -- "$cur"))
            fi
            return ;;
        --antialias)
            COMPREPLY=($(compgen -W "default none" -- "$cur"))
            return ;;
        -w | --width | -h | --height | -b | --background | --region | --fit-id | --aperture | --position | \
            --highlight | --only | --max-problems | --watch-count | --port)
            return ;;  # a value of the user's own
    esac

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi
    # The input: documents, or a PNG for encode-image; directories to get there.
    local pattern='!*.xml'
    [[ $command == encode-image ]] && pattern='!*.[pP][nN][gG]'
    compopt -o filenames 2>/dev/null
    COMPREPLY=($(compgen -f -X "$pattern" -- "$cur") $(compgen -d -- "$cur"))
}

complete -F _zodraw zodraw
