#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the viewer's fuzz targets with clang and runs one of them for SECONDS (default 60),
# seeded as fuzz/run_all.sh seeds it.
#   run_fuzz.sh [READER] [SECONDS]   READER: dbws_plot (default), raw_data, neutron_raw_data,
#                                    riet7_plot, sr4_fixed, sr4_variable, sr4_neutron, gsas,
#                                    fullprof, xy, gsas_raw, bruker_raw, uxd, xrdml,
#                                    named_columns, pdcif, background_points, label_file,
#                                    configuration, user_logo, companion_curves
set -e
here="$(cd "$(dirname "$0")/../.." && pwd)"
reader="${1:-dbws_plot}"
seconds="${2:-60}"
case "$reader" in
    dbws_plot|raw_data|neutron_raw_data|riet7_plot|sr4_fixed|sr4_variable|sr4_neutron|gsas|\
    fullprof|xy|gsas_raw|bruker_raw|uxd|xrdml|named_columns|pdcif|background_points|label_file|\
    configuration|user_logo|companion_curves) ;;
    *) echo "run_fuzz.sh: no reader \"$reader\"" >&2; exit 2 ;;
esac
exec "$here/fuzz/run_all.sh" "$seconds" "${reader}_reader_fuzz"
