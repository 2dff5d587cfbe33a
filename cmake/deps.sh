#!/bin/sh
# Installs the Debian packages the build and the tests need, when missing.
# Sourced by ./run and ./test.
need_pkgs="build-essential cmake ninja-build pkg-config libsdl2-dev libpng-dev libncurses-dev \
libgtest-dev libbenchmark-dev xvfb xdotool tmux imagemagick ghostscript hp2xx clang console-data \
console-setup-linux"

install_deps() {
    missing=""
    for p in $need_pkgs; do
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
