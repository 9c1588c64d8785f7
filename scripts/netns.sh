#!/usr/bin/env bash
# Runs a command inside a private network namespace: loopback up and a veth pair with
# 10.200.0.1/24 and 10.200.0.2/24, both ends in the namespace. A broadcast to
# 255.255.255.255 reaches listeners here and nothing else; no packet leaves the machine.
# Needs root (or an unprivileged user namespace).
set -euo pipefail
if [ $# -eq 0 ]; then
    echo "usage: netns.sh COMMAND [ARGS...]" >&2
    exit 2
fi

setup='
set -e
ip link set lo up
ip link add ty0 type veth peer name ty1
ip addr add 10.200.0.1/24 dev ty0
ip addr add 10.200.0.2/24 dev ty1
ip link set ty0 up
ip link set ty1 up
ip route add default dev ty0
exec "$@"
'
if [ "$(id -u)" -eq 0 ]; then
    exec unshare --net -- bash -c "$setup" netns "$@"
else
    exec unshare --user --map-root-user --net -- bash -c "$setup" netns "$@"
fi
