# SPDX-License-Identifier: GPL-3.0-or-later
# The timing helpers of the peer comparisons (sourced by run.sh and figure.sh).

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
