# SPDX-License-Identifier: MIT
"""Prints the weekly reading of every Saturday of the Gregorian years
FIRST..LAST (and the Saturdays up to the next Hebrew year's first one) as
computed by pyluach, for the diaspora and for Israel, one line each:

    YYYY-MM-DD DIASPORA ISRAEL

A value is the portion number 0..53, -k when portions k and k + 1 are read
together, or -1 when no portion is read (a festival). Exits with 3 when
pyluach is not installed."""
import sys

try:
    from pyluach import dates, parshios
except ImportError:
    sys.exit(3)


def encode(portions):
    if portions is None:
        return -1
    if len(portions) == 2:
        return -portions[0]
    return portions[0]


def main():
    first, last = int(sys.argv[1]), int(sys.argv[2])
    start = dates.GregorianDate(first, 1, 1).to_heb().year
    end = dates.GregorianDate(last, 12, 31).to_heb().year
    out = []
    for year in range(start, end + 1):
        diaspora = parshios.parshatable(year, israel=False)
        israel = parshios.parshatable(year, israel=True)
        for day, portions in diaspora.items():
            greg = day.to_greg()
            out.append("%04d-%02d-%02d %d %d" % (greg.year, greg.month, greg.day,
                                                 encode(portions), encode(israel[day])))
    sys.stdout.write("\n".join(out) + "\n")


main()
