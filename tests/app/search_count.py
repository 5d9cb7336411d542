#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Counts the lines of `velmora --print all` (standard input) that hold a
# search pattern, with Python's own regular expressions: the independent
# count the search command's output is checked against.
#
#   search_count.py PATTERN [whole-word] [prefixes] [finals] [maqaf-space]
#
# '?' is any one character and '*' any run (at an end, an empty one too).
import re
import sys

pattern, options = sys.argv[1], set(sys.argv[2:])
FINALS = str.maketrans("ךםןףץ", "כמנפצ")


def fold(text):
    if "finals" in options:
        text = text.translate(FINALS)
    if "maqaf-space" in options:
        text = text.replace("-", " ")
    return text


expression = "".join(
    "." if c == "?" else ".*?" if c == "*" else re.escape(c) for c in fold(pattern)
)
if "prefixes" in options:
    expression = r"(?<!\w)[והבכלמש]*" + expression + r"(?!\w)"
elif "whole-word" in options:
    expression = r"(?<!\w)" + expression + r"(?!\w)"
matcher = re.compile(expression)
print(sum(1 for line in sys.stdin if matcher.search(fold(line.rstrip("\n")))))
