#!/usr/bin/env bash
# Installs whatever the build, the program and the tests need from Debian's packages;
# "install.sh program" only what building and running the program needs.
# Quick when everything is already there: apt is only asked for what is missing.
set -euo pipefail

packages=(
    cmake g++ make ccache pkg-config
    qt6-base-dev qt6-serialport-dev libgl-dev libudev-dev libsm-dev libice-dev
    fonts-liberation iproute2 util-linux
)
if [ "${1:-all}" != program ]; then
    packages+=(clang-format libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth openbox clang libclang-rt-14-dev
        fuse3 libfuse3-dev)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
    echo "installing: ${missing[*]}"
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -qq
    "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
