#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# vespalba-avisos' service as a whole process, on a private session bus
# (dbus-daemon --session) with one reminder that is days away:
#  1. From exec to its name owned on the bus: the instant dbus-monitor
#     stamps on the NameOwnerChanged signal that gives the name to it, minus
#     the instant just before exec. RUNS runs: median, minimum, maximum.
#  2. Resident memory once it waits (VmRSS and its peak VmHWM).
#  3. Its wake-ups over SECONDS seconds with nothing due: the context
#     switches of all its threads (/proc/PID/task/*/status, voluntary and
#     not) at the start and the end of the window, and the system calls
#     strace -c -f counts over the same window.
# Usage: bench/avisos.sh [BUILD_DIR] [RUNS] [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
corridas=${2:-20}
segundos=${3:-60}
avisos=$build/avisos/vespalba-avisos
[ -x "$avisos" ] || { echo "avisos.sh: no está $avisos; compile antes" >&2; exit 1; }
for programa in dbus-daemon dbus-monitor strace python3; do
    command -v "$programa" >/dev/null || { echo "avisos.sh: falta $programa (scripts/deps)" >&2; exit 1; }
done
tmp=$(mktemp -d)
pids=()
limpia() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$tmp"
}
trap limpia EXIT

export XDG_CONFIG_HOME=$tmp/config HOME=$tmp
dbus-daemon --session --fork --print-address=1 --print-pid=1 >"$tmp/bus"
DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p "$tmp/bus")
export DBUS_SESSION_BUS_ADDRESS
pids+=("$(sed -n 2p "$tmp/bus")")
"$avisos" --agregar luna-nueva --lugar valparaiso >/dev/null

# 1. Start to name owned.
dbus-monitor "type='signal',member='NameOwnerChanged',arg0='org.example.vespalba.Avisos'" \
    >"$tmp/monitor" 2>/dev/null &
pids+=("$!")
sleep 0.5
: >"$tmp/tiempos"
for _ in $(seq "$corridas"); do
    antes=$(grep -c '^signal' "$tmp/monitor" || true)
    inicio=$(date +%s.%N)
    "$avisos" 2>/dev/null &
    servicio=$!
    while [ "$(grep -c '^signal' "$tmp/monitor" || true)" -le "$antes" ]; do sleep 0.01; done
    fin=$(grep '^signal' "$tmp/monitor" | tail -n 1 | sed -E 's/.*time=([0-9.]+).*/\1/')
    kill "$servicio"
    wait "$servicio" || true
    while [ "$(grep -c '^signal' "$tmp/monitor" || true)" -le "$((antes + 1))" ]; do sleep 0.01; done
    python3 -c "print(round(($fin - $inicio) * 1000, 2))" >>"$tmp/tiempos"
done
python3 - "$tmp/tiempos" <<'PY'
import statistics, sys
t = sorted(float(x) for x in open(sys.argv[1]))
print(f"del exec al nombre en el bus ({len(t)} corridas): mediana {statistics.median(t):.1f} ms, "
      f"mínimo {t[0]:.1f} ms, máximo {t[-1]:.1f} ms")
PY

# 2 and 3. Memory and wake-ups, waiting with nothing due.
"$avisos" 2>/dev/null &
servicio=$!
pids+=("$servicio")
sleep 2
cambios() {
    cat /proc/"$servicio"/task/*/status | awk '/ctxt_switches/ {s += $2} END {print s}'
}
grep -E 'VmRSS|VmHWM' /proc/"$servicio"/status | tr -s ' \t' ' ' | sed 's/^/memoria: /'
echo "hilos: $(find /proc/"$servicio"/task -mindepth 1 -maxdepth 1 | wc -l)"
a=$(cambios)
sleep "$segundos"
b=$(cambios)
echo "cambios de contexto de sus hilos en $segundos s sin nada que avisar: $((b - a))"
strace -c -f -p "$servicio" -o "$tmp/strace" 2>/dev/null &
rastreo=$!
sleep "$segundos"
kill -INT "$rastreo"
wait "$rastreo" || true
if [ -s "$tmp/strace" ]; then
    echo "llamadas al sistema en otros $segundos s (strace -c -f):"
    sed 's/^/  /' "$tmp/strace"
else
    echo "llamadas al sistema en otros $segundos s (strace -c -f): ninguna"
fi
