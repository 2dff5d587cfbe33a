#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Whole-process timing of the programs as scripts run them: vctesd both ways on a 17001-point
# file, meridos on a 17001-point scan with fifteen atom types (answers piped in), `torvik -h`
# without a display and `torvik --export` of a 1 000 000-point .xye pattern (its peak memory has
# a target: under 64 MB). Each command runs N times; the figure is the median real time less the
# median of a baseline loop of the same shape (the same redirections, /bin/true in place of the
# program), so that the cost of the loop and of fork/exec itself drops out. Peak resident
# memory comes from one more run under /usr/bin/time.
# Usage: bench/process/run.sh [runs] [build-directory]   (defaults: 50, build-rel)
# Bash, for EPOCHREALTIME: a clock read without starting a process.
set -e
root="$(cd "$(dirname "$0")/../.." && pwd)"
runs="${1:-50}"
build="${2:-$root/build-rel}"

if [ ! -x /usr/bin/time ]; then
    echo "installing time (for the peak memory)"
    sudo=""; [ "$(id -u)" -ne 0 ] && sudo=sudo
    $sudo apt-get install -y time >/dev/null
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DWERROR=ON >/dev/null
cmake --build "$build" -j2 --target vctesd meridos torvik >/dev/null
bin="$build/bin"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

# A VCT data file of 17001 points (10 to 95 degrees by 0.005), as halvoren writes it: four
# header lines of 50 columns, the grid line, then five (time F6.2, counts I10) pairs a line.
awk 'BEGIN {
    for (h = 1; h <= 4; ++h) printf "%-50s\n", "process benchmark header " h;
    printf "%8.3f%8.3f%8.3f     %-50s\n", 10, 0.005, 95, "17001 points";
    n = 17001;
    for (i = 0; i < n; ++i) {
        printf "%6.2f%10d", 0.5 + (i % 7) * 0.25, 200 + (i * 37) % 5000;
        if (i % 5 == 4 || i == n - 1) printf "\n";
    }
}' > big.vct
"$bin/vctesd" --to-esd big.vct big.esd >/dev/null

# A measured pattern of 1 000 000 points in three columns (2-theta, counts, esd), 5 to
# 104.9999 degrees by 0.0001: Lorentzian peaks every 1.3 degrees on a flat background.
awk 'BEGIN {
    for (i = 0; i < 1000000; ++i) {
        t = 5 + i * 0.0001;
        d = (t - 5) - int((t - 5) / 1.3) * 1.3 - 0.65;
        y = 200 + 3000 / (1 + (d / 0.05) ^ 2);
        printf "%.4f %.1f %.2f\n", t, y, sqrt(y);
    }
}' > big.xye

# meridos: start 75, stop 160, step 0.005 (17001 points), blocks of one degree, mu-R 0.8,
# tetragonal, fifteen atom types; yes to the command file and to the fixed-time program.
{
    printf '75\n160\n0.005\n1\n\n\n\n\n\n0.8\n2\ny\n'
    for symbol in H C N O F NA MG AL SI P S CL K CA TI; do echo "$symbol"; done
    echo
    for count in $(seq 1 15); do echo "$count"; done
    printf 'y\n\n'
} > answers
: > empty

export VPC_BACKEND=headless

# Median of the real times (microseconds) of `runs` launches of the command, stdin from $1.
median_us() {
    local input="$1"
    shift
    local times=() start end
    for ((i = 0; i < runs; ++i)); do
        start=${EPOCHREALTIME/./}
        "$@" <"$input" >/dev/null 2>&1
        end=${EPOCHREALTIME/./}
        times+=($((end - start)))
    done
    printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END {
        print (NR % 2) ? t[(NR + 1) / 2] : int((t[NR / 2] + t[NR / 2 + 1]) / 2) }'
}

peak_kb() {
    local input="$1"
    shift
    /usr/bin/time -f %M -o peak "$@" <"$input" >/dev/null 2>&1
    cat peak
}

ms() {
    awk -v us="$1" 'BEGIN { printf "%7.2f", us / 1000 }'
}

# Each command once first, so that a failure is seen and not timed.
check() {
    local input="$1"
    shift
    if ! "$@" <"$input" >/dev/null 2>"$work/errors"; then
        echo "failed: $*" >&2
        cat "$work/errors" >&2
        exit 1
    fi
}
check empty "$bin/vctesd" --to-esd big.vct out.esd
check empty "$bin/vctesd" --to-vct big.esd out.vct
check answers "$bin/meridos"
check empty "$bin/torvik" -h
check empty "$bin/torvik" --export big.png big.xye

# Other work on the machine weighs on every figure: the load is printed with them.
echo "load before: $(uptime)"
echo "$runs runs each; real time in ms (median), less the median of /bin/true launched the same way"
printf '%-28s %8s %8s %8s %7s %10s\n' command median baseline net target "peak KB"
report() {
    local name="$1" target="$2" input="$3"
    shift 3
    local run base
    run=$(median_us "$input" "$@")
    base=$(median_us "$input" /bin/true)
    printf '%-28s %8s %8s %8s %7s %10s\n' "$name" "$(ms "$run")" "$(ms "$base")" \
        "$(ms $((run - base)))" "$target" "$(peak_kb "$input" "$@")"
}
report "vctesd VCT->ESD 17001" "< 5" empty "$bin/vctesd" --to-esd big.vct out.esd
report "vctesd ESD->VCT 17001" "< 5" empty "$bin/vctesd" --to-vct big.esd out.vct
report "meridos 17001 points" "< 5" answers "$bin/meridos"
report "torvik -h (headless)" "< 3" empty "$bin/torvik" -h
report "torvik --export 1e6 .xye" "-" empty "$bin/torvik" --export big.png big.xye
printf '%-28s %8s %8s %8s %7s %10s\n' "/bin/true" "" "" "" "" "$(peak_kb empty /bin/true)"
peak=$(peak_kb empty "$bin/torvik" --export big.png big.xye)
echo "peak resident memory of the 1 000 000-point export: $peak KB" \
    "($(awk -v k="$peak" 'BEGIN { printf "%.1f", k / 1024 }') MB; target under 64 MB)"
echo "load after: $(uptime)"
