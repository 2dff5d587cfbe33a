#!/bin/sh
# Installs the Debian packages the build and the tests need, when missing.
# Sourced by ./run (install_run_deps: what building and running the programs needs) and ./test
# (install_deps: that plus the test tools).
# Run: compiler, CMake, Ninja and the libraries of the window, the PNG snapshots, the
# terminal backend, the XML reader of the XRDML files (expat) and the CIF parser of the powder
# CIF files (gemmi's headers, with the PEGTL headers they include). Tests: GoogleTest; Xvfb,
# xdotool and the X11 headers (the window tests take their screenshots through Xlib), ImageMagick (the window smoke test), tmux (vctesd in a
# terminal), Ghostscript and hp2xx (hard-copy files), rsvg-convert (exported SVG), Google
# Benchmark, clang for the fuzzers, openbox, xprop and setxkbmap (the window under a window
# manager, a German keyboard layout), and Debian's console fonts for tools/fonts/gen_fonts.py.
run_pkgs="build-essential cmake ninja-build pkg-config libsdl2-dev libpng-dev libncurses-dev \
libexpat1-dev gemmi-dev tao-pegtl-dev"
test_pkgs="libx11-dev libgtest-dev libbenchmark-dev xvfb xdotool tmux imagemagick ghostscript \
hp2xx librsvg2-bin clang console-data console-setup-linux openbox x11-utils x11-xkb-utils"

install_pkgs() {
    missing=""
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" \
            || missing="$missing $p"
    done
    [ -z "$missing" ] && return 0
    echo "Installing:$missing"
    sudo_cmd=""
    [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo_cmd apt-get install -y --no-install-recommends $missing >/dev/null 2>&1 || {
        $sudo_cmd apt-get update >/dev/null 2>&1
        $sudo_cmd apt-get install -y --no-install-recommends $missing
    }
}

install_run_deps() {
    install_pkgs $run_pkgs
}

install_deps() {
    install_pkgs $run_pkgs $test_pkgs
}
