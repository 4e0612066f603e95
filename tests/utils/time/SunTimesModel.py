#!/usr/bin/python3
"""Sunrise and sunset by python3-astral (its NOAA computation) for every day
of a year at a place, in local time of a fixed UTC offset.

  SunTimesModel.py LATITUDE LONGITUDE UTC_OFFSET YEAR [MONTH DAY]

One line a day: "YYYY-MM-DD SUNRISE SUNSET", each as seconds after local
midnight, or "-" when the sun does not rise or set on that local date.
"""
import datetime
import sys

from astral import Astral, AstralError

astral = Astral()


def local_event(event, date, latitude, longitude, offset):
    """The event of the local date: astral works by UTC dates, so the day
    before and after are asked too and the one on the local date is kept."""
    for shift in (0, -1, 1):
        asked = date + datetime.timedelta(days=shift)
        try:
            when = event(asked, latitude, longitude)
        except AstralError:
            continue
        local = when.replace(tzinfo=None) + datetime.timedelta(hours=offset)
        if local.date() == date:
            return "%.1f" % ((local - datetime.datetime.combine(date, datetime.time())).total_seconds())
    return "-"


def main():
    latitude, longitude, offset, year = float(sys.argv[1]), float(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
    if len(sys.argv) > 6:
        days = [datetime.date(year, int(sys.argv[5]), int(sys.argv[6]))]
    else:
        first = datetime.date(year, 1, 1)
        days = [first + datetime.timedelta(days=i) for i in range((datetime.date(year + 1, 1, 1) - first).days)]
    for day in days:
        rise = local_event(astral.sunrise_utc, day, latitude, longitude, offset)
        sets = local_event(astral.sunset_utc, day, latitude, longitude, offset)
        print(day.isoformat(), rise, sets)


main()
