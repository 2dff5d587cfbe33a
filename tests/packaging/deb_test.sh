#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package as a user gets it: builds a Release tree (build-pkg/, never the sanitizer
# build), makes the package with CPack, installs it with apt-get, runs the installed programs
# from /usr/bin, and removes it again, checking that nothing of it stays. The machine is left
# as it was found: the package is removed on every way out, and one that an earlier run left
# installed is removed first. Skips (status 77) where packages cannot be installed (not root
# and no sudo without a password, or no apt-get).
#   deb_test.sh REPO_ROOT PNG_PROBE
set -u
repo=$1
probe=$2
build="$repo/build-pkg"

as_root=
if [ "$(id -u)" -ne 0 ]; then
    if sudo -n true 2> /dev/null; then
        as_root="sudo -n"
    else
        echo "SKIP: installing a package needs root or sudo without a password"
        exit 77
    fi
fi
for tool in apt-get dpkg dpkg-deb cpack; do
    command -v "$tool" > /dev/null 2>&1 || {
        echo "SKIP: $tool is not installed"
        exit 77
    }
done

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
work=$(mktemp -d)
xvfb_pid=
torvik_pid=
installed=no
apt() {
    # Other package work on the machine holds the lock for a while; wait for it.
    DEBIAN_FRONTEND=noninteractive $as_root apt-get -o DPkg::Lock::Timeout=300 -y "$@"
}
is_installed() {
    dpkg-query -W -f='${Status}' torvik 2> /dev/null | grep -q "install ok installed"
}
# Whether dpkg keeps anything of torvik: installed, half installed, or its configuration.
is_known() {
    case "$(dpkg-query -W -f='${Status}' torvik 2> /dev/null)" in
        "" | *" not-installed") return 1 ;;
    esac
    return 0
}
cleanup() {
    [ -n "$torvik_pid" ] && kill "$torvik_pid" 2> /dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null
    wait 2> /dev/null
    if [ "$installed" = yes ] && is_known; then
        apt purge torvik > "$work/cleanup.log" 2>&1 || cat "$work/cleanup.log"
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# The package: a Release build of the programs alone, and CPack's DEB generator.
log="$work/build.log"
if ! { cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTS=OFF &&
       cmake --build "$build" -j2 &&
       (cd "$build" && rm -f torvik_*.deb && cpack -G DEB); } > "$log" 2>&1; then
    cat "$log"
    echo "FAIL: the package could not be built"
    exit 1
fi
deb=$(ls "$build"/torvik_*.deb 2> /dev/null | head -n 1)
[ -n "$deb" ] || { cat "$log"; echo "FAIL: cpack wrote no torvik_*.deb"; exit 1; }
echo "built $(basename "$deb")"

# What the package declares: the libraries the programs and the window module link.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libsdl2-2.0-0 libpng16-16 libexpat1 libncursesw6; do
    case "$depends" in
        *"$library "* | *"$library,"* | *"$library") ;;
        *) fail "Depends does not name $library: $depends" ;;
    esac
done
[ "$(dpkg-deb -f "$deb" Section)" = science ] || fail "the section is not science"
dpkg-deb -f "$deb" Maintainer | grep -q '<.*@.*>' || fail "no maintainer with an address"

# A package left by an earlier run that stopped half way goes first; this run's is the one
# tested.
if is_known; then
    echo "removing the torvik package an earlier run left behind"
    installed=yes
    apt purge torvik > "$work/apt.log" 2>&1 || { cat "$work/apt.log"; exit 1; }
fi
installed=yes
if ! apt install "$deb" > "$work/apt.log" 2>&1; then
    cat "$work/apt.log"
    echo "FAIL: apt-get install $deb"
    exit 1
fi
is_installed || { echo "FAIL: torvik is not installed after apt-get install"; exit 1; }

# What dpkg knows of it.
dpkg -L torvik > "$work/files.txt"
for path in /usr/bin/torvik /usr/bin/meridos /usr/bin/halvoren /usr/bin/vctesd \
    /usr/lib/torvik/torvik-sdl.so /usr/lib/torvik/torvik-figure.so \
    /usr/share/man/man1/torvik.1.gz /usr/share/man/man1/meridos.1.gz \
    /usr/share/man/man1/halvoren.1.gz /usr/share/man/man1/vctesd.1.gz \
    /usr/share/applications/torvik.desktop /usr/share/icons/hicolor/scalable/apps/torvik.svg \
    /usr/share/mime/packages/torvik.xml \
    /usr/share/bash-completion/completions/torvik /usr/share/bash-completion/completions/vctesd \
    /usr/share/bash-completion/completions/meridos \
    /usr/share/bash-completion/completions/halvoren /usr/share/doc/torvik/copyright; do
    grep -qx "$path" "$work/files.txt" || fail "dpkg -L torvik does not list $path"
    [ -e "$path" ] || fail "$path is not on the disk"
done

# The installed programs, from /usr/bin, each as a user would first run it.
export TORVIK_CONFIG="$work/prefs/torvik.cfg"
[ "$(command -v torvik)" = /usr/bin/torvik ] ||
    echo "note: torvik on the PATH is $(command -v torvik); /usr/bin/torvik is run by its path"
mkdir -p "$work/run"
cd "$work/run" || exit 1
if /usr/bin/torvik --export example.png /usr/share/doc/torvik/examples/plotinfo \
    > out.txt 2> err.txt; then
    # The example's plot, pixel for pixel as the build's tests know it.
    "$probe" same example.png "$repo/tests/e2e_plot/golden/example_vga.png" > /dev/null ||
        fail "the installed torvik's export is not the example's plot"
else
    fail "torvik --export of the example: status $? ($(cat err.txt))"
fi
# A figure of the example: the installed torvik finds its figure module and writes a PDF.
if /usr/bin/torvik --figure example.pdf /usr/share/doc/torvik/examples/plotinfo \
    > out.txt 2> err.txt; then
    [ "$(head -c 5 example.pdf)" = "%PDF-" ] || fail "torvik --figure wrote no PDF"
else
    fail "torvik --figure of the example: status $? ($(cat err.txt))"
fi
/usr/bin/meridos --help > meridos.txt 2>&1 || fail "meridos --help: status $?"
grep -q "^Usage: meridos" meridos.txt || fail "meridos --help: $(head -n 1 meridos.txt)"
/usr/bin/halvoren --help > halvoren.txt 2>&1 || fail "halvoren --help: status $?"
grep -q "^Usage: halvoren" halvoren.txt || fail "halvoren --help: $(head -n 1 halvoren.txt)"
# vctesd: a GSAS ESD file to a VCT data file and back; the points of the BANK line survive.
fixture="$repo/tests/vctesd/fixtures/Er2Ge2O7_op2112_Ge113_2K.gss"
cp "$fixture" er.gss
if /usr/bin/vctesd --to-vct er.gss er.vct > vct.txt 2>&1 &&
   /usr/bin/vctesd --to-esd er.vct back.esd > esd.txt 2>&1; then
    points_in=$(grep -m 1 '^BANK' er.gss | awk '{print $3}')
    points_out=$(grep -m 1 '^BANK' back.esd | awk '{print $3}')
    [ -n "$points_in" ] && [ "$points_in" = "$points_out" ] ||
        fail "vctesd round trip: BANK points $points_in became $points_out"
else
    fail "vctesd --to-vct / --to-esd: $(cat vct.txt esd.txt)"
fi

# The manual pages, through man as a user calls it.
for page in torvik meridos halvoren vctesd; do
    [ "$(man -w "$page" 2> /dev/null)" = "/usr/share/man/man1/$page.1.gz" ] ||
        fail "man -w $page: $(man -w "$page" 2>&1)"
done
MANPAGER=cat MANWIDTH=80 man torvik 2> /dev/null | tr -s ' \t' '  ' > man.txt
grep -q "torvik - view Rietveld refinement results" man.txt ||
    fail "man torvik does not show the page: $(head -n 3 man.txt)"

# The MIME database that the package's trigger rebuilt knows the formats.
if command -v gio > /dev/null 2>&1; then
    cp "$repo/tests/viewer_input/fixtures/real/examples.xrdml" scan
    type=$(gio info -a standard::content-type scan | sed -n 's/^ *standard::content-type: //p')
    [ "$type" = application/x-xrdml ] || fail "an XRDML file is $type after the install"
fi

# The installed torvik opens its window through the module in /usr/lib/torvik.
if command -v Xvfb > /dev/null 2>&1; then
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3> display > xvfb.log 2>&1 &
    xvfb_pid=$!
    tries=0
    until [ -s display ] || [ "$tries" -gt 100 ]; do
        sleep 0.1
        tries=$((tries + 1))
    done
    if [ -s display ]; then
        cp /usr/share/doc/torvik/examples/plotinfo /usr/share/doc/torvik/examples/plotinfo.bin .
        env -u VPC_BACKEND -u VPC_WINDOW_MODULE DISPLAY=":$(head -n 1 display)" \
            /usr/bin/torvik plotinfo > window.txt 2>&1 &
        torvik_pid=$!
        mapped=no
        tries=0
        while [ "$tries" -lt 100 ] && kill -0 "$torvik_pid" 2> /dev/null; do
            if grep -q ' /usr/lib/torvik/torvik-sdl.so$' "/proc/$torvik_pid/maps" 2> /dev/null; then
                mapped=yes
                break
            fi
            sleep 0.1
            tries=$((tries + 1))
        done
        [ "$mapped" = yes ] ||
            fail "the installed torvik did not load /usr/lib/torvik/torvik-sdl.so: $(cat window.txt)"
        grep -q "no window backend" window.txt && fail "torvik: $(cat window.txt)"
        kill "$torvik_pid" 2> /dev/null
        wait "$torvik_pid" 2> /dev/null
        torvik_pid=
    else
        echo "note: Xvfb did not start; the window module was not tried"
    fi
    kill "$xvfb_pid" 2> /dev/null
    wait "$xvfb_pid" 2> /dev/null
    xvfb_pid=
fi
cd "$work" || exit 1

# apt-get remove takes it all away.
if apt remove torvik > "$work/apt.log" 2>&1; then
    installed=no
else
    cat "$work/apt.log"
    fail "apt-get remove torvik"
fi
is_installed && fail "torvik is still installed after apt-get remove"
is_known && fail "dpkg still knows torvik after apt-get remove: $(dpkg-query -W -f='${Status}' torvik)"
while read -r path; do
    [ -f "$path" ] && fail "$path stays after apt-get remove"
done < "$work/files.txt"
[ -e /usr/share/mime/application/x-xrdml.xml ] &&
    fail "the MIME database still knows application/x-xrdml after the removal"

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "the package built, installed, ran from /usr/bin and was removed"
