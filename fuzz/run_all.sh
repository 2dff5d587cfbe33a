#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the instrumented fuzz targets (clang, build-fuzz/) and runs each for SECONDS (default
# 600), one after the other, from its seeds (make_seeds.sh) and what earlier runs found. Prints
# per target the runs, the coverage (cov: edges, ft: features) and the finding, if any; the
# input that caused a finding is kept in build-fuzz/findings/.
#   run_all.sh [SECONDS [TARGET...]]
# FUZZ_BUILD names another build folder; FUZZ_NO_BUILD=1 runs the programs already in it.
set -e
here="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-600}"
[ $# -gt 0 ] && shift
build="${FUZZ_BUILD:-$here/build-fuzz}"
targets="$*"
if [ -z "$targets" ]; then
    targets="dbws_plot_reader_fuzz raw_data_reader_fuzz neutron_raw_data_reader_fuzz
        riet7_plot_reader_fuzz sr4_fixed_reader_fuzz sr4_variable_reader_fuzz
        sr4_neutron_reader_fuzz gsas_reader_fuzz fullprof_reader_fuzz xy_reader_fuzz
        gsas_raw_reader_fuzz bruker_raw_reader_fuzz uxd_reader_fuzz xrdml_reader_fuzz
        named_columns_reader_fuzz pdcif_reader_fuzz background_points_reader_fuzz
        label_file_reader_fuzz configuration_reader_fuzz user_logo_reader_fuzz
        companion_curves_reader_fuzz esd_reader_fuzz vct_reader_fuzz bank_line_fuzz
        raw_scanner_fuzz"
fi
if [ "${FUZZ_NO_BUILD:-0}" != 1 ]; then
    CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DBUILD_FUZZ=ON -DBUILD_TESTS=OFF >/dev/null
    # shellcheck disable=SC2086
    cmake --build "$build" -j2 --target $targets
fi
seeds="$build/seeds"
[ -d "$seeds" ] || "$here/fuzz/make_seeds.sh" "$seeds"
mkdir -p "$build/findings" "$build/logs"

# The dictionary of a target's format, where one helps.
dictionary() {
    case "$1" in
        dbws_plot_*) echo dbws_plot ;;
        gsas_raw_*|esd_reader_*|bank_line_*) echo gsas_raw ;;
        bruker_raw_*|uxd_*) echo bruker_raw ;;
        xrdml_*) echo xrdml ;;
        pdcif_*) echo pdcif ;;
        raw_scanner_*) echo raw_scanner ;;
    esac
}

printf '%-32s %10s %6s %7s  %s\n' target runs cov ft finding
for target in $targets; do
    corpus="$build/corpus/$target"
    mkdir -p "$corpus" "$seeds/$target"
    dict="$(dictionary "$target")"
    log="$build/logs/$target.log"
    if [ ! -x "$build/bin/$target" ]; then
        printf '%-32s %10s %6s %7s  %s\n' "$target" - - - "no program $build/bin/$target"
        continue
    fi
    set +e
    # shellcheck disable=SC2046
    "$build/bin/$target" -max_total_time="$seconds" -max_len=400000 -timeout=10 -rss_limit_mb=4096 \
        -print_final_stats=1 -artifact_prefix="$build/findings/$target-" \
        $([ -n "$dict" ] && echo "-dict=$here/fuzz/dict/$dict.dict") \
        "$corpus" "$seeds/$target" >"$log" 2>&1
    status=$?
    set -e
    line="$(grep -E '^#[0-9]+' "$log" | tail -n 1)" || true
    runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$')" || true
    cov="$(echo "$line" | grep -o 'cov: [0-9]*' | grep -o '[0-9]*')" || true
    ft="$(echo "$line" | grep -o 'ft: [0-9]*' | grep -o '[0-9]*')" || true
    finding="none"
    if [ "$status" -ne 0 ]; then
        artifact="$(grep -o 'Test unit written to [^ ]*' "$log" | tail -n 1 | sed 's/.* //')" || true
        kind="$(grep -m1 -oE 'ERROR: (AddressSanitizer|libFuzzer|UndefinedBehaviorSanitizer): [a-z-]+|runtime error: .*' "$log" | head -n 1)" || true
        finding="${kind:-exit $status} ${artifact} (log $log)"
    fi
    printf '%-32s %10s %6s %7s  %s\n' "$target" "${runs:-?}" "${cov:-?}" "${ft:-?}" "$finding"
done
