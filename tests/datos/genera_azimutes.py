#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Where the Sun and the Moon rise and set over a year at three places,
from PyEphem (Debian's python3-ephem), an independent ephemeris of much
higher precision than Vespalba's series, at vespalba-tabla's own instants.

    tests/datos/genera_azimutes.py BUILD/tabla/vespalba-tabla
        # writes tests/datos/azimutes.csv

Every third day of 2026 at Valparaíso and Punta Arenas (the places of the
table) and at 70 N 19 E (Europe/Oslo, a midnight Sun in June and no sunrise
in December): vespalba-tabla --formato json (one object a line) gives each day's sunrise,
sunset, moonrise and moonset instants (to the second); PyEphem gives the
body's azimuth at that instant. The azimuth of a rising or setting body
changes by a few hundredths of a degree a second at most, so the second's
truncation is far below the tolerances the test applies. PyEphem's
observer is at sea level with pressure 0 (no refraction: it does not move
the azimuth anyway); its Moon is topocentric.

File (comma-separated, '#' lines are comments):
  azimutes.csv   lugar,anio,mes,dia,luna,orto,segundos,azimut
                 lugar: the index of LUGARES below; the civil date; luna 1
                 for the Moon, 0 for the Sun; orto 1 for a rise, 0 for a
                 set; segundos the program's instant, seconds since
                 1970-01-01 00:00 UT; azimut degrees from true north
                 through east, [0, 360)
"""

import datetime
import json
import math
import os
import subprocess
import sys

import ephem

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from genera_referencias import escribe  # noqa: E402

# The places as the test asks vespalba-tabla for them: its options, and the
# latitude (north +) and longitude (EAST +) PyEphem is given.
LUGARES = [
    (["--lugar", "Valparaíso"], -(33 + 16 / 60), -(71 + 34 / 60)),
    (["--lugar", "Punta Arenas"], -(53 + 10 / 60), -(70 + 54 / 60)),
    (["--lat", "70", "--lon", "19", "--tz", "Europe/Oslo"], 70.0, 19.0),
]
DESDE = "2026-01-01"
HASTA = "2026-12-31"
PASO_DIAS = 3


def azimut(lat, lon_este, instante, cuerpo):
    o = ephem.Observer()
    o.lat = str(lat)
    o.lon = str(lon_este)
    o.elevation = 0.0
    o.pressure = 0.0
    utc = datetime.datetime.fromisoformat(instante).astimezone(datetime.timezone.utc)
    o.date = ephem.Date(utc.replace(tzinfo=None))
    c = ephem.Sun(o) if cuerpo == "sol" else ephem.Moon(o)
    return math.degrees(float(c.az)) % 360.0


def main():
    if len(sys.argv) != 2:
        sys.exit("uso: genera_azimutes.py RUTA/vespalba-tabla")
    programa = sys.argv[1]
    filas = []
    for i, (opciones, lat, lon) in enumerate(LUGARES):
        salida = subprocess.run(
            [programa, *opciones, "--desde", DESDE, "--hasta", HASTA, "--formato", "json"],
            check=True, capture_output=True, text=True).stdout
        dias = [json.loads(linea) for linea in salida.splitlines() if linea.strip()]
        for n, dia in enumerate(dias):
            if n % PASO_DIAS or not dia["existe"]:
                continue
            for clase in ("sol", "luna"):
                c = dia["clases"][clase]
                for evento in ("orto", "ocaso"):
                    instante = c[evento + "_instante"]
                    if instante is None:
                        continue
                    a = azimut(lat, lon, instante, clase)
                    segundos = int(datetime.datetime.fromisoformat(instante).timestamp())
                    anio, mes, d = (int(x) for x in dia["fecha"].split("-"))
                    filas.append(f"{i},{anio},{mes},{d},{int(clase == 'luna')},"
                                 f"{int(evento == 'orto')},{segundos},{a:.4f}")
    procedencia = [
        f"Made by tests/datos/genera_azimutes.py with PyEphem {ephem.__version__}",
        f"(Debian's python3-ephem), on {datetime.date.today().isoformat()}, at the instants",
        "of vespalba-tabla --formato json. Observer at sea level, pressure 0; Moon topocentric.",
    ]
    escribe(os.path.join(os.path.dirname(os.path.abspath(__file__)), "azimutes.csv"),
            "lugar,anio,mes,dia,luna,orto,segundos,azimut", filas, procedencia)


if __name__ == "__main__":
    main()
