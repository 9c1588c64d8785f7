#!/usr/bin/env bash
# Runs each argument as a command in a station namespace of its own, as if every station were a
# computer of its own on one private network: the stations' namespaces are joined by a bridge,
# station i has the address 10.200.0.(10+i)/24, and a broadcast to 255.255.255.255 reaches every
# station and nothing else. Nothing leaves the machine. Needs root. The namespaces are removed
# when the last command ends. Ctrl-C (or a SIGTERM or SIGHUP to the script) ends the stations with
# a SIGTERM, waits for them and removes the namespaces: started in the background, the stations
# ignore the Ctrl-C itself.
#   scripts/stations.sh 'TYFOLDER=/tmp/master build/app/tallymaster' \
#                       'TYFOLDER=/tmp/board build/app/tallymaster'
set -euo pipefail
if [ $# -eq 0 ] || [ "$(id -u)" -ne 0 ]; then
    echo "usage (as root): stations.sh 'COMMAND' ['COMMAND'...]" >&2
    exit 2
fi

hub="tyhub$$"
names=()
cleanup() {
    for n in "${names[@]}"; do ip netns del "$n" 2>/dev/null || true; done
    ip netns del "$hub" 2>/dev/null || true
}
pids=()
# Ends every station and waits for it; where a station's command runs in a shell of its own, that
# shell's children go first, so that none is left behind it.
stop_stations() {
    trap '' INT TERM HUP
    for p in "${pids[@]}"; do
        kill -TERM $(ps -o pid= --ppid "$p") 2>/dev/null || true
        kill -TERM "$p" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    exit "$1"
}
trap cleanup EXIT
trap 'stop_stations 130' INT
trap 'stop_stations 143' TERM
trap 'stop_stations 129' HUP

ip netns add "$hub"
ip -n "$hub" link add br0 type bridge
ip -n "$hub" link set br0 up

i=0
for command in "$@"; do
    i=$((i + 1))
    n="tysta$$-$i"
    names+=("$n")
    ip netns add "$n"
    ip link add "tyv$$-$i" type veth peer name "tyh$$-$i"
    ip link set "tyv$$-$i" netns "$n"
    ip link set "tyh$$-$i" netns "$hub"
    ip -n "$hub" link set "tyh$$-$i" master br0 up
    ip -n "$n" link set lo up
    ip -n "$n" link set "tyv$$-$i" name eth0
    ip -n "$n" addr add "10.200.0.$((10 + i))/24" dev eth0
    ip -n "$n" link set eth0 up
    ip -n "$n" route add default dev eth0
    ip netns exec "$n" bash -c "$command" &
    pids+=($!)
    # The process number tells the station's windows apart: every station's first window is
    # "Welcome!", all in the same place (xdotool getwindowpid gives a window's process).
    echo "station $i: address 10.200.0.$((10 + i)), process $!: $command"
done
wait "${pids[@]}"
