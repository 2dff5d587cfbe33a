#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Puts the line "SPDX-License-Identifier: GPL-3.0-or-later" into the first comment of every
source file (C++, CMake, shell and Python) that lacks it.

    tools/add_spdx_lines.py [FILE...]     the files given, else every file git tracks
    tools/add_spdx_lines.py --check       list the files without the line; exit 1 if any

Run it again whenever files are added: a file that has the line is left as it is. The line
opens the file's first comment (after a shebang, a coding line or "#pragma once"); a file that
starts without a comment gets the line as a comment of its own, followed by a blank line where
code follows.
"""

import os
import re
import subprocess
import sys

LICENCE = "SPDX-License-Identifier: GPL-3.0-or-later"
# How far into a file the line counts as being in its first comment.
HEAD_LINES = 15

CPP_SUFFIXES = (".cpp", ".cc", ".c", ".h", ".hpp", ".inl")
CMAKE_SUFFIXES = (".cmake", ".cmake.in")
SHELL_SHEBANG = re.compile(r"^#!\s*\S*/(env\s+)?(ba|da)?sh\b")
PYTHON_SHEBANG = re.compile(r"^#!\s*\S*/(env\s+)?python")
CODING = re.compile(r"^#.*coding[:=]")


def comment_prefix(path, first_line):
    """The line-comment mark of the file's language, or None when it is not a source file."""
    name = os.path.basename(path)
    if name.endswith(CPP_SUFFIXES):
        return "//"
    if name == "CMakeLists.txt" or name.endswith(CMAKE_SUFFIXES):
        return "#"
    if name.endswith((".sh", ".bash", ".py")):
        return "#"
    if "." not in name and (SHELL_SHEBANG.match(first_line) or PYTHON_SHEBANG.match(first_line)):
        return "#"
    return None


def has_line(lines):
    return any(LICENCE in line for line in lines[:HEAD_LINES])


def with_line(lines, prefix):
    """The lines of the file with the licence line put into its first comment."""
    at = 0
    if at < len(lines) and lines[at].startswith("#!"):
        at += 1
    if prefix == "#" and at < len(lines) and CODING.match(lines[at]):
        at += 1
    if prefix == "//" and at < len(lines) and lines[at].strip() == "#pragma once":
        at += 1
    new = prefix + " " + LICENCE
    follows = lines[at] if at < len(lines) else ""
    if follows.startswith(prefix) and not follows.startswith("#!"):
        # The first comment begins here: the line becomes its first line.
        return lines[:at] + [new] + lines[at:]
    # No comment here: the line is one of its own, set apart from the code after it, except
    # under a shebang, where the script's first command follows as usual.
    inserted = [new]
    if follows.strip() and (at == 0 or prefix == "//"):
        inserted.append("")
    return lines[:at] + inserted + lines[at:]


def tracked_files(root):
    out = subprocess.run(["git", "ls-files", "-z"], cwd=root, check=True,
                         stdout=subprocess.PIPE).stdout
    return [os.path.join(root, name) for name in out.decode().split("\0") if name]


def main(argv):
    check = "--check" in argv
    paths = [arg for arg in argv if arg != "--check"]
    root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    if not paths:
        paths = tracked_files(root)
    missing = []
    for path in paths:
        if not os.path.isfile(path) or os.path.islink(path):
            continue
        with open(path, "rb") as f:
            data = f.read()
        try:
            text = data.decode("utf-8")
        except UnicodeDecodeError:
            continue
        newline = "\r\n" if "\r\n" in text else "\n"
        ends_with_newline = text.endswith(newline)
        lines = text.split(newline)
        if ends_with_newline:
            lines.pop()
        prefix = comment_prefix(path, lines[0] if lines else "")
        if prefix is None or has_line(lines):
            continue
        missing.append(os.path.relpath(path, root))
        if check:
            continue
        changed = newline.join(with_line(lines, prefix)) + (newline if ends_with_newline else "")
        with open(path, "wb") as f:
            f.write(changed.encode("utf-8"))
    if check:
        for name in missing:
            print(name)
        return 1 if missing else 0
    for name in missing:
        print("added to", name)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
