# SPDX-License-Identifier: GPL-3.0-or-later
"""Session journal fixtures for the process tests: each event as the program writes its line, the text, " *",
the FNV-1a check of the text in 8 hex digits, and LF."""


def line(text):
    check = 2166136261
    for byte in text.encode():
        check = ((check ^ byte) * 16777619) & 0xFFFFFFFF
    return "%s *%08x\n" % (text, check)


def write(path, events):
    with open(path, "w") as out:
        out.write("".join(line(event) for event in events))
