#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Fills SEEDS/<target>/ with the starting inputs of every fuzz target: the real files of the
# tests and of the shared fixtures, the reader fixtures, and small files written here for the
# viewer's own files and the readers that take a line or a prefix. Inputs the fuzzer finds are
# added to the same folders by the runs, so a second run starts where the first ended.
#   make_seeds.sh SEEDS
set -e
here="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:?make_seeds.sh: name the seed folder}"
real="$here/tests/viewer_input/fixtures/real"
gen="$here/tests/viewer_input/fixtures/generated"
cols="$here/tests/viewer_input/fixtures/columns"
shared="$here/../shared/fixtures/real"
[ -d "$shared" ] || shared=/work/shared/fixtures/real

# seed TARGET FILE...: copies the files that exist (a missing shared folder leaves a target
# with the project's own fixtures).
seed() {
    target="$1"
    shift
    mkdir -p "$out/$target"
    for f in "$@"; do
        [ -f "$f" ] && cp "$f" "$out/$target/" || true
    done
}

seed dbws_plot_reader_fuzz "$here/examples/plotinfo" "$gen"/*
seed raw_data_reader_fuzz "$shared"/dbws_raw/* "$real"/PBSO4_CWN_noBANK_DBWS_neutron.dat \
    "$real"/PBSO4.XRA "$shared"/riet7_sr4_data/*
seed neutron_raw_data_reader_fuzz "$shared"/dbws_raw/* "$real"/PBSO4.CWN "$real"/D1A5.dat
seed riet7_plot_reader_fuzz "$gen"/riet7.plt "$shared"/riet7_sr4_data/*
# The SR4 targets take the data file, a form feed, then the plot file.
for kind in fixed:sr4f variable:sr4v neutron:sr4f; do
    target="sr4_${kind%%:*}_reader_fuzz"
    stem="${kind#*:}"
    seed "$target" "$shared"/riet7_sr4_data/*
    { cat "$gen/$stem.dat"; printf '\f'; cat "$gen/$stem.plt"; } >"$out/$target/$stem.pair"
done
seed gsas_reader_fuzz "$gen"/x.p01
cat "$gen/x.p01" "$gen/x.r01" >"$out/gsas_reader_fuzz/x.pair"
seed fullprof_reader_fuzz "$gen"/columns.prf "$real"/FullProf620_*.prf \
    "$shared"/fullprof_prf_old/* "$shared"/fullprof_prf_modern/*
seed xy_reader_fuzz "$cols"/nonuniform.xy "$cols"/refined.dat
seed gsas_raw_reader_fuzz "$shared"/gsas_raw_esd/* "$shared"/gsas_raw_std/*
seed bruker_raw_reader_fuzz "$shared"/bruker_raw/*.raw
seed uxd_reader_fuzz "$shared"/bruker_raw/*.UXD
seed xrdml_reader_fuzz "$shared"/xrdml/*
seed named_columns_reader_fuzz "$cols"/refined.csv "$cols"/refined.dat
seed pdcif_reader_fuzz "$here"/tests/viewer_input/fixtures/pdcif/*.cif "$shared"/pdcif/*

mkdir -p "$out/background_points_reader_fuzz" "$out/label_file_reader_fuzz" \
    "$out/configuration_reader_fuzz" "$out/user_logo_reader_fuzz" \
    "$out/companion_curves_reader_fuzz"
printf '   20.00  300.00\n    5.00  100.00\n  20.004  250.00\n  110.50   90.00\n  40.331   77.50\r\n' \
    >"$out/background_points_reader_fuzz/points"
printf ' 210 118  28.44   9876. 0 !(1 1 0)\n 100 100  20.00    100. 1 !vertical\n 300 200  45.00  20000. 2 !x\n' \
    >"$out/label_file_reader_fuzz/labels"
printf 'Cu1 1.54056\r\n12 1 0 2\r\n0  5  4 40\t\t\t\t'"'"' cursor\r\n 1 2 3 4 5 6 7 8 9101112\t\t\t'"'"' plot colors\r\n 1 2 3 4 5 6 7 8 9 10\t\t\t'"'"' background & single phase colors\r\n11111\r\n' \
    >"$out/configuration_reader_fuzz/torvik.cfg"
# A whole icon: the header, then 32 rows of 16 bytes, two pixels a byte.
{ head -c 126 /dev/zero; i=0; while [ $i -lt 32 ]; do printf '\001\043\105\147\211\253\315\357\376\334\272\230\166\124\062\020'; i=$((i + 1)); done; } \
    >"$out/user_logo_reader_fuzz/user.ico"
# Three bytes of point and curve counts (300 points, 3 curves), then the curves.
{ printf '\054\001\007'; cat "$here/examples/plotinfo.bin"; } >"$out/companion_curves_reader_fuzz/plotinfo.bin"

mkdir -p "$out/bank_line_fuzz" "$out/esd_reader_fuzz" "$out/vct_reader_fuzz" "$out/raw_scanner_fuzz"
printf 'BANK 1 2459 492 CONST  202.500    5.000 0 0 ESD' >"$out/bank_line_fuzz/free"
printf 'BANK    1       7501      1501 CONST       1000.00      2.00     0     0     ESD' \
    >"$out/bank_line_fuzz/own"
n=0
grep -h '^BANK' "$here"/tests/vctesd/fixtures/*.g* "$here"/tests/vctesd/fixtures/*.int 2>/dev/null |
    while IFS= read -r line; do n=$((n + 1)); printf '%s' "$line" >"$out/bank_line_fuzz/real$n"; done
seed esd_reader_fuzz "$here"/tests/vctesd/fixtures/*.g* "$here"/tests/vctesd/fixtures/*.int
printf 'h1\nh2\nh3\nh4\n  10.000   0.020  10.080     t\n  2.00       400  2.00       100  2.00        81  2.00        64  2.00        49\n' \
    >"$out/vct_reader_fuzz/small"
seed vct_reader_fuzz "$gen"/sr4v.dat
{
    printf 'ROF echo me\n*HED\nVARIABLE COUNT TIME DATA COLLECTION\nsecond\nthird\n# \n'
    printf '*TOP\n*NEW TIME   1.50\n 10.000      100\n 10.020      120\n*NEW TIME    250\n'
    printf ' 10.040      130\n*END\n#  \n*HED\nFixed Count Time   1.00\nb\nc\n# \nSAN 20.000\n'
    printf '*TOP\n 20.000        7\n 20.050        8\n*END\n'
} >"$out/raw_scanner_fuzz/two_sets.res"
