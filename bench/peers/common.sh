# SPDX-License-Identifier: GPL-3.0-or-later
# What the peer comparisons share (sourced by run.sh and figure.sh, which set root, build and
# python): the peers installed and torvik built, and the timing helpers.

# gnuplot with the cairo TERMINAL it is compared on, and matplotlib, installed with apt-get
# when missing (for the comparison only); torvik built in $build.
prepare_peers() {
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    if ! command -v gnuplot >/dev/null || ! gnuplot -e 'set terminal' 2>&1 | grep -q "$1"; then
        echo "installing gnuplot"
        $sudo apt-get install -y gnuplot-nox >/dev/null
    fi
    if ! "$python" -c 'import matplotlib' 2>/dev/null; then
        echo "installing python3-matplotlib"
        $sudo apt-get install -y python3-matplotlib >/dev/null
    fi
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DWERROR=ON >/dev/null
    cmake --build "$build" -j2 --target torvik >/dev/null
}

# Real time in microseconds of one launch of the command.
time_us() {
    local start end
    start=${EPOCHREALTIME/./}
    "$@" </dev/null >/dev/null 2>&1
    end=${EPOCHREALTIME/./}
    echo $((end - start))
}
median() {
    printf '%s\n' "$@" | sort -n | awk '{ t[NR] = $1 } END {
        print (NR % 2) ? t[(NR + 1) / 2] : int((t[NR / 2] + t[NR / 2 + 1]) / 2) }'
}
show() {
    awk -v name="$1" -v us="$2" -v ref="$3" 'BEGIN {
        printf "%-24s %9.2f", name, us / 1000
        if (ref > 0) printf "   %6.1f x torvik", us / ref
        printf "\n" }'
}
