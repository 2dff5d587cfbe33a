#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds vctesd's fuzz targets with clang and runs each for SECONDS (default 60), seeded as
# fuzz/run_all.sh seeds them.
set -e
here="$(cd "$(dirname "$0")/../.." && pwd)"
exec "$here/fuzz/run_all.sh" "${1:-60}" bank_line_fuzz esd_reader_fuzz vct_reader_fuzz
