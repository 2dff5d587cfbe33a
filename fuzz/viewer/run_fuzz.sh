#!/bin/sh
# Builds the viewer's fuzz targets with clang and runs the DBWS reader fuzzer for SECONDS
# (default 60), starting from the bundled example.
set -e
here="$(cd "$(dirname "$0")/../.." && pwd)"
seconds="${1:-60}"
CC=clang CXX=clang++ cmake -S "$here" -B "$here/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DBUILD_FUZZ=ON -DBUILD_TESTS=OFF >/dev/null
cmake --build "$here/build-fuzz" -j2 --target dbws_plot_reader_fuzz
corpus="$here/build-fuzz/corpus-dbws"
mkdir -p "$corpus"
cp "$here/examples/plotinfo" "$corpus/" 2>/dev/null || true
"$here/build-fuzz/bin/dbws_plot_reader_fuzz" -max_total_time="$seconds" -max_len=200000 "$corpus"
