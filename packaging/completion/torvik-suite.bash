# SPDX-License-Identifier: GPL-3.0-or-later
# bash completion of torvik, meridos, halvoren and vctesd: their options, the values an option
# takes from a fixed list, and file names elsewhere. Installed once under each program's name,
# so that bash-completion loads it at the first Tab after any of them.

# File (and folder) names for the word being completed.
_torvik_suite_files() {
    local cur=$1
    compopt -o filenames 2>/dev/null
    if declare -F _filedir >/dev/null; then
        _filedir
    else
        local IFS=$'\n'
        COMPREPLY=($(compgen -f -- "$cur"))
    fi
}

_torvik() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    COMPREPLY=()
    case $prev in
        --anode)
            COMPREPLY=($(compgen -W "Cr Fe Co Ni Cu Mo Ag" -- "$cur"))
            return
            ;;
        --video)
            COMPREPLY=($(compgen -W "vga ega herc" -- "$cur"))
            return
            ;;
        --format)
            COMPREPLY=($(compgen -W "png svg eps hpgl" -- "$cur"))
            return
            ;;
        --x)
            COMPREPLY=($(compgen -W "2theta d q" -- "$cur"))
            return
            ;;
        --y)
            COMPREPLY=($(compgen -W "linear sqrt log" -- "$cur"))
            return
            ;;
        --max-points | --wavelength | --scan | --bank | --window | --scale | --size | --dpi | \
            --font-size | --title)
            # A number or a text: nothing to offer.
            return
            ;;
        --export | --figure)
            _torvik_suite_files "$cur"
            return
            ;;
    esac
    case $cur in
        --*)
            COMPREPLY=($(compgen -W "--help --max-points --wavelength --anode --scan --bank
                --export --video --window --scale --format --figure --size --dpi --font-size
                --title --x --y --legend --mono" -- "$cur"))
            ;;
        -*)
            # The format switches: -x DBWS X-ray, -n DBWS neutron, -r RIET7, -v -f -s SR4,
            # -g GSAS, -p FullProf, -c columns, -e GSAS raw, -b Bruker RAW, -u UXD, -m XRDML,
            # -o a fit in named columns, -i powder CIF.
            COMPREPLY=($(compgen -W "-h -x -n -r -v -f -s -g -p -c -e -b -u -m -o -i --help
                --max-points --wavelength --anode --scan --bank --export --video --window
                --scale --format --figure --size --dpi --font-size --title --x --y --legend
                --mono" -- "$cur"))
            ;;
        *)
            _torvik_suite_files "$cur"
            ;;
    esac
}

# meridos and halvoren ask for everything on the console: their one option is the help.
_torvik_suite_help_only() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    COMPREPLY=()
    if ((COMP_CWORD == 1)); then
        COMPREPLY=($(compgen -W "--help -h" -- "$cur"))
    fi
}

_vctesd() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    COMPREPLY=()
    case $COMP_CWORD in
        1)
            COMPREPLY=($(compgen -W "--to-esd --to-vct --help -h" -- "$cur"))
            ;;
        2 | 3)
            case ${COMP_WORDS[1]} in
                --to-esd | --to-vct) _torvik_suite_files "$cur" ;;
            esac
            ;;
    esac
}

complete -F _torvik torvik
complete -F _torvik_suite_help_only meridos halvoren
complete -F _vctesd vctesd
