#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The subsolar and sublunar points at a few instants, from PyEphem
(Debian's python3-ephem), for the world map's data (salidas/mapa.h:
PuntoSubsolar, PuntoSublunar).

    tests/datos/genera_mapa.py    # writes tests/datos/mapa_pyephem.csv

Where a body stands at the zenith: latitude its apparent geocentric
declination, longitude east its apparent geocentric right ascension minus
Greenwich apparent sidereal time (PyEphem's sidereal_time() of an observer at
longitude 0), into [-180, 180). The instants: the 2026 March equinox and the
June and December solstices (PyEphem's own), two ordinary days at odd hours,
and every 61 hours and 7 minutes through 2026 for the Moon's whole month.

File (comma-separated, '#' lines are comments):
  mapa_pyephem.csv  segundos,sol_lat,sol_lon,luna_lat,luna_lon,luna_fase,luna_elong
    segundos    the instant, seconds since 1970-01-01 00:00 UT
    *_lat, *_lon  degrees, north and EAST positive
    luna_fase   the Moon's lit fraction, 0 to 1 (moon_phase)
    luna_elong  the Moon's elongation from the Sun, degrees, positive east of
                it (waxing), negative west (waning) (elong)
"""

import datetime
import math
import os
import sys

import ephem

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from genera_referencias import escribe  # noqa: E402

UNIX = datetime.datetime(1970, 1, 1)


def segundos(fecha):
    return round((fecha.datetime() - UNIX).total_seconds())


def cenit(cuerpo, t):
    o = ephem.Observer()
    o.lat, o.lon, o.elevation, o.pressure = "0", "0", 0.0, 0.0
    o.date = t
    cuerpo.compute(o)
    lon = math.degrees(cuerpo.g_ra - o.sidereal_time())
    lon = (lon + 180.0) % 360.0 - 180.0
    return math.degrees(cuerpo.g_dec), lon


def main():
    instantes = [
        segundos(ephem.next_equinox("2026/1/1")),
        segundos(ephem.next_solstice("2026/1/1")),
        segundos(ephem.next_solstice("2026/7/1")),
        segundos(ephem.Date("2026/4/17 03:41:27")),
        segundos(ephem.Date("2026/10/2 17:05:00")),
    ]
    t = segundos(ephem.Date("2026/1/1 00:00:00"))
    while t < segundos(ephem.Date("2027/1/1 00:00:00")):
        instantes.append(t)
        t += 61 * 3600 + 7 * 60
    filas = []
    for s in instantes:
        fecha = ephem.Date(UNIX + datetime.timedelta(seconds=s))
        sol = cenit(ephem.Sun(), fecha)
        luna = cenit(ephem.Moon(), fecha)
        m = ephem.Moon(fecha)
        filas.append(f"{s},{sol[0]:.5f},{sol[1]:.5f},{luna[0]:.5f},{luna[1]:.5f},"
                     f"{m.moon_phase:.5f},{math.degrees(m.elong):.3f}")
    escribe(os.path.join(os.path.dirname(os.path.abspath(__file__)), "mapa_pyephem.csv"),
            "segundos,sol_lat,sol_lon,luna_lat,luna_lon,luna_fase,luna_elong", filas,
            [f"Made by tests/datos/genera_mapa.py with PyEphem {ephem.__version__}",
             "(Debian's python3-ephem). Apparent geocentric declination; longitude east =",
             "apparent geocentric right ascension - Greenwich apparent sidereal time.",
             "The first five rows: the 2026 March equinox, June and December solstices,",
             "and two ordinary instants."])


if __name__ == "__main__":
    main()
