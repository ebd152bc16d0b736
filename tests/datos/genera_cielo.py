#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The Sun's and the Moon's altitude and azimuth through a few civil days,
from PyEphem (Debian's python3-ephem), for the day model's sky
(dias/cielo.h: MuestraEn, CalculaCielo).

    tests/datos/genera_cielo.py    # writes tests/datos/cielo_pyephem.csv

Three places in their zones: Valparaíso (America/Santiago) on the days its
clocks go back and forward (2026-04-04, 25 hours; 2026-09-06, 23 hours) and
at the December solstice; Punta Arenas (America/Punta_Arenas) at the June
solstice; 70 N 19 E, Tromsø (Europe/Oslo), in its polar day, its polar
night and on the day its clocks go forward (2026-03-29). The civil day runs
from the date's first instant in the zone to the next date's (Python's
zoneinfo, the system's tzdata, as Qt reads it); the rows are every 90
minutes from that first instant, and the day's last instant.

PyEphem's observer is at sea level with pressure 0, so the altitudes are
geometric (no refraction); its positions are apparent and topocentric: the
Moon's parallax is in them.

File (comma-separated, '#' lines are comments, longitudes WEST positive as
Vespalba takes them):
  cielo_pyephem.csv  zona,latitud,longitud,fecha,horas,segundos,
                     sol_altura,sol_azimut,luna_altura,luna_azimut
    horas     hours since the civil day's first instant
    segundos  the instant, seconds since 1970 UT
    altitudes degrees above the horizon, azimuths degrees from north
    through east, [0, 360)
"""

import datetime
import math
import os
import sys
import zoneinfo

import ephem

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from genera_referencias import a_ephem, escribe, observador  # noqa: E402

# Zone, latitude (north +), longitude (WEST +), dates.
DIAS = [
    ("America/Santiago", -33.0458, 71.6197, ["2026-04-04", "2026-09-06", "2026-12-21"]),
    ("America/Punta_Arenas", -53.1638, 70.9171, ["2026-06-21"]),
    ("Europe/Oslo", 69.6492, -18.9553, ["2026-03-29", "2026-06-21", "2026-12-21"]),
]

PASO_S = 90 * 60
MJD_UNIX = 40587.0


def inicio_del_dia(zona, fecha):
    """The date's first instant in the zone, seconds since 1970 UT."""
    local = datetime.datetime.combine(fecha, datetime.time(0, 0))
    # The first minute of the date that exists in the zone.
    for minuto in range(0, 24 * 60):
        t = local + datetime.timedelta(minutes=minuto)
        conzona = t.replace(tzinfo=zona)
        ida = conzona.astimezone(datetime.timezone.utc)
        if ida.astimezone(zona).replace(tzinfo=None) == t:
            # Of two readings (the clock going back), the earlier.
            antes = t.replace(tzinfo=zona, fold=0).astimezone(datetime.timezone.utc)
            return int(antes.timestamp())
    raise ValueError(f"{fecha} no existe en {zona}")


def fila(nombre, lat, lon_oeste, fecha, inicio, s):
    o = observador(lat, lon_oeste)
    o.date = a_ephem(MJD_UNIX + s / 86400.0)
    sol = ephem.Sun(o)
    luna = ephem.Moon(o)
    g = math.degrees
    return (f"{nombre},{lat:.4f},{lon_oeste:.4f},{fecha.isoformat()},{(s - inicio) / 3600:.4f},{s},"
            f"{g(float(sol.alt)):.5f},{g(float(sol.az)):.5f},"
            f"{g(float(luna.alt)):.5f},{g(float(luna.az)):.5f}")


def main():
    filas = []
    for nombre, lat, lon, fechas in DIAS:
        zona = zoneinfo.ZoneInfo(nombre)
        for texto in fechas:
            fecha = datetime.date.fromisoformat(texto)
            inicio = inicio_del_dia(zona, fecha)
            fin = inicio_del_dia(zona, fecha + datetime.timedelta(days=1))
            instantes = list(range(inicio, fin, PASO_S)) + [fin]
            filas += [fila(nombre, lat, lon, fecha, inicio, s) for s in instantes]
    destino = os.path.dirname(os.path.abspath(__file__))
    procedencia = [
        f"Made by tests/datos/genera_cielo.py with PyEphem {ephem.__version__}",
        f"(Debian's python3-ephem), on {datetime.date.today().isoformat()}.",
        "Civil days from Python's zoneinfo (the system's tzdata). Longitudes WEST positive.",
        "Observer at sea level, pressure 0: geometric altitudes, topocentric positions.",
    ]
    escribe(os.path.join(destino, "cielo_pyephem.csv"),
            "zona,latitud,longitud,fecha,horas,segundos,"
            "sol_altura,sol_azimut,luna_altura,luna_azimut", filas, procedencia)
    print(f"Referencias escritas en {destino}", file=sys.stderr)


if __name__ == "__main__":
    main()
