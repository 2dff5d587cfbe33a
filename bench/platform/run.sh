#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds (Release) and runs the virtual-PC and graphics-text benchmarks, printing median
# figures of 5 runs.
# Usage: bench/platform/run.sh [build-directory]   (default: build-bench)
set -e
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build-bench}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_BENCH=ON \
    -DBUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target platform_bench viewer_core_bench >/dev/null
for program in platform_bench viewer_core_bench; do
    "$build/bin/$program" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
        --benchmark_display_aggregates_only=true | grep -E "^Benchmark|_median"
done
