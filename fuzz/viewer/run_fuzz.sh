#!/bin/sh
# Builds the viewer's fuzz targets with clang and runs one of them for SECONDS (default 60),
# seeded with the bundled example and the reader fixtures.
#   run_fuzz.sh [READER] [SECONDS]   READER: dbws_plot (default), raw_data, neutron_raw_data,
#                                    riet7_plot, sr4_fixed, sr4_variable, sr4_neutron, gsas,
#                                    fullprof, xy, background_points, label_file, configuration,
#                                    bruker_raw, uxd, named_columns, pdcif
set -e
here="$(cd "$(dirname "$0")/../.." && pwd)"
reader="${1:-dbws_plot}"
seconds="${2:-60}"
case "$reader" in
    dbws_plot|raw_data|neutron_raw_data|riet7_plot|sr4_fixed|sr4_variable|sr4_neutron|gsas|\
    fullprof|xy|background_points|label_file|configuration|bruker_raw|uxd|named_columns|pdcif) ;;
    *) echo "run_fuzz.sh: no reader \"$reader\"" >&2; exit 2 ;;
esac
target="${reader}_reader_fuzz"
CC=clang CXX=clang++ cmake -S "$here" -B "$here/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DBUILD_FUZZ=ON -DBUILD_TESTS=OFF >/dev/null
cmake --build "$here/build-fuzz" -j2 --target "$target"
corpus="$here/build-fuzz/corpus-$reader"
mkdir -p "$corpus"
cp "$here/examples/plotinfo" "$corpus/" 2>/dev/null || true
cp "$here"/tests/viewer_input/fixtures/generated/* "$here"/tests/viewer_input/fixtures/real/* \
    "$corpus/" 2>/dev/null || true
"$here/build-fuzz/bin/$target" -max_total_time="$seconds" -max_len=400000 "$corpus"
