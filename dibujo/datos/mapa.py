#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The world's outlines for the day and night map (dibujo/mapa.h): Natural
Earth's land and countries at 1:50m as the npm package world-atlas 2.0.2
ships them (TopoJSON), downloaded once with curl, checked against a pinned
sha256 and decoded here by hand, with no npm code; written as
dibujo/datos/mundo.map. Run by hand; the build never downloads.

TopoJSON keeps every line once, as an "arc": a list of quantized points,
each after the first given as the difference from the one before; the
topology's transform turns the running sums into degrees (lon = x * scale[0]
+ translate[0], lat likewise). A ring is a list of arc indices, ~i (that is
-i - 1) meaning arc i walked backwards; consecutive arcs share their joining
point.

mundo.map, little-endian:
  offset 0   8 bytes  "VESPMAPA"
  offset 8   uint32   version, 1
  offset 12  uint32   A, land rings (coastlines, lakes' shores as holes)
  offset 16  uint32   F, border lines (land borders between two countries)
  offset 20  uint32   P, points in all
  offset 24  uint32 x (A + F)  points of each ring, then of each line
  then       int16 x 2 x P     each point: lon * 32767 / 180, lat * 32767 / 90,
                               rounded (a step of 0.0055 degrees: 610 m)
A ring's last point is not its first again: the ring closes on itself. The
file ends there: its size is exactly 24 + 4 (A + F) + 4 P bytes.
"""

import hashlib
import json
import os
import struct
import sys
import tarfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "lugares", "datos"))
import npm  # noqa: E402  (lugares/datos/npm.py)

VERSION = "2.0.2"
URL = "https://registry.npmjs.org/world-atlas/-/world-atlas-2.0.2.tgz"
SHA256 = "032e7765f2ce00edaeafec23ff22bc3b77e42987c257da944cc585b452c05b97"
CACHE = os.path.expanduser("~/.cache/vespalba")
SALIDA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "mundo.map")


def arcos(topo):
    """The topology's arcs in degrees: a list of lists of (lon, lat)."""
    sx, sy = topo["transform"]["scale"]
    tx, ty = topo["transform"]["translate"]
    r = []
    for arco in topo["arcs"]:
        x = y = 0
        puntos = []
        for dx, dy in arco:
            x += dx
            y += dy
            puntos.append((x * sx + tx, y * sy + ty))
        r.append(puntos)
    return r


def anillo(indices, lineas):
    """The points of a ring made of arcs `indices`, closed on itself (the
    last point, the first again, left out)."""
    puntos = []
    for i in indices:
        arco = lineas[i] if i >= 0 else lineas[~i][::-1]
        puntos.extend(arco if not puntos else arco[1:])
    if len(puntos) > 1 and puntos[0] == puntos[-1]:
        puntos.pop()
    return puntos


def poligonos(geometria):
    """The polygons (lists of rings of arc indices) of a Polygon or
    MultiPolygon."""
    if geometria["type"] == "Polygon":
        return [geometria["arcs"]]
    if geometria["type"] == "MultiPolygon":
        return geometria["arcs"]
    return []


def cuantiza(lon, lat):
    lon = max(-180.0, min(180.0, lon))
    lat = max(-90.0, min(90.0, lat))
    return round(lon * 32767 / 180), round(lat * 32767 / 90)


def sin_repetidos(puntos):
    """The quantized points without a point equal to the one before."""
    r = []
    for p in puntos:
        q = cuantiza(*p)
        if not r or r[-1] != q:
            r.append(q)
    return r


def planos(anillo):
    """A ring of the sphere as rings of the plane (longitude -180 to 180):
    none for a ring that runs along a pole only (TopoJSON's closure of
    Antarctica); the ring itself when no side of it crosses the
    antimeridian (a jump of more than 180 degrees of longitude between two
    points off the poles); otherwise its pieces between the crossings, each
    closed along the edge of the map it starts and ends on, and a ring that
    crosses once, around a pole, closed along the edges and the pole's row.
    Quantized points in, quantized points out."""
    borde = 32767
    if all(abs(lat) >= borde - 4 for _, lat in anillo):
        return []
    n = len(anillo)
    cruces = [i for i in range(n)
              if abs(anillo[i][0] - anillo[(i + 1) % n][0]) > borde
              and abs(anillo[i][1]) < borde - 4 and abs(anillo[(i + 1) % n][1]) < borde - 4]
    if not cruces:
        return [anillo]
    lado = lambda lon: borde if lon > 0 else -borde  # noqa: E731
    if len(cruces) % 2 == 1:
        if len(cruces) != 1:
            raise SystemExit(f"un anillo cruza {len(cruces)} veces el antimeridiano")
        i = cruces[0] + 1
        r = anillo[i:] + anillo[:i]
        polo = -borde if sum(lat for _, lat in r) < 0 else borde
        a, b = lado(r[-1][0]), lado(r[0][0])
        return [r + [(a, r[-1][1]), (a, polo), (b, polo), (b, r[0][1])]]
    piezas = []
    for k, c in enumerate(cruces):
        fin = cruces[(k + 1) % len(cruces)]
        pieza = []
        j = (c + 1) % n
        while True:
            pieza.append(anillo[j])
            if j == fin:
                break
            j = (j + 1) % n
        piezas.append([(lado(pieza[0][0]), pieza[0][1])] + pieza +
                      [(lado(pieza[-1][0]), pieza[-1][1])])
    return piezas


def main():
    tgz = npm.descarga(CACHE, URL, SHA256)
    with tarfile.open(tgz) as t:
        tierra = json.load(t.extractfile("package/land-50m.json"))
        paises = json.load(t.extractfile("package/countries-50m.json"))

    # Land: every ring of every polygon (outer shores and lakes alike; the
    # map fills them even-odd).
    lineas = arcos(tierra)
    anillos = []
    for g in tierra["objects"]["land"]["geometries"]:
        for poligono in poligonos(g):
            for a in poligono:
                q = sin_repetidos(anillo(a, lineas))
                if len(q) > 1 and q[0] == q[-1]:
                    q.pop()
                if len(q) >= 3:
                    anillos.extend(p for p in planos(q) if len(p) >= 3)

    # Borders: the arcs two different countries share (a coast belongs to one).
    lineas = arcos(paises)
    duenos = {}
    for n, g in enumerate(paises["objects"]["countries"]["geometries"]):
        for poligono in poligonos(g):
            for a in poligono:
                for i in a:
                    duenos.setdefault(i if i >= 0 else ~i, set()).add(n)
    fronteras = []
    for i in sorted(duenos):
        if len(duenos[i]) >= 2:
            q = sin_repetidos(lineas[i])
            if len(q) >= 2:
                fronteras.append(q)

    todas = anillos + fronteras
    datos = bytearray(b"VESPMAPA")
    datos += struct.pack("<IIII", 1, len(anillos), len(fronteras), sum(map(len, todas)))
    datos += struct.pack(f"<{len(todas)}I", *map(len, todas))
    for linea in todas:
        for lon, lat in linea:
            datos += struct.pack("<hh", lon, lat)
    with open(SALIDA, "wb") as f:
        f.write(datos)
    print(f"{SALIDA}: {len(anillos)} anillos de tierra, {len(fronteras)} fronteras, "
          f"{sum(map(len, todas))} puntos, {len(datos)} bytes, "
          f"sha256 {hashlib.sha256(datos).hexdigest()}")


if __name__ == "__main__":
    main()
