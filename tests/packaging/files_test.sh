#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The files installed beside the programs: the manual pages (clean for groff, and naming every
# option each program takes and every environment variable it reads), the desktop entry, the
# MIME types (run through shared-mime-info and GIO on real files) and the bash completion.
#   files_test.sh man|desktop|mime|completion REPO_ROOT [TORVIK MERIDOS HALVOREN VCTESD]
set -u
part=$1
repo=$2
packaging="$repo/packaging"
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

need() {
    for tool in "$@"; do
        command -v "$tool" > /dev/null 2>&1 || {
            echo "FAIL: $tool is not installed (cmake/deps.sh installs it)"
            exit 1
        }
    done
}

# The options a program's help text names: "--name" words, and for torvik the format switches
# ("-x - X-ray raw data ...") of its --help lines.
options_of() {
    grep -o -- '--[a-z][a-z-]*' | sort -u
}

check_man() {
    need groff man
    torvik=$3 meridos=$4 halvoren=$5 vctesd=$6
    for page in "$packaging"/man/*.1; do
        name=$(basename "$page" .1)
        warnings=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$page" 2>&1)
        [ -z "$warnings" ] || fail "$name.1: groff warns: $warnings"
        LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2> "$work/man.err" > "$work/man.txt" ||
            fail "$name.1: man -l failed: $(cat "$work/man.err")"
        for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" "SEE ALSO"; do
            grep -q "^$section" "$work/man.txt" || fail "$name.1: no section $section"
        done
    done

    # Every option of the help texts is in the page: the pages must follow the programs.
    TORVIK_CONFIG="$work/torvik.cfg" "$torvik" --help > "$work/torvik.help" 2>&1
    # The export options are named by the usage line that a bad export prints.
    TORVIK_CONFIG="$work/torvik.cfg" "$torvik" --export >> "$work/torvik.help" 2>&1
    for program in torvik meridos halvoren vctesd; do
        eval "binary=\$$program"
        [ "$program" = torvik ] || "$binary" --help > "$work/$program.help" 2>&1
        options=$(options_of < "$work/$program.help")
        [ -n "$options" ] || fail "$program: no options found in its help text"
        for option in $options; do
            escaped=$(printf '%s' "$option" | sed 's/-/\\\\-/g')
            grep -q -- "$escaped" "$packaging/man/$program.1" ||
                fail "$program.1 does not name $option"
        done
    done
    switches=$(sed -n 's/^ *\(-[a-z]\) - .*/\1/p' "$work/torvik.help")
    [ "$(echo "$switches" | wc -l)" -ge 10 ] || fail "torvik --help: switches not found"
    for switch in $switches; do
        letter=${switch#-}
        grep -q "^\.B \\\\-$letter\$" "$packaging/man/torvik.1" ||
            fail "torvik.1 does not describe the switch $switch"
    done

    # Every environment variable the programs read is in a page.
    variables=$(cd "$repo" && grep -rhoE 'getenv\("[A-Z_][A-Z0-9_]*"\)|"VPC_[A-Z0-9_]+"' \
        platform viewer vctesd strategy reformat fixedio | grep -oE '[A-Z_][A-Z0-9_]+' | sort -u)
    [ "$(echo "$variables" | wc -l)" -ge 15 ] || fail "the programs' variables not found"
    for variable in $variables; do
        cat "$packaging"/man/torvik.1 "$packaging"/man/vctesd.1 | grep -q "$variable" ||
            fail "no manual page names the environment variable $variable"
    done
}

check_desktop() {
    need desktop-file-validate
    entry="$packaging/torvik.desktop"
    out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $out"
    [ -z "$out" ] || fail "desktop-file-validate: $out"
    grep -q '^Exec=torvik %F$' "$entry" || fail "the entry does not start torvik with the files"
    grep -q '^Icon=torvik$' "$entry" || fail "the entry's icon is not torvik"
    # Every type the entry offers torvik for is one that the MIME file defines.
    for type in $(sed -n 's/^MimeType=//p' "$entry" | tr ';' ' '); do
        grep -q "<mime-type type=\"$type\">" "$packaging/torvik-mime.xml" ||
            fail "MimeType $type is not defined in torvik-mime.xml"
    done
    need xmllint
    xmllint --noout "$packaging/torvik.svg" || fail "torvik.svg is not well-formed XML"
}

check_mime() {
    need update-mime-database gio
    # A database of our types alone, in a private data folder that GIO reads before the
    # system's, as a user's own ~/.local/share would be.
    mkdir -p "$work/data/mime/packages"
    cp "$packaging/torvik-mime.xml" "$work/data/mime/packages/torvik.xml"
    update-mime-database "$work/data/mime" 2> "$work/mime.err" ||
        fail "update-mime-database: $(cat "$work/mime.err")"
    real="$repo/tests/viewer_input/fixtures/real"
    mkdir -p "$work/files"
    # Named as users name them, and renamed where the content alone must tell.
    cp "$real/BT86.raw" "$work/files/bruker.raw"
    cp "$real/garnet.raw" "$work/files/garnet.raw"
    cp "$real/PBSO4.CWN" "$work/files/PBSO4.CWN"
    cp "$real/Er2Ge2O7_op2112_Ge113_2K.gss" "$work/files/er.gss"
    cp "$real/empyrean.xrdml" "$work/files/empyrean.xrdml"
    cp "$real/examples.xrdml" "$work/files/scan"
    cp "$real/FullProf620_pbso4_D1A_2019-10-22.prf" "$work/files/pbso4.prf"
    cp "$real/BT86_.UXD" "$work/files/BT86.UXD"
    cp "$real/COD_1517474.cif" "$work/files/zn.cif"
    cp "$repo/tests/viewer_input/fixtures/columns/refined.csv" "$work/files/refined.csv"
    printf '10.00 120 11\n10.02 125 11\n' > "$work/files/quartz.xye"
    printf '10.00 120\n10.02 125\n' > "$work/files/quartz.xy"
    while read -r name expected; do
        got=$(XDG_DATA_HOME="$work/data" gio info -a standard::content-type \
            "$work/files/$name" 2>&1 | sed -n 's/^ *standard::content-type: //p')
        [ "$got" = "$expected" ] || fail "$name: $got, not $expected"
    done << 'CASES'
bruker.raw application/x-bruker-raw
garnet.raw application/x-gsas-raw
PBSO4.CWN application/x-gsas-raw
er.gss application/x-gsas-raw
empyrean.xrdml application/x-xrdml
scan application/x-xrdml
pbso4.prf application/x-fullprof-prf
BT86.UXD application/x-bruker-uxd
zn.cif chemical/x-cif
quartz.xye text/x-xye
quartz.xy text/x-xye
refined.csv text/csv
CASES
}

check_completion() {
    need bash
    mkdir -p "$work/folder"
    touch "$work/folder/quartz.prf" "$work/folder/quartz.VCT"
    # Prints the words offered for the command line given, one per line, sorted; the last
    # word is the one being completed ("@" for an empty one).
    cat > "$work/complete.sh" << 'SCRIPT'
. "$1"
shift
function_name=$(complete -p "$1" | sed 's/.*-F \([^ ]*\) .*/\1/')
COMP_WORDS=()
for word in "$@"; do
    [ "$word" = @ ] && word=
    COMP_WORDS+=("$word")
done
COMP_CWORD=$(($# - 1))
"$function_name"
printf '%s\n' "${COMPREPLY[@]}" | grep -v '^$' | sort | tr '\n' ' '
SCRIPT
    completion="$packaging/completion/torvik-suite.bash"
    while IFS='|' read -r words expected; do
        # shellcheck disable=SC2086 # the words of the case are split on purpose
        got=$(cd "$work/folder" && bash "$work/complete.sh" "$completion" $words)
        [ "$got" = "$expected" ] || fail "'$words' offers '$got', not '$expected'"
    done << 'CASES'
torvik --an|--anode 
torvik --ex|--export 
torvik --anode @|Ag Co Cr Cu Fe Mo Ni 
torvik --anode C|Co Cr Cu 
torvik --video @|ega herc vga 
torvik --format @|eps hpgl png svg 
torvik --max-points @|
torvik --fi|--figure 
torvik --figure @|quartz.VCT quartz.prf 
torvik --x @|2theta d q 
torvik --y s|sqrt 
torvik --dpi @|
torvik --export @|quartz.VCT quartz.prf 
torvik -x qu|quartz.VCT quartz.prf 
torvik @|quartz.VCT quartz.prf 
meridos @|--help -h 
halvoren --|--help 
meridos --help @|
vctesd @|--help --to-esd --to-vct -h 
vctesd --to-v|--to-vct 
vctesd --to-esd @|quartz.VCT quartz.prf 
vctesd --to-esd quartz.VCT @|quartz.VCT quartz.prf 
vctesd quartz.VCT @|
CASES
    # A lone dash offers the format switches and the options alike.
    got=$(cd "$work/folder" && bash "$work/complete.sh" "$completion" torvik -)
    for word in -x -n -r -v -f -s -g -p -c -e -b -u -m -o -i -h --bank --export --window; do
        case " $got" in
            *" $word "*) ;;
            *) fail "'torvik -' does not offer $word" ;;
        esac
    done
}

case $part in
    man) check_man "$@" ;;
    desktop) check_desktop ;;
    mime) check_mime ;;
    completion) check_completion ;;
    *) echo "unknown part $part"; exit 2 ;;
esac
if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "$part: all checks passed"
