# SPDX-License-Identifier: MIT
"""Prints every day of the Gregorian years FIRST..LAST that pyluach calls a
day of Pesach, Shavuot, Sukkot or Purim, or one of the five fasts, as

    YYYY-MM-DD DIASPORA ISRAEL

with the codes 1 Pesach, 2 Shavuot, 3 Sukkot, 4 Purim, 5 the Fast of
Gedaliah, 6 the Tenth of Tevet, 7 the Fast of Esther, 8 the Seventeenth of
Tammuz, 9 the Ninth of Av, and 0 for none. Exits with 3 when pyluach is not
installed."""
import datetime
import sys

try:
    from pyluach import dates
except ImportError:
    sys.exit(3)

FESTIVALS = {"Pesach": 1, "Shavuos": 2, "Succos": 3, "Purim": 4}
FASTS = {"Tzom Gedalia": 5, "10 of Teves": 6, "Taanis Esther": 7, "17 of Tamuz": 8,
         "9 of Av": 9}


def code(day, israel):
    fast = day.fast_day()
    if fast:
        return FASTS[fast]
    festival = day.festival(israel=israel)
    # pyluach names the seventh of other months Shavuos outside Israel too;
    # only Sivan's counts.
    if festival == "Shavuos" and day.month != 3:
        return 0
    return FESTIVALS.get(festival, 0)


def main():
    first, last = int(sys.argv[1]), int(sys.argv[2])
    day = datetime.date(first, 1, 1)
    end = datetime.date(last, 12, 31)
    step = datetime.timedelta(days=1)
    out = []
    while day <= end:
        hebrew = dates.GregorianDate(day.year, day.month, day.day).to_heb()
        diaspora, israel = code(hebrew, False), code(hebrew, True)
        if diaspora or israel:
            out.append("%s %d %d" % (day.isoformat(), diaspora, israel))
        day += step
    sys.stdout.write("\n".join(out) + "\n")


main()
