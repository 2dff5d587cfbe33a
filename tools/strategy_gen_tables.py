#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Turns the reference CSVs of meridos into C++ table sources.

    tools/strategy_gen_tables.py            rewrite the two sources
    tools/strategy_gen_tables.py --check    exit 1 when a committed source is out of date

Reads strategy/data/element-table.csv (212 scattering-factor rows) and
strategy/data/cylinder-absorption.csv (A* for cylinders, 100 x 19) and writes
strategy/element_table_data.cpp and strategy/absorption_table_data.cpp. The
numbers are copied as decimal text with an F suffix, so the compiler rounds
them to the same floats as a reader of the CSV would.
"""

import csv
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
DATA = ROOT / "strategy" / "data"
ELEMENT_CSV = DATA / "element-table.csv"
ABSORPTION_CSV = DATA / "cylinder-absorption.csv"
ELEMENT_OUT = ROOT / "strategy" / "element_table_data.cpp"
ABSORPTION_OUT = ROOT / "strategy" / "absorption_table_data.cpp"

ELEMENT_COUNT = 212
ABSORPTION_ROWS = 100
ABSORPTION_COLUMNS = 19
NUMBER = re.compile(r"^-?[0-9]+(\.[0-9]+)?([eE][-+]?[0-9]+)?$")

HEADER = """\
// SPDX-License-Identifier: GPL-3.0-or-later
// Generated from strategy/data/{csv} by tools/strategy_gen_tables.py;
// do not edit, run the script again after changing the CSV.

#include "strategy/tables.h"

namespace strategy {{

// clang-format off
"""

FOOTER = """\
// clang-format on

}  // namespace strategy
"""


def fail(message):
    sys.stderr.write(f"strategy_gen_tables: {message}\n")
    sys.exit(1)


def literal(text, where):
    text = text.strip()
    if not NUMBER.match(text):
        fail(f"{where}: not a number: {text!r}")
    if "." not in text and "e" not in text.lower():
        text += ".0"
    return text + "F"


def element_source():
    with ELEMENT_CSV.open(newline="") as f:
        rows = list(csv.reader(f))
    header, rows = rows[0], [r for r in rows[1:] if r]
    if header != ["symbol", "a1", "b1", "a2", "b2", "a3", "b3", "a4", "b4", "c"]:
        fail(f"{ELEMENT_CSV.name}: unexpected header {header}")
    if len(rows) != ELEMENT_COUNT:
        fail(f"{ELEMENT_CSV.name}: {len(rows)} rows, expected {ELEMENT_COUNT}")
    seen = set()
    lines = [HEADER.format(csv=ELEMENT_CSV.name)]
    lines.append("const std::array<ElementRow, kElementCount> kElementTable = {{\n")
    for n, row in enumerate(rows, start=2):
        symbol = row[0].strip().upper()
        if not 1 <= len(symbol) <= 4 or not re.match(r"^[A-Z][A-Z0-9+-]*$", symbol):
            fail(f"{ELEMENT_CSV.name} line {n}: bad symbol {row[0]!r}")
        if symbol in seen:
            fail(f"{ELEMENT_CSV.name} line {n}: duplicate symbol {symbol}")
        seen.add(symbol)
        padded = symbol.ljust(4)
        chars = ", ".join(f"'{ch}'" for ch in padded)
        values = ", ".join(literal(v, f"{ELEMENT_CSV.name} line {n}") for v in row[1:])
        lines.append(f"    {{{{{chars}}}, {{{values}}}}},\n")
    lines.append("}};\n")
    lines.append(FOOTER)
    return "".join(lines)


def absorption_source():
    with ABSORPTION_CSV.open(newline="") as f:
        rows = list(csv.reader(f))
    header, rows = rows[0], [r for r in rows[1:] if r]
    if len(header) != ABSORPTION_COLUMNS + 1:
        fail(f"{ABSORPTION_CSV.name}: unexpected header {header}")
    if len(rows) != ABSORPTION_ROWS:
        fail(f"{ABSORPTION_CSV.name}: {len(rows)} rows, expected {ABSORPTION_ROWS}")
    lines = [HEADER.format(csv=ABSORPTION_CSV.name)]
    lines.append("// Row r is muR = (r - 1) / 10, column c is theta = 5 (c - 1) degrees.\n")
    lines.append("const std::array<std::array<float, kAbsorptionColumns>, kAbsorptionRows> "
                 "kAbsorptionTable = {{\n")
    for r, row in enumerate(rows):
        where = f"{ABSORPTION_CSV.name} line {r + 2}"
        if len(row) != ABSORPTION_COLUMNS + 1:
            fail(f"{where}: {len(row)} fields")
        if abs(float(row[0]) - r / 10) > 1e-9:
            fail(f"{where}: muR {row[0]} out of sequence")
        values = ", ".join(literal(v, where) for v in row[1:])
        lines.append(f"    {{{{{values}}}}},  // muR {row[0]}\n")
    lines.append("}};\n")
    lines.append(FOOTER)
    return "".join(lines)


def main():
    check = "--check" in sys.argv[1:]
    stale = []
    for path, text in ((ELEMENT_OUT, element_source()), (ABSORPTION_OUT, absorption_source())):
        if check:
            if not path.exists() or path.read_text() != text:
                stale.append(path.relative_to(ROOT))
        else:
            path.write_text(text)
    if stale:
        fail("out of date: " + ", ".join(str(p) for p in stale))


if __name__ == "__main__":
    main()
