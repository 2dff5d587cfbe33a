#!/bin/sh
# Builds vctesd's fuzz targets with clang and runs each for SECONDS (default 60), starting from
# small seeds and the real ESD files of the tests.
set -e
here="$(cd "$(dirname "$0")/../.." && pwd)"
seconds="${1:-60}"
CC=clang CXX=clang++ cmake -S "$here" -B "$here/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DBUILD_FUZZ=ON -DBUILD_TESTS=OFF >/dev/null
cmake --build "$here/build-fuzz" -j2 --target bank_line_fuzz esd_reader_fuzz vct_reader_fuzz
seeds="$here/build-fuzz/corpus-vctesd"
mkdir -p "$seeds/bank" "$seeds/esd" "$seeds/vct"
printf 'BANK 1 2459 492 CONST  202.500    5.000 0 0 ESD' >"$seeds/bank/free"
printf 'BANK    1       7501      1501 CONST       1000.00      2.00     0     0     ESD' \
    >"$seeds/bank/own"
cp "$here"/tests/vctesd/fixtures/*.g* "$here"/tests/vctesd/fixtures/*.int "$seeds/esd/"
printf 'h1\nh2\nh3\nh4\n  10.000   0.020  10.080     t\n  2.00       400  2.00       100  2.00        81  2.00        64  2.00        49\n' \
    >"$seeds/vct/small"
"$here/build-fuzz/bin/bank_line_fuzz" -max_total_time="$seconds" -max_len=400 "$seeds/bank"
"$here/build-fuzz/bin/esd_reader_fuzz" -max_total_time="$seconds" -max_len=100000 "$seeds/esd"
"$here/build-fuzz/bin/vct_reader_fuzz" -max_total_time="$seconds" -max_len=100000 "$seeds/vct"
