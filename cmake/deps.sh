#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the build and the tests need, when missing.
# Sourced by ./run (install_run_deps: what building and running the programs needs) and ./test
# (install_deps: that plus the test tools).
# Run: compiler, CMake, Ninja and the libraries of the window, the PNG snapshots, the
# terminal backend, the XML reader of the XRDML files (expat), the CIF parser of the powder CIF
# files (gemmi's headers, with the PEGTL headers they include), and cairo with a font that
# fontconfig finds for the figures of --figure. Tests: GoogleTest; Xvfb, xdotool and the X11
# headers (the window tests take their screenshots through Xlib), ImageMagick (the window smoke
# test), tmux (vctesd in a terminal), Ghostscript and hp2xx (hard-copy files), rsvg-convert
# (exported SVG), pdftoppm (figures as PDF), Google Benchmark, clang for the fuzzers, openbox,
# xprop and setxkbmap (the window under a window manager, a German keyboard layout), and
# Debian's console fonts for tools/fonts/gen_fonts.py. Packaging: groff and man-db (the manual
# pages), desktop-file-utils, shared-mime-info and GIO (the desktop entry and the MIME types),
# bash-completion, xmllint, and dpkg-dev, which the Debian package is made with
# (dpkg-shlibdeps writes its dependencies).
run_pkgs="build-essential cmake ninja-build pkg-config libsdl2-dev libpng-dev libncurses-dev \
libexpat1-dev gemmi-dev tao-pegtl-dev libcairo2-dev fonts-dejavu-core"
test_pkgs="libx11-dev libgtest-dev libbenchmark-dev xvfb xdotool tmux imagemagick ghostscript \
hp2xx librsvg2-bin poppler-utils clang console-data console-setup-linux \
groff-base man-db desktop-file-utils shared-mime-info libglib2.0-bin bash-completion \
libxml2-utils dpkg-dev openbox x11-utils x11-xkb-utils"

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
