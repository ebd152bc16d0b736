#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the almanac's map view adds to the program's resident memory: the
# real vespalba-almanaque on a virtual X server of its own (Xvfb 1920 x 1080,
# no window manager), its settings in a scratch folder; VmRSS from
# /proc/PID/status with the window made 1920 x 1080 and the day shown
# (after 3 s, the gazetteer opened), then after Ctrl+4 (the world's outlines
# read, the map drawn at that size), then with the map zoomed and panned.
# Prints the three figures and the differences, kB.
#
# Usage: bench/mapa_memoria.sh [BUILD_DIR]
# Every process started here is ended by its pid.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
almanaque="$build/almanaque/vespalba-almanaque"
for programa in Xvfb xdotool; do
    command -v "$programa" >/dev/null || {
        echo "mapa_memoria.sh: falta $programa" >&2
        exit 1
    }
done
dir=$(mktemp -d)
pids=()
termina() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
        wait "${pids[i]}" 2>/dev/null || true
    done
    rm -rf "$dir"
}
trap termina EXIT

pantalla=:$((90 + RANDOM % 100))
Xvfb "$pantalla" -screen 0 1920x1080x24 -nolisten tcp >"$dir/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=$pantalla
for _ in $(seq 50); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && break
    sleep 0.1
done
mkdir -p "$dir/home" "$dir/config" "$dir/run"
chmod 700 "$dir/run"
HOME="$dir/home" XDG_CONFIG_HOME="$dir/config" XDG_RUNTIME_DIR="$dir/run" \
    QT_QPA_PLATFORM=xcb "$almanaque" >"$dir/programa.log" 2>&1 &
pid=$!
pids+=("$pid")

rss() { awk '/^VmRSS/ { print $2 }' "/proc/$pid/status"; }
ventana=""
for _ in $(seq 100); do
    ventana=$(xdotool search --sync --onlyvisible --pid "$pid" 2>/dev/null | head -n 1) && break
    sleep 0.1
done
[ -n "$ventana" ] || {
    echo "mapa_memoria.sh: la ventana no apareció" >&2
    exit 1
}
xdotool windowsize --sync "$ventana" 1920 1080
sleep 3
dia=$(rss)
xdotool windowfocus --sync "$ventana"
xdotool key ctrl+4
sleep 2
mapa=$(rss)
# Zoomed twice and panned: the land, sea and borders drawn again for each
# view at rest.
for tecla in plus plus Left Left Up; do
    xdotool key "$tecla"
    sleep 0.4
done
sleep 1
movido=$(rss)
echo "VmRSS con el día, ventana de 1920 x 1080: $dia kB"
echo "VmRSS con el mapa: $mapa kB (+$((mapa - dia)) kB)"
echo "VmRSS con el mapa acercado y movido: $movido kB (+$((movido - dia)) kB)"
