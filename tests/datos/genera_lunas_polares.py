#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Every moonrise and moonset of every civil day of 2026 at two high
latitudes, from PyEphem (Debian's python3-ephem), an independent ephemeris
of much higher precision than Vespalba's series.

    tests/datos/genera_lunas_polares.py    # writes tests/datos/lunas_polares.csv

At these latitudes a civil day can hold two moonrises or two moonsets; the
day model (dias/dias.h, DiaCalculado::lunaOtros) must find all of them.

The threshold is Vespalba's: the Moon's centre at +8' of geocentric
altitude (astro/eventos.h, AlturaUmbral: the parallax less the semidiameter
and the horizon's refraction). PyEphem's altitudes are topocentric, so its
rising and setting are asked for the centre (use_center=True), without
refraction (pressure 0, geometric altitudes, as the other generators here
take them), at the horizon 8' - P, P the Moon's horizontal parallax at the
event (asin of the Earth's equatorial radius over the Moon's distance):
the topocentric altitude of the centre is the geocentric less P cos(alt).
P is taken at the event itself, by searching again with the horizon of the
instant found until it no longer moves.

The civil days are the zone's (Python's zoneinfo, the system's tzdata, as
Qt reads it): 23 and 25 hours on the days the clocks change. Every event in
[start of the day, start of the next) is listed; PyEphem's next_rising and
next_setting are called from two hours before the day's start (PyEphem can
skip an event a few seconds after the instant it starts from), again from
one minute after
each event found, and, where PyEphem says the Moon does not cross in the
pass it looks at (CircumpolarError), again an hour later. A scan of the same
altitude every minute of the day, refined by bisection, must find each of
PyEphem's events within 2 s, and no other: the script stops with an error
where they disagree. The one exception: PyEphem 4.1's search can go on
without end where the Moon's declination takes it in and out of being
circumpolar within a pass (74 S, 2026-01-05); it is given up after
ESPERA_S, and on such a day the scan's events that PyEphem did not give are
kept, marked (fuente 1).

File (comma-separated, '#' lines are comments):
  lunas_polares.csv  lugar,anio,mes,dia,orto,segundos,fuente
                     lugar: the index of LUGARES; the civil date; orto 1 for
                     a moonrise, 0 for a moonset; the instant in seconds
                     since 1970-01-01 00:00 UT, to a tenth of a second;
                     fuente 0 PyEphem's search, 1 the scan (see above)
"""

import datetime
import math
import os
import signal
import sys
import zoneinfo

import ephem

# The other reference files' writer.
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from genera_referencias import escribe  # noqa: E402

ANIO = 2026

# Places: name, latitude (north +), longitude (EAST +, as PyEphem takes it),
# zone (IANA name). The test reads them in this order.
LUGARES = [
    ("70 N 25 E", 70.0, 25.0, "Europe/Oslo"),
    ("74 S 0 E", -74.0, 0.0, "UTC"),
]

UMBRAL = math.radians(8.0 / 60.0)  # Vespalba's Moon threshold, geocentric altitude
MINUTO = ephem.minute
UNIX = ephem.Date("1970/1/1 00:00:00")  # ephem.Date counts days from 1899-12-31 12 h
GEOCENTRICA = ephem.Moon()  # computed without an observer, for the parallax


def paralaje(luna, t):
    """The Moon's horizontal parallax at ephem.Date t, radians."""
    luna.compute(t)  # geocentric
    return math.asin(ephem.earth_radius / (luna.earth_distance * ephem.meters_per_au))


def observador(lat, lon_este):
    o = ephem.Observer()
    o.lat = str(lat)
    o.lon = str(lon_este)
    o.elevation = 0.0
    o.pressure = 0.0  # no refraction: the geometric altitude
    return o


class SinConvergencia(Exception):
    """PyEphem's search went on for longer than ESPERA_S."""


def _alarma(_senal, _marco):
    raise SinConvergencia()


# PyEphem 4.1's search (Observer._find_rise_or_set, Python code) moves to
# where the hour angle meets the one of the horizon at the current
# declination; where the Moon's declination takes it in and out of being
# circumpolar within the pass (74 S, 2026-01-05) it can go on without end.
# A search that lasts longer than this is given up (normally milliseconds).
ESPERA_S = 2.0
NO_CONVERGE = "no converge"


def siguiente(o, luna, sube, desde):
    """PyEphem's next rising (sube) or setting after `desde` at the horizon
    8' - P, P at the event; None where PyEphem finds none in its pass,
    NO_CONVERGE where its search does not end."""
    busca = o.next_rising if sube else o.next_setting
    o.horizon = UMBRAL - paralaje(GEOCENTRICA, ephem.Date(desde + 0.5))
    signal.signal(signal.SIGALRM, _alarma)
    signal.setitimer(signal.ITIMER_REAL, ESPERA_S)
    try:
        t = busca(luna, start=desde, use_center=True)
        for _ in range(6):
            o.horizon = UMBRAL - paralaje(GEOCENTRICA, t)
            nuevo = busca(luna, start=desde, use_center=True)
            if abs(nuevo - t) < 0.01 / 86400:
                break
            t = nuevo
        return ephem.Date(nuevo)
    except ephem.CircumpolarError:
        return None
    except SinConvergencia:
        return NO_CONVERGE
    finally:
        signal.setitimer(signal.ITIMER_REAL, 0)


def sucesos_pyephem(o, inicio, fin):
    """(instant, sube) of PyEphem's events in [inicio, fin), ephem.Dates,
    and whether PyEphem's search did not end somewhere in the day."""
    luna = ephem.Moon()
    sucesos = []
    sin_fin = False
    for sube in (True, False):
        # From two hours before the day: PyEphem can skip an event a few
        # seconds after the instant it starts from (a moonset 7 s after
        # 2026-07-16 00:00 at 70 N was given as the next day's).
        t = inicio - 2 * ephem.hour
        while t < fin:
            r = siguiente(o, luna, sube, ephem.Date(t))
            if r is None or r is NO_CONVERGE:
                sin_fin = sin_fin or r is NO_CONVERGE
                t += ephem.hour
                continue
            if r >= fin:
                break
            if r >= inicio and all(abs(r - s) > MINUTO for s, _ in sucesos):
                sucesos.append((r, sube))
            t = r + MINUTO
    return sorted(sucesos), sin_fin


def altura(o, luna, t):
    """The geocentric altitude of the Moon's centre less Vespalba's
    threshold, radians: the topocentric (PyEphem's) plus P cos(alt)."""
    o.date = t
    luna.compute(o)
    p = paralaje(GEOCENTRICA, t)
    return float(luna.alt) + p * math.cos(float(luna.alt)) - UMBRAL


def sucesos_barrido(o, inicio, fin):
    """The same events from the altitude every minute, bisected to 0.05 s."""
    luna = ephem.Moon()
    n = int(round((fin - inicio) / MINUTO))
    valores = [altura(o, luna, ephem.Date(inicio + i * MINUTO)) for i in range(n + 1)]
    sucesos = []
    for i in range(n):
        a, b = valores[i], valores[i + 1]
        if (a > 0) == (b > 0):
            continue
        x, y = inicio + i * MINUTO, inicio + (i + 1) * MINUTO
        fa = a
        while y - x > 0.05 / 86400:
            m = 0.5 * (x + y)
            fm = altura(o, luna, ephem.Date(m))
            if (fm > 0) == (fa > 0):
                x, fa = m, fm
            else:
                y = m
        sucesos.append((ephem.Date(0.5 * (x + y)), b > 0))
    return sucesos


def segundos(t):
    return (t - UNIX) * 86400.0


def main():
    filas = []
    desacuerdos = 0
    for indice, (nombre, lat, lon, zona) in enumerate(LUGARES):
        z = zoneinfo.ZoneInfo(zona)
        o = observador(lat, lon)
        dia = datetime.date(ANIO, 1, 1)
        while dia.year == ANIO:
            manana = dia + datetime.timedelta(days=1)
            inicio = datetime.datetime(dia.year, dia.month, dia.day, tzinfo=z).timestamp()
            fin = datetime.datetime(manana.year, manana.month, manana.day, tzinfo=z).timestamp()
            inicio_e = ephem.Date(UNIX + inicio / 86400.0)
            fin_e = ephem.Date(UNIX + fin / 86400.0)
            pyephem, sin_fin = sucesos_pyephem(o, inicio_e, fin_e)
            barrido = sucesos_barrido(o, inicio_e, fin_e)
            # Each of PyEphem's events must be one of the scan's (2 s); the
            # scan's others are kept (fuente 1) only on a day where PyEphem's
            # search did not end.
            libres = list(barrido)
            sucesos = []
            for t, sube in pyephem:
                par = [x for x in libres if x[1] == sube and abs(x[0] - t) * 86400 < 2.0]
                if not par:
                    desacuerdos += 1
                    print(f"{nombre} {dia}: PyEphem {t} {sube}, barrido {barrido}",
                          file=sys.stderr)
                    continue
                libres.remove(par[0])
                sucesos.append((t, sube, 0))
            for u, sube in libres:
                if not sin_fin:
                    desacuerdos += 1
                    print(f"{nombre} {dia}: barrido {u} {sube}, PyEphem {pyephem}",
                          file=sys.stderr)
                    continue
                print(f"{nombre} {dia}: PyEphem no termina; del barrido {ephem.Date(u)} "
                      f"{'orto' if sube else 'ocaso'}", file=sys.stderr)
                sucesos.append((u, sube, 1))
            for t, sube, fuente in sorted(sucesos):
                filas.append(f"{indice},{dia.year},{dia.month},{dia.day},{int(sube)},"
                             f"{segundos(t):.1f},{fuente}")
            dia = manana
    if desacuerdos:
        sys.exit(f"{desacuerdos} días en que PyEphem y el barrido no coinciden")
    destino = os.path.dirname(os.path.abspath(__file__))
    procedencia = [
        f"Made by tests/datos/genera_lunas_polares.py with PyEphem {ephem.__version__}",
        f"(Debian's python3-ephem), on {datetime.date.today().isoformat()}.",
        f"Every moonrise and moonset of every civil day of {ANIO}: the Moon's centre at",
        "+8' of geocentric altitude (Observer.pressure 0, use_center=True, horizon",
        "8' less the Moon's horizontal parallax at the event); elevation 0.",
        "Places (lugar): " + "; ".join(
            f"{i} {n}, {la} {lo} (longitude east +), {z}"
            for i, (n, la, lo, z) in enumerate(LUGARES)) + ".",
        "orto: 1 moonrise, 0 moonset; segundos: since 1970-01-01 00:00 UT.",
        "fuente: 0 PyEphem's next_rising/next_setting (and the minute scan within 2 s),",
        f"1 the minute scan of PyEphem's altitude where PyEphem's search did not end in {ESPERA_S} s.",
    ]
    escribe(os.path.join(destino, "lunas_polares.csv"),
            "lugar,anio,mes,dia,orto,segundos,fuente", filas, procedencia)
    print(f"{len(filas)} sucesos escritos en {destino}/lunas_polares.csv", file=sys.stderr)


if __name__ == "__main__":
    main()
